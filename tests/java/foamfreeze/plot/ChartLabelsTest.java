package foamfreeze.plot;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.FrontHistory;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.util.ArrayList;
import java.util.List;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.axis.NumberAxis;
import org.jfree.chart.plot.Marker;
import org.jfree.chart.plot.XYPlot;
import org.jfree.chart.title.TextTitle;
import org.jfree.ui.TextAnchor;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Labels of the plots stay off the curves and off each other; axes read as plain numbers. */
class ChartLabelsTest {
    /** A 10 cm column whose fronts are 0.1 mm apart, frozen through later. */
    static Snapshot closeFronts(boolean met) {
        FoamSettings s = new FoamSettings();
        int n = 11;
        double[] z = new double[n];
        double[] a = new double[n];
        double[] t = new double[n];
        for (int i = 0; i < n; i++) {
            z[i] = i * 0.01;
            a[i] = 0.001 - 5e-6 * i;
            t[i] = 260 + i;
        }
        double[] fronts = {0.0967, 0.0968, 1000};
        FrontHistory history = new FrontHistory(new double[] {0, 50}, new double[] {0, 0.0967}, new double[] {0.1, 0.0968},
                met ? 60 : Double.NaN, met ? 0.09675 : Double.NaN);
        return new Snapshot(s, z, a, a, a, t, t, t, new double[] {Double.NaN, Double.NaN},
                new double[] {Double.NaN, Double.NaN}, fronts, history, true, false);
    }

    static List<String> titles(JFreeChart c) {
        List<String> out = new ArrayList<>();
        for (Object t : c.getSubtitles()) {
            if (t instanceof TextTitle tt) {
                out.add(tt.getText());
            }
        }
        return out;
    }

    @Test
    void closeFrontsLabelOnOppositeSidesOfTheirLines() {
        for (JFreeChart c : List.of(ProfileCharts.liquid(closeFronts(false), PlotOptions.DEFAULT),
                ProfileCharts.temperature(closeFronts(false), PlotOptions.DEFAULT))) {
            List<Marker> marks = new ArrayList<>(c.getXYPlot().getRangeMarkers(org.jfree.ui.Layer.FOREGROUND));
            assertEquals(2, marks.size());
            assertTrue(marks.get(0).getLabel().startsWith("upper front 9.67 cm"), marks.get(0).getLabel());
            assertEquals(TextAnchor.BOTTOM_LEFT, marks.get(0).getLabelTextAnchor(), "the upper label above its line");
            assertEquals(TextAnchor.TOP_LEFT, marks.get(1).getLabelTextAnchor(), "the lower label below its line");
        }
    }

    @Test
    void theFreezingLineAndTheMeetingAreNamedAwayFromTheCurves() {
        XYPlot temperature = ProfileCharts.temperature(closeFronts(false), PlotOptions.DEFAULT).getXYPlot();
        for (Object m : temperature.getDomainMarkers(org.jfree.ui.Layer.FOREGROUND)) {
            assertNull(((Marker) m).getLabel(), "a label beside the freezing line crosses the profile");
        }
        boolean inLegend = false;
        for (int k = 0; k < temperature.getLegendItems().getItemCount(); k++) {
            inLegend |= temperature.getLegendItems().get(k).getLabel().equals("freezing 273.15 K");
        }
        assertTrue(inLegend);

        JFreeChart fronts = ProfileCharts.fronts(closeFronts(true));
        for (Object m : fronts.getXYPlot().getDomainMarkers(org.jfree.ui.Layer.FOREGROUND)) {
            assertNull(((Marker) m).getLabel());
        }
        assertTrue(titles(fronts).contains("frozen through after 60.0 s, 9.68 cm deep"), titles(fronts).toString());
    }

    @Test
    void theTimeAxisStartsAtZeroBeforeTheFirstRefresh() {
        NumberAxis time = (NumberAxis) ProfileCharts.fronts(Snapshot.preview(new FoamSettings())).getXYPlot().getDomainAxis();
        assertEquals(0, time.getLowerBound());
        assertTrue(time.getUpperBound() > 0);
    }

    @ParameterizedTest
    @CsvSource({
        "9.9e-4, 1.0e-3, 0.000995, false",
        "0.2, 0.5, 0.35, false",
        "1e-9, 3e-9, 2e-9, true",
        "1e8, 3e8, 2e8, true",
    })
    void tickLabelsArePlainDecimalsWhileTheyStayShort(double lo, double hi, double value, boolean powers) {
        NumberAxis axis = new NumberAxis();
        Axes.fit(axis, lo, hi);
        String label = axis.getTickUnit().valueToString(value);
        assertEquals(powers, label.contains("E"), label);
        if (!powers) {
            assertEquals(value, Double.parseDouble(label), value * 1e-9, label);
        }
    }
}
