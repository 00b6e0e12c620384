package foamfreeze.plot;

import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.FrontHistory;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.awt.image.BufferedImage;
import java.util.Arrays;
import java.util.concurrent.TimeUnit;
import org.jfree.chart.axis.NumberAxis;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Plots of any values draw at once: every axis gets a finite range wide enough for its ticks. */
class AxesTest {
    @ParameterizedTest
    @CsvSource({
        "0, 4.9e-322",          // the depth axis of a column 4.9e-324 m high
        "253.15, 253.15",       // all temperatures equal
        "-1e308, 1e308",        // a span that overflows
        "1e308, Infinity",
        "NaN, NaN",
        "1e300, 1.0000000000001e300",
        "0, 10",
    })
    void everyRangeIsFiniteAndGetsAFewTicks(double lower, double upper) {
        NumberAxis axis = new NumberAxis();
        Axes.fit(axis, lower, upper);
        double span = axis.getUpperBound() - axis.getLowerBound();
        assertTrue(Double.isFinite(span) && span > 0, axis.getRange().toString());
        double ticks = span / axis.getTickUnit().getSize();
        assertTrue(ticks >= 2 && ticks <= 20, ticks + " ticks on " + axis.getRange());
    }

    /** What once made the drawing spin for minutes, or give up with "Must be finite". */
    @ParameterizedTest
    @CsvSource({"4.9e-324, 1", "0.1, 1e308", "0.1, NaN", "1e-300, 1"})
    @Timeout(value = 60, unit = TimeUnit.SECONDS)
    void degenerateSnapshotsDraw(double foamHeight, double value) {
        FoamSettings s = new FoamSettings();
        s.foamHeight = foamHeight;
        int n = 11;
        double[] axis = new double[n];
        double[] values = new double[n];
        for (int i = 0; i < n; i++) {
            axis[i] = i * foamHeight / (n - 1);
            values[i] = i % 2 == 0 ? value : 1;
        }
        double[] range = {value, -value};
        double[] fronts = {foamHeight / 3, 2 * foamHeight / 3, 100};
        FrontHistory history = new FrontHistory(new double[] {0, 5}, new double[] {0, fronts[0]},
                new double[] {foamHeight, fronts[1]}, Double.NaN, Double.NaN);
        Snapshot shot = new Snapshot(s, axis, values, values, values, values, values, values, range, range, fronts,
                history, true, true);
        BufferedImage image = ProfileCharts.image(shot, PlotOptions.DEFAULT, 1500, 600);
        int[] row = image.getRGB(0, 300, 1500, 1, null, 0, 1500);
        assertTrue(Arrays.stream(row).distinct().count() > 2, "nothing drawn");
    }
}
