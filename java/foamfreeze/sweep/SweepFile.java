package foamfreeze.sweep;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.KeyValueFile;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsTable;
import foamfreeze.settings.Type;
import java.io.IOException;
import java.math.BigDecimal;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.IntStream;

/**
 * Sweep files: a settings file (the same {@code key = value} lines) plus sweep lines:
 * <pre>
 * sweep.tempTop = 243.15, 253.15, 263.15      # a list
 * sweep.foamHeight = 0.02 : 0.10 : 0.02       # start : stop : step, stop included
 * sweep.mode = grid                           # grid (every combination) or zip (n-th with n-th)
 * </pre>
 * A sweep line may end in a {@code #} comment. Every value is read as the run would read it,
 * so a broken one is found before any point runs; errors name FILE:LINE and the key.
 */
public final class SweepFile {
    static final String PREFIX = "sweep.";

    private SweepFile() {
    }

    /** Reads and checks a sweep file. */
    public static Sweep read(Path file) {
        Reading r = new Reading();
        try {
            KeyValueFile.read(file, r::line);
        } catch (NoSuchFileException e) {
            throw new SettingsException(file.toString(), null, "no such sweep file");
        } catch (IOException e) {
            throw new SettingsException(file.toString(), null, "cannot read the sweep file: " + e.getMessage());
        }
        if (r.axes.isEmpty()) {
            throw new SettingsException(file.toString(), null, "no sweep lines: add one or more lines "
                    + "\"sweep.KEY = v1, v2, ...\" or \"sweep.KEY = start : stop : step\"");
        }
        return new Sweep(file, r.base, r.axes, r.mode, r.modeWhere);
    }

    /** What the lines of a sweep file have said so far. */
    private static final class Reading {
        final List<SettingLine> base = new ArrayList<>();
        final List<Axis> axes = new ArrayList<>();
        SweepMode mode = SweepMode.GRID;
        String modeWhere = "the default";
        final FoamSettings probe = new FoamSettings();

        void line(String key, String value, String where) {
            if (!key.startsWith(PREFIX)) {
                probe.set(key, value, where);
                base.add(new SettingLine(key, value, where));
                return;
            }
            String name = key.substring(PREFIX.length());
            String values = withoutComment(value);
            if (name.equals("mode")) {
                mode = SweepMode.of(values);
                if (mode == null) {
                    throw new SettingsException(where, key, "\"sweep.mode\" is \"" + values + "\"; it must be grid or zip");
                }
                modeWhere = where;
                return;
            }
            axes.add(axis(name, values, where, probe));
        }
    }

    /** A sweep line's values, each one checked as the setting reads it. */
    private static Axis axis(String key, String value, String where, FoamSettings probe) {
        String line = "\"" + PREFIX + key + "\"";
        Setting setting = SettingsTable.setting(key);
        if (setting == null) {
            throw new SettingsException(where, key, line + ": unknown setting \"" + key + "\"; the settings are "
                    + String.join(", ", SettingsTable.keys()));
        }
        if (key.equals("fileName")) {
            throw new SettingsException(where, key, line + ": \"" + key + "\" cannot be varied (each point writes "
                    + "its report into its own folder)");
        }
        if (setting.type() == Type.STRING && value.contains(":")) {
            throw new SettingsException(where, key, line + ": \"" + key + "\" takes words, so give its values as a "
                    + "list v1, v2, ...");
        }
        Axis axis = value.contains(":") ? range(key, value, where, line, setting) : list(key, value, where, line);
        // A range's values lie between its first and last, so those two stand for all of them.
        FoamSettings check = probe.copy();
        int[] checked = axis instanceof Axis.Range ? new int[] {0, axis.size() - 1}
                : IntStream.range(0, axis.size()).toArray();
        for (int k : checked) {
            check.set(key, axis.value(k), where);
        }
        return axis;
    }

    private static Axis list(String key, String value, String where, String line) {
        List<String> values = new ArrayList<>();
        for (String v : value.split(",", -1)) {
            String t = v.trim();
            if (t.isEmpty()) {
                throw new SettingsException(where, key, line + ": empty value in \"" + value
                        + "\"; write the values as v1, v2, ... or a range as start : stop : step");
            }
            values.add(t);
        }
        return new Axis.Values(key, where, values);
    }

    private static Axis range(String key, String value, String where, String line, Setting setting) {
        String[] parts = value.split(":", -1);
        if (parts.length != 3) {
            throw new SettingsException(where, key, line + ": \"" + value + "\" is not a range start : stop : step");
        }
        BigDecimal[] n = new BigDecimal[3];
        String[] names = {"start", "stop", "step"};
        for (int k = 0; k < 3; k++) {
            try {
                n[k] = new BigDecimal(parts[k].trim());
            } catch (NumberFormatException e) {
                throw new SettingsException(where, key, line + ": the " + names[k] + " \"" + parts[k].trim()
                        + "\" of the range \"" + value + "\" is not a number");
            }
            double d = n[k].doubleValue();
            if (Double.isInfinite(d) || (d == 0 && n[k].signum() != 0)) {
                throw new SettingsException(where, key, line + ": the " + names[k] + " \"" + parts[k].trim()
                        + "\" of the range \"" + value + "\" is beyond what a setting can hold (a double: at most "
                        + "about 1.8e308, and 0 or at least 4.9e-324 in size)");
            }
        }
        Steps steps;
        try {
            steps = Steps.of(n[0], n[1], n[2]);
        } catch (IllegalArgumentException | ArithmeticException e) {
            throw new SettingsException(where, key, line + ": the range \"" + value + "\" is empty or too long: "
                    + e.getMessage());
        }
        if (setting.type() != Type.D && !steps.whole()) {
            throw new SettingsException(where, key, line + ": \"" + key + "\" takes whole numbers, so the start and "
                    + "step of \"" + value + "\" must be whole numbers");
        }
        return new Axis.Range(key, where, steps);
    }

    /** A value without a trailing " # comment". */
    static String withoutComment(String value) {
        for (int k = 0; k < value.length(); k++) {
            if (value.charAt(k) == '#' && (k == 0 || Character.isWhitespace(value.charAt(k - 1)))) {
                return value.substring(0, k).trim();
            }
        }
        return value;
    }
}
