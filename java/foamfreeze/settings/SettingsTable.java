package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Every setting of a run, as the engine's own table gives it (key, type, unit, default, rule,
 * group, label, help, choices), in form order. Parsing, the form, the usage text and the checks
 * all follow it; nothing about a setting is written here.
 */
public final class SettingsTable {
    /** The groups in form order. */
    public static final List<String> GROUPS = List.of(NativeApi.groups());

    /** Every setting, grouped as the form shows them; its index is the row of the native table. */
    public static final List<Setting> SETTINGS = read();

    private static final Map<String, Setting> BY_KEY = new LinkedHashMap<>();

    static {
        for (Setting s : SETTINGS) {
            BY_KEY.put(s.key(), s);
        }
    }

    private SettingsTable() {
    }

    private static List<Setting> read() {
        List<Setting> rows = new ArrayList<>();
        for (String line : NativeApi.table()) {
            String[] f = line.split("\t", -1);
            // key, type, signature, unit, default, rule, group, label, help, schemes, choices
            Type type = Type.of(f[2]);
            Rule rule = Rule.valueOf(f[5]);
            List<String> choices = f[10].isEmpty() ? List.of() : Arrays.asList(f[10].split("\\|"));
            rows.add(new Setting(f[0], type, f[3], rule, type.parse(f[4]), f[6], f[7], f[8], choices,
                    Arrays.asList(f[9].split("\\|"))));
        }
        return List.copyOf(rows);
    }

    /** The setting with this key, or null. */
    public static Setting setting(String key) {
        return BY_KEY.get(key);
    }

    /** The keys in form order. */
    public static List<String> keys() {
        return List.copyOf(BY_KEY.keySet());
    }

    /** The row of the setting in the native table (its index in {@link #SETTINGS}). */
    static int row(String key) {
        return SETTINGS.indexOf(BY_KEY.get(key));
    }
}
