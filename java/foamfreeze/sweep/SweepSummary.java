package foamfreeze.sweep;

import foamfreeze.plot.SweepChart;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * The end of a sweep, local or collected: the complete {@code summary.csv} and, for a sweep over
 * one setting, {@code summary.png} (time to full freezing against the varied value).
 */
public final class SweepSummary {
    public static final String PLOT = "summary.png";

    private SweepSummary() {
    }

    public static void write(Path out, Sweep sweep, List<PointResult> results) throws IOException {
        new SummaryFile(out, sweep.keys()).finish(results);
        Path plot = out.resolve(PLOT);
        try {
            plot(plot, sweep, results);
        } catch (RuntimeException e) {
            Files.deleteIfExists(plot);
            throw new IOException("cannot draw " + plot + " (summary.csv is complete): " + e, e);
        }
    }

    private static void plot(Path plot, Sweep sweep, List<PointResult> results) throws IOException {
        List<String> keys = new ArrayList<>(sweep.keys());
        // The line's setting must be a number; a choice (scheme, bottom) names the lines instead.
        if (keys.size() == 2 && !numeric(sweep.axes().get(0)) && numeric(sweep.axes().get(1))) {
            java.util.Collections.reverse(keys);
        }
        // Zipped settings vary together: one line, or none, tells them.
        boolean lines = keys.size() == 2 && sweep.mode() == SweepMode.GRID;
        if (keys.size() > 2 || keys.isEmpty() || keys.size() == 2 && !lines || !numeric(axis(sweep, keys.get(0)))) {
            Files.deleteIfExists(plot);
            return;
        }
        String key = keys.get(0);
        List<PointResult> sorted = new ArrayList<>(results);
        sorted.sort(Comparator.comparingInt(PointResult::index));
        if (keys.size() == 1) {
            double[][] p = points(sorted, key);
            SweepChart.writePng(SweepChart.chart(label(key), p[0], p[1]), plot);
            return;
        }
        String by = keys.get(1);
        Axis byAxis = axis(sweep, by);
        List<String> names = new ArrayList<>();
        List<double[][]> points = new ArrayList<>();
        for (String value : new java.util.LinkedHashSet<>(values(byAxis))) {
            List<PointResult> these = sorted.stream().filter(r -> value.equals(r.varied().get(by))).toList();
            Setting s = SettingsTable.setting(by);
            names.add(by + " = " + value + (s == null || s.unitText().isEmpty() ? "" : " " + s.unitText().replaceAll("[ ()]", "")));
            points.add(points(these, key));
        }
        SweepChart.writePng(SweepChart.chart(label(key), names, points), plot);
    }

    private static double[][] points(List<PointResult> sorted, String key) {
        double[] x = new double[sorted.size()];
        double[] hours = new double[sorted.size()];
        for (int k = 0; k < x.length; k++) {
            x[k] = number(sorted.get(k).varied().get(key));
            hours[k] = sorted.get(k).timeToFreeze() / 3600;
        }
        return new double[][] {x, hours};
    }

    private static List<String> values(Axis a) {
        List<String> v = new ArrayList<>();
        for (int k = 0; k < a.size(); k++) {
            v.add(a.value(k));
        }
        return v;
    }

    private static String label(String key) {
        Setting s = SettingsTable.setting(key);
        return key + (s == null ? "" : s.unitText());
    }

    private static Axis axis(Sweep sweep, String key) {
        return sweep.axes().stream().filter(a -> a.key().equals(key)).findFirst().orElseThrow();
    }

    /** True when the axis has a number among its values ("auto" aside). */
    private static boolean numeric(Axis a) {
        return a instanceof Axis.Range || !Double.isNaN(number(a.value(0))) || a.size() > 1 && !Double.isNaN(number(a.value(1)));
    }

    /**
     * The summary of the results the point folders hold for this sweep's settings; a folder with
     * no result, or one of other settings, adds its index to {@code missing}.
     */
    public static List<PointResult> collect(Path out, Sweep sweep, List<Integer> missing) throws IOException {
        List<PointResult> found = new ArrayList<>();
        for (int i = 0; i < sweep.size(); i++) {
            PreparedPoint p = PreparedPoint.of(sweep.point(i));
            PointResult r = ResultFile.read(PointFolder.of(out, i, sweep.size()).result());
            if (r != null && r.hash().equals(p.hash())) {
                found.add(r.at(i));
            } else {
                missing.add(i);
            }
        }
        write(out, sweep, found);
        return found;
    }

    private static double number(String text) {
        try {
            return text == null ? Double.NaN : Double.parseDouble(text);
        } catch (NumberFormatException e) {
            return Double.NaN; // "auto"
        }
    }
}
