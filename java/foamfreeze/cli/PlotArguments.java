package foamfreeze.cli;

import foamfreeze.plot.PlotOptions;
import foamfreeze.settings.SettingsException;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * The arguments of {@code plot}: the run (its report or any file beside it), then
 * {@code --time T} (seconds, or with s, min or h), {@code --size WxH}, {@code --panels LIST},
 * {@code --log} and {@code --out FILE.png}, each also as {@code --option=value}. Whatever is wrong
 * is a {@link SettingsException}.
 */
final class PlotArguments {
    final boolean help;
    final Path result;
    /** The simulated time to show, s; NaN for the last saved instant. */
    final double time;
    final int width;
    final int height;
    final PlotOptions options;
    /** The PNG to write; null for the run's own PNG name. */
    final Path out;

    private PlotArguments(boolean help, Path result, double time, int width, int height, PlotOptions options, Path out) {
        this.help = help;
        this.result = result;
        this.time = time;
        this.width = width;
        this.height = height;
        this.options = options;
        this.out = out;
    }

    static PlotArguments parse(String[] args) {
        Options o = Options.parse("plot", args, Set.of("--time", "--size", "--panels", "--out"), Set.of("--log"), 1);
        if (o.help) {
            return new PlotArguments(true, null, Double.NaN, 0, 0, PlotOptions.DEFAULT, null);
        }
        Path result = o.plain.isEmpty() ? null : path(o.plain.get(0), "RESULT");
        double time = Double.NaN;
        int[] size = null;
        List<PlotOptions.Panel> panels = PlotOptions.DEFAULT.panels();
        boolean log = false;
        Path out = null;
        for (Options.Given g : o.given) {
            String value = g.value();
            switch (g.name()) {
                case "--log" -> log = true;
                case "--time" -> time = seconds(value);
                case "--size" -> size = size(value);
                case "--panels" -> {
                    try {
                        panels = PlotOptions.panels(value);
                    } catch (IllegalArgumentException e) {
                        throw new SettingsException("--panels", null, e.getMessage());
                    }
                }
                default -> out = path(value, "--out");
            }
        }
        if (result != null && java.nio.file.Files.isDirectory(result)) {
            throw new SettingsException(null, null, result.toAbsolutePath().normalize() + " is a folder; give a run's report "
                    + "or one of the files beside it");
        }
        if (result == null) {
            throw new SettingsException(null, null, "plot needs a run: its report or one of the files beside it");
        }
        int w = size != null ? size[0] : 500 * panels.size();
        int h = size != null ? size[1] : 600;
        return new PlotArguments(false, result, time, w, h, new PlotOptions(panels, log), out);
    }

    /** A file name from the command line; one this system cannot name is refused naming the option. */
    private static Path path(String name, String where) {
        try {
            return Path.of(name);
        } catch (java.nio.file.InvalidPathException e) {
            throw new SettingsException(where, null, "\"" + foamfreeze.settings.Echo.of(name) + "\" is not a usable file name: "
                    + e.getReason());
        }
    }

    /** "3600", "3600s", "90min", "1.5h" in seconds. */
    static double seconds(String text) {
        String t = text.trim().toLowerCase(Locale.ROOT);
        double unit = 1;
        if (t.endsWith("min")) {
            unit = 60;
            t = t.substring(0, t.length() - 3);
        } else if (t.endsWith("h")) {
            unit = 3600;
            t = t.substring(0, t.length() - 1);
        } else if (t.endsWith("s")) {
            t = t.substring(0, t.length() - 1);
        }
        try {
            double v = Double.parseDouble(t.trim()) * unit;
            if (Double.isFinite(v)) {
                return v;
            }
        } catch (NumberFormatException e) {
            // the message below says what is allowed
        }
        throw new SettingsException("--time", null, "\"" + text + "\" is not a time; give seconds, or a number with s, min or h");
    }

    static int[] size(String text) {
        String[] parts = text.trim().toLowerCase(Locale.ROOT).split("x");
        try {
            if (parts.length == 2) {
                int w = Integer.parseInt(parts[0].trim());
                int h = Integer.parseInt(parts[1].trim());
                if (w >= 200 && h >= 150 && w <= 20000 && h <= 20000) {
                    return new int[] {w, h};
                }
            }
        } catch (NumberFormatException e) {
            // the message below says what is allowed
        }
        throw new SettingsException("--size", null, "\"" + text + "\" is not a size; give WIDTHxHEIGHT in pixels, from 200x150 to 20000x20000");
    }
}
