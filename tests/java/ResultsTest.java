import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import foamfreeze.results.CsvTable;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The full-precision tables the library writes beside the report when the settings name them,
 * held against the display arrays of the same run, through the real entry point.
 */
class ResultsTest {
    @TempDir
    Path dir;

    /** The test settings with the two optional fields that name the tables. */
    public static final class TableSettings extends TestSettings {
        public String profilesFile;
        public String frontsFile;
        public double saveEvery;

        TableSettings(Path dir) {
            super(dir.resolve("r.txt").toString());
            profilesFile = dir.resolve("r.profiles.csv").toString();
            frontsFile = dir.resolve("r.fronts.csv").toString();
        }
    }

    /** What the display showed at each refresh, by iteration (a repeated refresh keeps the later). */
    static Map<Integer, double[][]> recordDisplay(Run r) {
        Map<Integer, double[][]> shown = new LinkedHashMap<>();
        r.first.onRepaint = () -> shown.put((int) r.frontInfo[2],
                new double[][] {r.liquidNow.clone(), r.tempNow.clone(), r.frontInfo.clone()});
        return shown;
    }

    static double[] rows(double[] column, int from, int count) {
        return Arrays.copyOfRange(column, from, from + count);
    }

    /** Where t crosses the freezing point from each end, interpolated, in node units (-1: none above it). */
    static double[] crossings(double[] t, double freeze) {
        int top = 0;
        while (top < t.length && t[top] <= freeze) {
            top++;
        }
        if (top == t.length) {
            return new double[] {-1, -1};
        }
        int bottom = t.length - 1;
        while (t[bottom] <= freeze) {
            bottom--;
        }
        double up = top == 0 ? 0 : top - 1 + (freeze - t[top - 1]) / (t[top] - t[top - 1]);
        double low = bottom == t.length - 1 ? bottom : bottom + (t[bottom] - freeze) / (t[bottom] - t[bottom + 1]);
        return new double[] {up, low};
    }

    // Instants every saveEvery simulated seconds, at the nearest iteration; fronts where the
    // temperature of that very profile crosses tempFreeze, the liquid with half end cells. With
    // an even plotFreq the refreshes come after odd iterations, where level 1, which the display
    // shows, is the current level: there the profiles equal the display bit for bit. The first
    // case freezes through, the second ends at its limit on an odd grid.
    @ParameterizedTest(name = "numSpace {0}, plotFreq {1}, maxIter {2}, height {3} m, saveEvery {4} s")
    @CsvSource({"40, 200, 0, 0.02, 7", "41, 2, 30, 0.1, 0.15"})
    void instantsByTimeWithFrontsAndLiquidOfTheirOwnProfiles(int numSpace, int plotFreq, long maxIter, double height,
            double saveEvery) throws Exception {
        TableSettings s = new TableSettings(dir);
        s.numSpace = numSpace;
        s.plotFreq = plotFreq;
        s.maxIter = maxIter;
        s.foamHeight = height;
        s.timeInterv = 0.05;
        s.saveEvery = saveEvery;
        Run r = new Run(s);
        Map<Integer, double[][]> shown = recordDisplay(r);
        r.call();
        int nodes = numSpace + 1;
        double cell = height / numSpace;

        CsvTable p = CsvTable.read(Path.of(s.profilesFile));
        assertEquals(List.of("time_s", "iteration", "depth_m", "height_m", "liquid_fraction", "pb_area_m2", "temperature_K"), p.names);
        assertEquals(0, p.rows() % nodes);
        int instants = p.rows() / nodes;
        double[] iteration = p.column("iteration");
        double[] time = p.column("time_s");
        CsvTable f = CsvTable.read(Path.of(s.frontsFile));
        assertEquals(instants, f.rows());
        int compared = 0;
        for (int k = 0; k < instants; k++) {
            int at = k * nodes;
            int iter = (int) iteration[at];
            assertArrayEquals(r.heightAxis, rows(p.column("depth_m"), at, nodes));
            assertEquals(iter * s.timeInterv, time[at]);
            if (k < instants - 1) {
                assertEquals(Math.round(k * saveEvery / s.timeInterv), iter, "instant " + k + " at the nearest iteration");
            } else {
                assertEquals(r.iterations(), iter, "the end is the last instant");
            }
            double[] liquid = rows(p.column("liquid_fraction"), at, nodes);
            double[] temp = rows(p.column("temperature_K"), at, nodes);
            if (k == 0) {
                assertArrayEquals(r.liquidStart, liquid);
                assertArrayEquals(r.tempStart, temp);
            } else if (iter % 2 == 1 && shown.containsKey(iter)) {
                assertArrayEquals(shown.get(iter)[0], liquid, "liquid at iteration " + iter);
                assertArrayEquals(shown.get(iter)[1], temp, "temperature at iteration " + iter);
                compared++;
            }
            double[] c = crossings(temp, s.tempFreeze);
            double upper = f.column("upper_front_depth_m")[k];
            double lower = f.column("lower_front_depth_m")[k];
            assertEquals(iter, f.column("iteration")[k]);
            assertTrue(upper <= lower, "upper front below the lower one at " + iter);
            if (c[0] >= 0) {
                assertEquals(c[0] * cell, upper, 1e-12, "upper front at " + iter);
                assertEquals(c[1] * cell, lower, 1e-12, "lower front at " + iter);
                assertTrue(f.column("frozen_share")[k] < 1, "not all frozen at " + iter);
            }
            assertEquals((upper + height - lower) / height, f.column("frozen_share")[k], 1e-12);
            double sum = (liquid[0] + liquid[nodes - 1]) / 2;
            for (int i = 1; i < nodes - 1; i++) {
                sum += liquid[i];
            }
            assertEquals(sum * cell, f.column("total_liquid_m")[k], 1e-15, "liquid at " + iter);
        }
        if (plotFreq == 2) {
            assertTrue(compared >= 3, "compared " + compared + " instants with the display");
        }
        // The report's nodal fronts in their own columns, as the display shows them.
        double[] fIter = f.column("iteration");
        int nodal = 0;
        for (int k = 0; k < f.rows(); k++) {
            double[][] d = shown.get((int) fIter[k]);
            if (d != null && fIter[k] != r.iterations()) {
                assertEquals(d[2][0], f.column("upper_front_node_depth_m")[k], "nodal upper front at " + fIter[k]);
                assertEquals(d[2][1], f.column("lower_front_node_depth_m")[k], "nodal lower front at " + fIter[k]);
                nodal++;
            }
        }
        if (plotFreq == 2) {
            assertTrue(nodal >= 3, "compared " + nodal + " nodal fronts with the display");
        }

        int last = f.rows() - 1;
        double metTime = f.column("fronts_met_time_s")[last];
        double metDepth = f.column("fronts_met_depth_m")[last];
        for (int k = 0; k < last; k++) {
            assertTrue(Double.isNaN(f.column("fronts_met_time_s")[k]), "the meeting only in the last row");
        }
        if (maxIter == 0) {
            double end = r.iterations() * s.timeInterv;
            assertTrue(metTime > end - s.timeInterv && metTime <= end, "located within the last step: " + metTime);
            assertEquals(1.0, f.column("frozen_share")[last]);
            assertEquals(f.column("upper_front_depth_m")[last], f.column("lower_front_depth_m")[last]);
            double upperBefore = f.column("upper_front_depth_m")[last - 1];
            double lowerBefore = f.column("lower_front_depth_m")[last - 1];
            assertTrue(metDepth >= upperBefore - cell && metDepth <= lowerBefore + cell,
                    "met at " + metDepth + ", between the fronts of the instant before: " + upperBefore + " and " + lowerBefore);
        } else {
            assertTrue(Double.isNaN(metTime) && Double.isNaN(metDepth), "not frozen through");
        }
    }

    static List<String> files(Path dir) throws IOException {
        try (Stream<Path> s = Files.list(dir)) {
            return s.map(x -> x.getFileName().toString()).sorted().toList();
        }
    }

    @Test
    void settingsWithoutTheFieldsOrWithNullOnesWriteNoTable() throws Exception {
        new Run(new TestSettings(dir.resolve("r.txt").toString())).call();
        assertEquals(List.of("r.txt"), files(dir));

        TableSettings s = new TableSettings(dir);
        s.profilesFile = null;
        s.frontsFile = null;
        new Run(s).call();
        assertEquals(List.of("r.txt"), files(dir));
    }

    @Test
    void aRunRefusedAfterTheTablesOpenedLeavesNone() throws Exception {
        TableSettings s = new TableSettings(dir);
        s.fileName = dir.resolve("gone").resolve("r.txt").toString();
        IOException e = assertThrows(IOException.class, () -> new Run(s).call());
        assertTrue(e.getMessage().startsWith("cannot open the report"), e.getMessage());
        assertEquals(List.of(), files(dir));

        s.fileName = dir.resolve("r.txt").toString();
        s.frontsFile = "";
        IllegalArgumentException empty = assertThrows(IllegalArgumentException.class, () -> new Run(s).call());
        assertEquals("\"frontsFile\" is empty; it must name a file, or be null for none", empty.getMessage());
        assertFalse(Files.exists(dir.resolve("r.txt")));
    }

    @Test
    void tableNamesCrossAsStandardUtf8() throws Exception {
        assumeTrue("UTF-8".equalsIgnoreCase(System.getProperty("sun.jnu.encoding")), "file names are not UTF-8 here");
        TableSettings s = new TableSettings(dir);
        String name = "r-\u00e9t\u00e9-\uD83E\uDDCA.profiles.csv"; // a character outside the BMP
        s.profilesFile = dir.resolve(name).toString();
        new Run(s).call();
        assertTrue(files(dir).contains(name), files(dir).toString());
    }
}
