package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import foamfreeze.results.RunFiles;
import foamfreeze.settings.NumberText;
import java.io.PrintStream;
import java.util.Locale;

/**
 * The runner's summary on stdout: how the run ended, its times, the frozen share, the liquid, the
 * scheme and its pool, the over-wet layer, the files.
 */
final class RunSummary {
    private RunSummary() {
    }

    /** How a run ended, in a few words: "column frozen after 1234 iterations". */
    static String how(Snapshot end, long maxIter, boolean failed, boolean stopped) {
        int iterations = end.iteration;
        if (failed && end.implicit) {
            return "run ended: the implicit solver gave up after " + iterations + " iterations";
        } else if (failed) {
            return "run ended by instability after " + iterations + " iterations";
        } else if (stopped) {
            return "run stopped after " + iterations + " iterations";
        } else if (maxIter > 0 && iterations > maxIter) {
            return "iteration limit reached after " + iterations + " iterations";
        }
        return "column frozen after " + iterations + " iterations";
    }

    static void print(PrintStream out, RunRequest request, RunExecution.Outcome outcome, boolean stopped) {
        Snapshot end = outcome.end();
        int iterations = end.iteration;
        String how = how(end, request.settings().maxIter, outcome.failed(), stopped);
        double wall = outcome.wallSeconds();
        boolean frozen = end.frozenShare() >= 1;
        out.println("foamfreeze: " + how);
        out.printf(Locale.ROOT, "  simulated time%s: %.0f s (%s)%n", frozen ? " to full freezing" : "",
                end.simulatedTime(), Snapshot.duration(end.simulatedTime()));
        if (end.fronts.met()) {
            out.printf(Locale.ROOT, "  frozen share:   100 %% (the fronts met %.2f cm below the top after %.0f s, %s)%n",
                    100 * end.fronts.metDepth, end.fronts.metTime, Snapshot.duration(end.fronts.metTime));
        } else {
            out.printf(Locale.ROOT, "  frozen share:   %.0f %% (fronts at %.2f cm and %.2f cm from the top)%n",
                    100 * end.frozenShare(), 100 * end.frontTop, 100 * end.frontBottom);
        }
        out.printf(Locale.ROOT, "  wall time:      %.2f s (%.0f iterations/s)%n", wall, iterations / Math.max(wall, 1e-9));
        out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start, %.6g mm at the end (volume per unit cross-section)%n",
                1000 * end.totalLiquid(end.liquidStart), 1000 * end.totalLiquid(end.liquidNow));
        if (end.implicit) {
            out.printf(Locale.ROOT, "  scheme:         implicit, relTol %s, bottom %s, %d solver steps%n",
                    NumberText.format(request.settings().relTol), request.settings().bottom, end.solverSteps);
        }
        if (end.pool) {
            out.printf(Locale.ROOT, "  pool:           %.2f mm of liquid below the foam%n", 1000 * end.poolDepth);
        }
        if (Double.isNaN(end.wetSince)) {
            out.printf(Locale.ROOT, "  over-wet layer: none (the liquid fraction stayed at most wetLimit %s)%n",
                    NumberText.format(end.wetLimit));
        } else {
            out.printf(Locale.ROOT, "  over-wet layer: at most %.2f mm deep, %.2f mm at the end (liquid fraction above "
                    + "wetLimit %s from %s on)%n", 1000 * end.wetLayerMax, 1000 * end.wetLayer,
                    NumberText.format(end.wetLimit), Snapshot.duration(end.wetSince));
        }
        RunFiles files = request.files();
        out.println("  report:         " + files.report());
        out.println("  profiles:       " + files.profiles());
        out.println("  fronts:         " + files.fronts());
        out.println("  run record:     " + files.record());
        out.println("  plots:          " + files.plot());
        out.flush();
    }
}
