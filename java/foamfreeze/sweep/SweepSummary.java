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
        if (sweep.axes().size() != 1) {
            Files.deleteIfExists(plot);
            return;
        }
        String key = sweep.keys().get(0);
        List<PointResult> sorted = new ArrayList<>(results);
        sorted.sort(Comparator.comparingInt(PointResult::index));
        double[] x = new double[sorted.size()];
        double[] hours = new double[sorted.size()];
        for (int k = 0; k < x.length; k++) {
            x[k] = number(sorted.get(k).varied().get(key));
            hours[k] = sorted.get(k).timeToFreeze() / 3600;
        }
        Setting s = SettingsTable.setting(key);
        SweepChart.writePng(SweepChart.chart(key + (s == null ? "" : s.unitText()), x, hours), plot);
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
