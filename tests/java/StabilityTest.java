import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.StabilityAdvice;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The stability advice against real runs to the end: what it calls safe stays finite, what it flags blows up. */
class StabilityTest {
    @TempDir
    Path dir;

    FoamSettings settings(String changes) {
        FoamSettings s = new FoamSettings();
        s.printFreq = 1_000_000_000;
        s.plotFreq = 1_000_000_000;
        s.fileName = dir.resolve("report.txt").toString();
        for (String kv : changes.trim().isEmpty() ? new String[0] : changes.trim().split(" +")) {
            String[] p = kv.split("=");
            s.set(p[0], p[1], null);
        }
        return s;
    }

    static Snapshot run(FoamSettings s) throws Exception {
        Simulation sim = new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay());
        sim.run();
        return sim.snapshot();
    }

    @ParameterizedTest
    @CsvSource({
        "''",                                          // the defaults
        "foamHeight=0.02 numSpace=40 timeInterv=0.2",  // a short column at its estimated limit
    })
    void safeSettingsFreezeCompletelyAndStayFinite(String changes) throws Exception {
        FoamSettings s = settings(changes);
        StabilityAdvice advice = new StabilityAdvice(s);
        assertTrue(advice.safe(), advice.warnings.toString());
        Snapshot end = run(s);
        assertEquals(1.0, end.frozenShare());
        for (double v : end.liquidNow) {
            assertTrue(v >= 0 && Double.isFinite(v));
        }
        assertEquals(nodeSum(end.liquidStart), nodeSum(end.liquidNow), 1e-9 * nodeSum(end.liquidStart));
    }

    @Test
    void theEstimatedLimitItselfStaysFinite() throws Exception {
        FoamSettings s = settings("");
        s.timeInterv = Double.parseDouble(String.format(java.util.Locale.ROOT, "%.2g", new StabilityAdvice(s).maxTimeInterv()));
        assertTrue(new StabilityAdvice(s).safe());
        assertEquals(1.0, run(s).frozenShare());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "phiD=3e-8 numSpace=100             | numSpace",   // a wet foam on a 1 mm grid: NaN within tens of iterations
        "phiD=1.5e-9 numSpace=100           | numSpace",   // the liquid gathered at the bottom is too much for the grid
        "numSpace=60                        | numSpace",
        "timeInterv=0.45                    | timeInterv", // three times the estimated limit
    })
    void flaggedSettingsBlowUp(String changes, String key) {
        FoamSettings s = settings(changes);
        StabilityAdvice advice = new StabilityAdvice(s);
        assertFalse(advice.safe());
        assertEquals(key, advice.warnings.get(0).key());
        ArithmeticException e = assertThrows(ArithmeticException.class, () -> run(s));
        assertTrue(e.getMessage().contains("use a smaller \"timeInterv\""), e.getMessage());
        // What the user is told names the cause the advice found, not the library's guess.
        String told = advice.explainFailure(e.getMessage());
        assertTrue(told.endsWith("the cause: " + advice.warnings.get(0).message()), told);
        assertFalse(told.contains("use a smaller"), told);
    }

    /** Advice that no grid can follow says so, instead of naming the largest count there is. */
    @ParameterizedTest
    @CsvSource({"gravity=1e300", "phiD=1e-3"})
    void adviceThatCannotBeFollowedSaysSo(String changes) {
        StabilityAdvice advice = new StabilityAdvice(settings(changes));
        String m = advice.warnings.get(0).message();
        assertTrue(m.startsWith("no grid is stable for this much liquid"), m);
        assertFalse(m.contains("2147483647") || advice.summary().contains("2147483647"), m);
    }

    @ParameterizedTest
    @CsvSource({
        "phiD=3e-8 numSpace=100",
        "phiD=1.5e-9 numSpace=100",
        "numSpace=60 timeInterv=0.45",
    })
    void whatTheExplicitSchemeCannotRunTheImplicitOneFreezes(String changes) throws Exception {
        FoamSettings s = settings(changes);
        StabilityAdvice explicit = new StabilityAdvice(s);
        assertTrue(explicit.warnings.get(0).message().endsWith(", or set scheme=implicit, whose steps no grid makes unstable"),
                explicit.warnings.toString());
        assertTrue(explicit.failureAdvice().startsWith("; the grid is too coarse for the explicit scheme: set scheme=implicit"),
                explicit.failureAdvice());

        s.set("scheme", "implicit", null);
        s.timeInterv = 10;
        StabilityAdvice implicit = new StabilityAdvice(s);
        assertTrue(implicit.safe(), implicit.warnings.toString());
        assertEquals("", implicit.failureAdvice());
        Snapshot end = run(s);
        assertEquals(1.0, end.frozenShare());
        for (double v : end.liquidNow) {
            assertTrue(v >= 0 && Double.isFinite(v));
        }
        // The implicit scheme's cells: half cells at the two end nodes.
        assertEquals(cellLiquid(end.liquidStart), cellLiquid(end.liquidNow), 1e-9 * cellLiquid(end.liquidStart));
    }

    private static double cellLiquid(double[] liquid) {
        double sum = 0.5 * (liquid[0] + liquid[liquid.length - 1]);
        for (int i = 1; i < liquid.length - 1; i++) {
            sum += liquid[i];
        }
        return sum;
    }

    @Test
    void suggestedValuesMakeAFlaggedColumnStable() throws Exception {
        FoamSettings s = settings("numSpace=60");
        StabilityAdvice flagged = new StabilityAdvice(s);
        assertTrue(flagged.warnings.get(0).message().contains("use at least 84"), flagged.warnings.toString());
        s.numSpace = flagged.suggestedNumSpace();
        s.timeInterv = new StabilityAdvice(s).suggestedTimeInterv();
        assertTrue(new StabilityAdvice(s).safe(), new StabilityAdvice(s).warnings.toString());
        assertEquals(1.0, run(s).frozenShare());
    }

    @Test
    void estimatesFollowTheGridAndTheLiquid() {
        // The coarsest grid grows with the Plateau-border area and the square of the height.
        int base = new StabilityAdvice(settings("")).minNumSpaceGathered;
        int wetter = new StabilityAdvice(settings("phiD=2e-9")).minNumSpaceGathered;
        int taller = new StabilityAdvice(settings("foamHeight=0.2")).minNumSpaceGathered;
        assertEquals(2.0, wetter / (double) base, 0.05);
        assertEquals(4.0, taller / (double) base, 0.1);
        // Without gravity nothing gathers, and a finer grid needs a shorter step.
        assertEquals(1, new StabilityAdvice(settings("gravity=0")).minNumSpaceGathered);
        assertTrue(new StabilityAdvice(settings("numSpace=300")).maxTimeIntervInitial
                < new StabilityAdvice(settings("")).maxTimeIntervInitial / 3.5);
    }

    /** The liquid the scheme conserves: every node a full cell, as the report counts it. */
    static double nodeSum(double[] liquid) {
        double sum = 0;
        for (double v : liquid) {
            sum += v;
        }
        return sum;
    }
}
