import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.NativeRun;
import foamfreeze.engine.RunEnd;
import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The application's runs go through NativeRun; the described entry point stays beside it. Both
 * write the same files, show the same display and say the same end.
 */
class TypedPathTest {
    @TempDir
    Path dir;

    /** The application's settings as CallCalc.cppCalc reads them, with the tables it may write. */
    public static class Described extends FoamSettings {
        public String profilesFile;
        public String frontsFile;
    }

    static void cppCalc(FoamSettings s, double[][] a) throws Exception {
        Simulation.NoDisplay panel = new Simulation.NoDisplay();
        CallCalc.cppCalc(s, panel, panel, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    }

    static double[][] arrays(int nodes) {
        return new double[][] {new double[nodes], new double[nodes], new double[nodes], new double[nodes],
            new double[nodes], new double[nodes], new double[nodes], new double[2], new double[2], new double[3]};
    }

    @Test
    void theRunnersFilesOnTheDefaultColumnAreTheOnesCppCalcWrites() throws Exception {
        Jar.Result r = Jar.run(dir, null, "run");
        assertEquals(0, r.status(), r.err());

        Described s = new Described();
        s.fileName = dir.resolve("described.txt").toString();
        s.profilesFile = dir.resolve("described.profiles.csv").toString();
        s.frontsFile = dir.resolve("described.fronts.csv").toString();
        cppCalc(s, arrays(s.numSpace + 1));

        assertArrayEquals(Files.readAllBytes(Path.of(s.fileName)), Files.readAllBytes(dir.resolve("report.txt")));
        assertArrayEquals(Files.readAllBytes(Path.of(s.profilesFile)),
                Files.readAllBytes(dir.resolve("report.profiles.csv")));
        // The runner's fronts table adds one comment line: the error estimate.
        List<String> fronts = Files.readAllLines(dir.resolve("report.fronts.csv")).stream()
                .filter(line -> !(line.startsWith("# ") && line.contains("estimate"))).collect(Collectors.toList());
        assertEquals(Files.readAllLines(Path.of(s.frontsFile)), fronts);
        assertTrue(r.out().contains("column frozen after "), r.out());
    }

    /** The window's frame is the described display's: profiles, previous refresh, ranges and fronts. */
    @Test
    void theLastFrameIsTheDisplayCppCalcLeaves() throws Exception {
        FoamSettings s = new FoamSettings();
        s.numSpace = 40;
        s.foamHeight = 0.02;
        s.maxIter = 500; // 501 iterations: the last refresh's level is the one the display shows
        s.plotFreq = 100;
        s.fileName = dir.resolve("typed.txt").toString();
        Simulation sim = new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay());
        sim.run();
        Snapshot end = sim.snapshot();

        FoamSettings d = s.copy();
        d.fileName = dir.resolve("described.txt").toString();
        double[][] a = arrays(s.numSpace + 1);
        cppCalc(d, a);
        assertArrayEquals(Files.readAllBytes(Path.of(d.fileName)), Files.readAllBytes(Path.of(s.fileName)));
        assertArrayEquals(a[0], end.liquidStart);
        assertArrayEquals(a[1], end.liquidPrev);
        assertArrayEquals(a[2], end.liquidNow);
        assertArrayEquals(a[3], end.tempStart);
        assertArrayEquals(a[4], end.tempPrev);
        assertArrayEquals(a[5], end.tempNow);
        assertArrayEquals(a[6], end.heightAxis, 1e-15);
        assertArrayEquals(a[7], end.liquidRange);
        assertArrayEquals(a[8], end.tempRange);
        assertArrayEquals(a[9], new double[] {end.nodeFrontTop, end.nodeFrontBottom, end.iteration});
        assertEquals(RunEnd.ITERATION_LIMIT, end.end);
    }

    /** What the result says of a frozen run is what the window's last frame and the fronts table say. */
    @Test
    void theResultSaysWhereAndWhenTheFrontsMet() throws Exception {
        FoamSettings s = new FoamSettings();
        s.numSpace = 20;
        s.foamHeight = 0.01;
        s.fileName = dir.resolve("r.txt").toString();
        Simulation sim = new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay());
        sim.writeTables(null, dir.resolve("r.fronts.csv").toString());
        sim.run();
        NativeRun.Result r = sim.result();
        assertEquals(RunEnd.FROZEN, r.end());
        assertTrue(r.frozen());
        assertEquals(r.frozenTime(), sim.snapshot().frozenTime());
        assertEquals(r.meetingDepth(), sim.fronts().metDepth);
        List<String> rows = Files.readAllLines(dir.resolve("r.fronts.csv"));
        List<String> names = List.of(rows.get(0).split(","));
        String[] last = rows.get(rows.size() - 1).split(",");
        assertEquals(r.frozenTime(), Double.parseDouble(last[names.indexOf("fronts_met_time_s")]));
        assertEquals(r.meetingDepth(), Double.parseDouble(last[names.indexOf("fronts_met_depth_m")]));
        assertEquals(r.iterations(), Integer.parseInt(last[names.indexOf("iteration")]));
    }
}
