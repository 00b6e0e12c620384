import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The run loop seen from Java: its end tests, its periods and the display it leaves. */
class RunLoopTest {
    @TempDir
    Path dir;

    private Run run(Consumer<TestSettings> change) throws Exception {
        TestSettings s = new TestSettings(dir.resolve("report.txt").toString());
        change.accept(s);
        return new Run(s).call();
    }

    private Path report() {
        return dir.resolve("report.txt");
    }

    @Test
    void positiveLimitRunsOneIterationMore() throws Exception {
        Run r = run(s -> s.maxIter = 5);
        assertEquals(6, r.iterations());
        assertEquals(List.of(0, 5), Reports.snapshotIterations(report()));
        assertEquals(1, r.first.repaints.get());
        assertEquals(1, r.second.repaints.get());
    }

    @Test
    void noLimitRunsUntilStopped() throws Exception {
        TestSettings s = new TestSettings(report().toString());
        s.maxIter = 0;
        s.plotFreq = 3;
        Run r = new Run(s);
        // Refreshes follow iterations 4, 7, 10, ...: stop at the second one.
        r.second.onRepaint = () -> {
            if (r.second.repaints.get() == 2) {
                s.threadStop = false;
            }
        };
        r.call();
        assertEquals(7, r.iterations());
        assertEquals(3, r.first.repaints.get());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({"frozen column", "negative limit", "stopped before the start"})
    void endsBeforeTheFirstIteration(String why) throws Exception {
        Run r = run(s -> {
            switch (why) {
                case "frozen column" -> {
                    s.tempInitial = 263.15;
                    s.tempFreeze = 273.15;
                }
                case "negative limit" -> s.maxIter = -1;
                default -> s.threadStop = false;
            }
        });
        assertEquals(0, r.iterations());
        assertEquals(List.of(-1), Reports.snapshotIterations(report()));
        assertEquals(1, r.first.repaints.get());
        String text = Reports.read(report());
        assertFalse(text.toLowerCase().contains("nan"), "only computed values are shown");
        assertArrayEquals(r.liquidStart, r.liquidNow);
        assertArrayEquals(r.tempStart, r.tempNow);
    }

    @ParameterizedTest(name = "plotFreq {0}: {1} repaints")
    @CsvSource({"1, 10", "2, 5", "3, 4", "100, 1"})
    void refreshPeriod(int plotFreq, int repaints) throws Exception {
        Run r = run(s -> {
            s.maxIter = 9;
            s.plotFreq = plotFreq;
        });
        assertEquals(10, r.iterations());
        assertEquals(repaints, r.first.repaints.get());
        assertEquals(repaints, r.second.repaints.get());
    }

    @ParameterizedTest(name = "printFreq {0}")
    @CsvSource({"1, '0 1 2 3 4 5 6 7 8 9 9'", "2, '0 2 4 6 8 9'", "3, '0 3 6 9 9'"})
    void snapshotPeriod(int printFreq, String counts) throws Exception {
        run(s -> {
            s.maxIter = 9;
            s.printFreq = printFreq;
        });
        List<Integer> expected = java.util.Arrays.stream(counts.split(" "))
                .map(Integer::valueOf).toList();
        assertEquals(expected, Reports.snapshotIterations(report()));
    }

    @Test
    void displayArraysDescribeTheColumn() throws Exception {
        // Refreshes after iterations 4 and 7, then the final one right after the second.
        Run r = run(s -> {
            s.maxIter = 6;
            s.plotFreq = 3;
        });
        int nodes = 101;
        for (int i = 0; i < nodes; i++) {
            assertEquals(i * (0.1 / 100), r.heightAxis[i], 1e-15);
            assertEquals(3e-9 * 1e6, r.liquidStart[i], 1e-15);
            double start = i == 0 || i == 100 ? 253.15 : 293.15;
            assertEquals(start, r.tempStart[i], 1e-9);
        }
        assertEquals(7, r.iterations());
        assertArrayEquals(r.liquidNow, r.liquidPrev, "no iteration between the last refreshes");
        assertArrayEquals(r.tempNow, r.tempPrev);
        assertEquals(253.15, r.tempRange[1], 1e-9);
        assertTrue(r.tempRange[0] >= 293.15);
        // The ends are frozen and the inside is not: fronts one node in from each end.
        assertEquals(0.001, r.frontInfo[0], 1e-12);
        assertEquals(0.099, r.frontInfo[1], 1e-12);
        assertTrue(r.liquidRange[0] >= r.liquidRange[1]);
        assertTrue(r.liquidRange[1] <= 0.003 && r.liquidRange[0] >= 0.003);
    }

    @Test
    void firstRefreshSeesWhatTheCallerLeftInTheHistory() throws Exception {
        TestSettings s = new TestSettings(report().toString());
        s.maxIter = 3;
        s.plotFreq = 2;
        Run r = new Run(s);
        double[][] seen = new double[2][];
        r.first.onRepaint = () -> {
            if (r.first.repaints.get() == 1) {
                seen[0] = r.tempRange.clone();
                seen[1] = r.liquidRange.clone();
            }
        };
        r.call();
        assertEquals(0.0, seen[0][1], "zero-filled arrays pull the smallest temperature to 0");
        assertEquals(0.0, seen[1][1]);
    }

    @Test
    void elementsBeyondTheGridAreNeverWritten() throws Exception {
        TestSettings s = new TestSettings(report().toString());
        s.maxIter = 6;
        s.plotFreq = 3;
        double[][] arrays = new double[10][];
        for (int k = 0; k < 10; k++) {
            int needed = k == 7 || k == 8 ? 2 : k == 9 ? 3 : 101;
            arrays[k] = new double[needed + 4];
            java.util.Arrays.fill(arrays[k], needed, needed + 4, -1.5);
        }
        TestPanel panel = new TestPanel();
        // The caller may use the spare elements while the run goes on.
        panel.onRepaint = () -> {
            for (double[] a : arrays) {
                a[a.length - 1] = 42;
            }
        };
        CallCalc.cppCalc(s, panel, new TestPanel(), arrays[0], arrays[1], arrays[2], arrays[3],
                arrays[4], arrays[5], arrays[6], arrays[7], arrays[8], arrays[9]);
        assertEquals(3, panel.repaints.get());
        for (double[] a : arrays) {
            assertEquals(-1.5, a[a.length - 4]);
            assertEquals(42.0, a[a.length - 1]);
        }
        assertEquals(7.0, arrays[9][2]);
    }

    @Test
    void liquidIsConservedAndRunsAreIndependent() throws Exception {
        run(s -> {
            s.maxIter = 400;
            s.printFreq = 100;
        });
        byte[] first = Files.readAllBytes(report());
        List<Double> liquid = Reports.totalLiquid(report());
        assertEquals(6, liquid.size());
        for (double w : liquid) {
            assertEquals(liquid.get(0), w, 1e-6 * liquid.get(0));
        }
        run(s -> {
            s.maxIter = 400;
            s.printFreq = 100;
        });
        assertArrayEquals(first, Files.readAllBytes(report()), "a second run starts afresh");
    }

    @Test
    void runsToCompleteFreezingByItself() throws Exception {
        // A short, dry column freezes completely: the frozen test ends the run.
        Run r = run(s -> {
            s.numSpace = 10;
            s.foamHeight = 0.005;
            s.maxIter = 0;
            s.printFreq = 1000000;
            s.plotFreq = 1000000;
        });
        assertTrue(r.iterations() > 10);
        for (int i = 0; i <= 10; i++) {
            assertTrue(r.tempNow[i] < 273.15 || r.tempPrev[i] < 273.15);
        }
        List<double[]> rows = Reports.lastRows(report());
        for (double[] row : rows) {
            assertTrue(row[3] < 273.15, "frozen throughout");
        }
    }
}
