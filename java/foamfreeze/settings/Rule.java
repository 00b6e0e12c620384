package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.EnumMap;
import java.util.Map;

/** What a value must satisfy before a run may start; the engine's table says what each allows. */
public enum Rule {
    ANY, POSITIVE, NONZERO, COUNT, LIMIT, CHOICE, FRACTION, NONNEGATIVE, NAME;

    private static final class Allowed {
        static final Map<Rule, String> TEXT = read();

        private static Map<Rule, String> read() {
            Map<Rule, String> m = new EnumMap<>(Rule.class);
            for (String line : NativeApi.rules()) {
                String[] f = line.split("\t", 2);
                m.put(Rule.valueOf(f[0]), f[1]);
            }
            return m;
        }
    }

    /** The allowed values, as messages and tooltips name them. */
    public String allowed() {
        return Allowed.TEXT.get(this);
    }
}
