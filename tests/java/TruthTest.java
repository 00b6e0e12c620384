import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.results.CsvTable;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * What a person reads of a run tells what physically happened, through the runner: fronts that
 * never jump across the unfrozen core, the located freezing time, the liquid as the integral with
 * half end cells, the over-wet layer and its breakdown measured after every step, the odd-even
 * zig-zag named, and instants by simulated time whatever the step.
 */
class TruthTest {
    @TempDir
    Path dir;

    Jar.Result run(String... args) throws Exception {
        Jar.Result r = Jar.run(dir, null, args);
        assertEquals(0, r.status(), r.err());
        return r;
    }

    static CsvTable fronts(Path dir, String name) throws Exception {
        return CsvTable.read(dir.resolve(name + ".fronts.csv"));
    }

    // The default column and the wetter one: their zig-zag once put the upper front on the lower
    // one's node (t = 1100 s of the default column: 9.67 cm and 9.67 cm, "100 % frozen").
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"default", "wetter-foam"})
    void frontsNeverCrossTheUnfrozenCoreAndTheFreezingTimeIsLocated(String example) throws Exception {
        Path settings = Path.of(System.getProperty("foamfreeze.source"), "examples", example + ".properties");
        Jar.Result r = run("run", "--settings", settings.toString(), "--set", "saveEvery=50", "--report", "c.txt");
        CsvTable f = fronts(dir, "c");
        double[] upper = f.column("upper_front_depth_m");
        double[] lower = f.column("lower_front_depth_m");
        double[] share = f.column("frozen_share");
        double[] time = f.column("time_s");
        int last = f.rows() - 1;
        assertTrue(last > 300, "instants every 50 s: " + f.rows());
        for (int k = 0; k < last; k++) {
            assertTrue(upper[k] < lower[k], "upper front below the lower one at " + time[k] + " s");
            assertTrue(share[k] < 1, "all frozen at " + time[k] + " s, before the fronts met");
            if (k > 0) {
                assertTrue(upper[k] >= upper[k - 1] - 1e-4 && lower[k] <= lower[k - 1] + 1e-4,
                        "a front jumped back at " + time[k] + " s");
            }
        }
        if (example.equals("default")) {
            int at = (int) Math.round(1100 / 50.0);
            assertEquals(1100, time[at]);
            assertTrue(upper[at] > 0.008 && upper[at] < 0.011 && lower[at] > 0.09, upper[at] + " " + lower[at]);
        }
        // Located within the last step, the iteration count as before.
        double met = f.column("fronts_met_time_s")[last];
        double end = time[last];
        double step = end / f.column("iteration")[last];
        assertTrue(met > end - step && met <= end, "met at " + met + ", the last step ends at " + end);
        assertEquals(1.0, share[last]);
        Matcher summary = Pattern.compile("simulated time to full freezing: (\\S+) s").matcher(r.out());
        assertTrue(summary.find(), r.out());
        assertEquals(met, Double.parseDouble(summary.group(1)), 0.005);
        assertTrue(Files.readString(dir.resolve("c.run.properties")).contains("# frozen: the warmest node reached tempFreeze after "
                + met + " s"));
        // The described zig-zag of the explicit scheme is named once, with its cure.
        List<String> zigzag = r.err().lines().filter(l -> l.contains("odd-even zig-zag")).toList();
        assertEquals(1, zigzag.size(), r.err());
        assertTrue(zigzag.get(0).contains("scheme=implicit") && r.out().contains("\n  zig-zag:        odd-even"), r.out());
    }

    // 0.1 % of 10 cm is 0.1 mm of liquid: every node a full cell gave 0.100667 mm.
    @Test
    void liquidIsTheIntegralWithHalfEndCells() throws Exception {
        Jar.Result r = run("run", "--set", "maxIter=2000", "--report", "l.txt");
        assertTrue(r.out().contains("  total liquid:   0.100000 mm at the start, "), r.out());
        assertEquals(1e-4, fronts(dir, "l").column("total_liquid_m")[0], 1e-16);
        // Once the liquid has drained into the bottom node the half-cell integral falls; the
        // summary then names the whole-cell sum the explicit scheme conserves, so none looks lost.
        Jar.Result drained = run("run", "--set", "maxTime=3600", "--report", "d.txt");
        assertTrue(drained.out().contains("conserves the sum over whole cells, 0.100667 mm, the report's total: "
                + "no liquid is lost"), drained.out());
    }

    // With one refresh at the end, a watch at refreshes saw the wet limit passed only there (and
    // said "none" when the layer had gone by then); the watch sees every step. A closed wet
    // bottom gathers more liquid than volume in its last node, and says why and what to do.
    @Test
    void theOverWetLayerIsWatchedAfterEveryStep() throws Exception {
        Jar.Result r = run("run", "--set", "scheme=implicit", "--set", "numSpace=50", "--set", "phiD=1e-7", "--set",
                "timeInterv=10", "--set", "maxIter=100", "--set", "plotFreq=1000", "--report", "w.txt");
        assertFalse(r.out().contains("over-wet layer: none"), r.out());
        assertTrue(r.err().contains("warning: after 10 s the liquid fraction reached "), r.err());
        assertTrue(Pattern.compile("breakdown: +liquid fraction \\d+\\.\\d+ at 10\\.00 cm after .*: more liquid than "
                + "volume, the foam model does not hold there").matcher(r.out()).find(), r.out());
        assertTrue(r.out().contains("grows as the grid is refined") && r.out().contains("bottom = pool"), r.out());
    }

    // Instants every saveEvery simulated seconds, whatever the step: a 60 s implicit step no longer
    // gives two instants, a 2 cm column with its auto step about 200.
    @Test
    void instantsFollowSimulatedTime() throws Exception {
        run("run", "--set", "scheme=implicit", "--set", "timeInterv=60", "--report", "i.txt");
        CsvTable f = fronts(dir, "i");
        assertTrue(f.rows() > 100, "instants: " + f.rows());
        run("run", "--set", "foamHeight=0.02", "--set", "numSpace=auto", "--set", "timeInterv=auto", "--report", "s.txt");
        int instants = fronts(dir, "s").rows();
        assertTrue(instants > 100 && instants < 600, "instants of the 2 cm column: " + instants);
    }
}
