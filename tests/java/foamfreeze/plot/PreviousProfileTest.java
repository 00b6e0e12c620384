package foamfreeze.plot;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The previous profile is left out only where it would draw under the current one. */
class PreviousProfileTest {
    @ParameterizedTest
    @CsvSource({
        // start, previous and current at three nodes; log scale; left out
        "0 0 0,       1 2 3,      1 2 3.001,   false, true",   // a thousandth of the span apart
        "0 0 0,       1 2 3,      1 2 3.1,     false, false",  // a thirtieth: visible
        "1 1 1,       1 1 1,      1 1 1.0001,  false, false",  // the axis fits the data: visible still
        "1e-9 1e-9 1e-9, 1e-3 1e-2 1e-1, 1e-3 1e-2 1.001e-1, true, true",
        "1e-9 1e-9 1e-9, 1e-3 1e-2 1e-1, 1e-3 1e-2 2e-1,     true, false",
        "0 0 0,       1 NaN 3,    1 2 3,       false, false",  // a value only one of them has
    })
    void previousIsLeftOutWithinAPixel(String start, String prev, String now, boolean log, boolean hidden) {
        assertEquals(hidden, ProfileCharts.withinAPixel(values(start), values(prev), values(now), log));
    }

    private static double[] values(String text) {
        String[] f = text.trim().split("\\s+");
        double[] v = new double[f.length];
        for (int i = 0; i < f.length; i++) {
            v[i] = Double.parseDouble(f[i]);
        }
        return v;
    }
}
