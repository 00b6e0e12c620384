package foamfreeze.settings;

import java.util.List;

/** The values of a settings object as the engine's interface takes them: an array per kind, an entry per row of the table. */
public final class NativeValues {
    public final double[] real;
    public final long[] whole;
    public final String[] text;

    public NativeValues(FoamSettings settings) {
        List<Setting> rows = SettingsTable.SETTINGS;
        real = new double[rows.size()];
        whole = new long[rows.size()];
        text = new String[rows.size()];
        for (int k = 0; k < rows.size(); k++) {
            Object v = settings.get(rows.get(k).key());
            if (v instanceof Double d) {
                real[k] = d;
            } else if (v instanceof Integer i) {
                whole[k] = i;
            } else if (v instanceof Long l) {
                whole[k] = l;
            } else {
                text[k] = (String) v;
            }
        }
    }

    /** The value of a whole-number row as the engine left it. */
    long whole(String key) {
        return whole[SettingsTable.row(key)];
    }

    double real(String key) {
        return real[SettingsTable.row(key)];
    }

    /** Problems in the four-entry form the interface gives them (kind, key, value, message), of one kind. */
    static List<Problem> problems(String[] flat, int from, boolean warnings) {
        List<Problem> out = new java.util.ArrayList<>();
        for (int k = from; k + 3 < flat.length; k += 4) {
            if (flat[k].equals("warning") == warnings) {
                out.add(new Problem(flat[k + 1], flat[k + 3]));
            }
        }
        return out;
    }
}
