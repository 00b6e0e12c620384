package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import java.io.PrintStream;
import java.util.Locale;

/** The runner's summary on stdout: how the run ended, its times, the frozen share, the liquid, the files. */
final class RunSummary {
    private RunSummary() {
    }

    static void print(PrintStream out, RunRequest request, RunExecution.Outcome outcome, boolean stopped) {
        Snapshot end = outcome.end();
        int iterations = end.iteration;
        long maxIter = request.settings().maxIter;
        String how;
        if (outcome.failed()) {
            how = "run ended by instability after " + iterations + " iterations";
        } else if (stopped) {
            how = "run stopped after " + iterations + " iterations";
        } else if (maxIter > 0 && iterations > maxIter) {
            how = "iteration limit reached after " + iterations + " iterations";
        } else {
            how = "column frozen after " + iterations + " iterations";
        }
        double wall = outcome.wallSeconds();
        boolean frozen = end.frozenShare() >= 1;
        out.println("foamfreeze: " + how);
        out.printf(Locale.ROOT, "  simulated time%s: %.0f s (%s)%n", frozen ? " to full freezing" : "",
                end.simulatedTime(), Snapshot.duration(end.simulatedTime()));
        out.printf(Locale.ROOT, "  frozen share:   %.0f %% (fronts at %.2f cm and %.2f cm from the top)%n",
                100 * end.frozenShare(), 100 * end.frontTop, 100 * end.frontBottom);
        out.printf(Locale.ROOT, "  wall time:      %.2f s (%.0f iterations/s)%n", wall, iterations / Math.max(wall, 1e-9));
        out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start, %.6g mm at the end (volume per unit cross-section)%n",
                1000 * end.totalLiquid(end.liquidStart), 1000 * end.totalLiquid(end.liquidNow));
        out.println("  report:         " + request.report());
        out.println("  plots:          " + request.plot());
        out.flush();
    }
}
