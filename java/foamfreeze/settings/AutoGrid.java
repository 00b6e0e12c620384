package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * {@code numSpace = auto} and {@code timeInterv = auto}: the grid and step the engine chooses for
 * the column at hand (first, for the explicit scheme the coarsest grid stable and free of the
 * odd-even zig-zag and the largest step its stability advice calls safe, with margin; for the
 * implicit scheme cells of at most 1 mm and the time heat needs to cross one cell), the grid then
 * doubled until the time to full freezing meets {@code accuracy}, the step chosen again for each
 * grid. The runner, the window, sweep points and the run record all take their choice from here.
 */
public final class AutoGrid {
    /** The value that asks for a choice. */
    public static final String AUTO = "auto";
    /** The keys that take it. */
    public static final Set<String> KEYS = Set.of("numSpace", "timeInterv");

    private AutoGrid() {
    }

    static boolean accepts(String key, String value) {
        return KEYS.contains(key) && value != null && value.trim().equals(AUTO);
    }

    /**
     * Chooses a value for every key given as "auto", after checking the other settings; returns
     * one line per choice ("numSpace = auto: 130 ..."), empty when nothing was "auto".
     *
     * @throws SettingsException when the other settings are invalid, or no grid or step is stable
     */
    public static List<String> resolve(FoamSettings settings) {
        Set<String> keys = settings.autoKeys();
        if (keys.isEmpty()) {
            return List.of();
        }
        Validation.validate(settings);
        String text = SettingsFile.text(settings);
        Choice c;
        synchronized (CHOSEN) {
            c = CHOSEN.get(text);
        }
        if (c == null) {
            NativeValues v = new NativeValues(settings);
            String[] out = NativeApi.choose(v.real, v.whole, v.text, keys.contains("numSpace"), keys.contains("timeInterv"));
            if (!out[0].equals("ok")) {
                throw new SettingsException(settings.origin(out[1]), out[1], out[2]);
            }
            c = new Choice((int) v.whole("numSpace"), v.real("timeInterv"), List.copyOf(Arrays.asList(out).subList(1, out.length)));
            synchronized (CHOSEN) {
                CHOSEN.put(text, c);
            }
        }
        if (keys.contains("numSpace")) {
            settings.choose("numSpace", c.numSpace());
        }
        if (keys.contains("timeInterv")) {
            settings.choose("timeInterv", c.timeInterv());
        }
        return c.lines();
    }

    /** What the engine chose for one settings text. */
    private record Choice(int numSpace, double timeInterv, List<String> lines) {
    }

    /**
     * The choices made lately, by the complete settings text: refining a grid for accuracy solves
     * the column several times, and a sweep prepares each point more than once (its hash, its
     * run, the summary), the window on every check of the same form.
     */
    private static final Map<String, Choice> CHOSEN = new LinkedHashMap<>(16, 0.75f, true) {
        @Override
        protected boolean removeEldestEntry(Map.Entry<String, Choice> eldest) {
            return size() > 256;
        }
    };
}
