package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NumberText;
import java.io.PrintStream;
import java.util.Locale;

/**
 * The runner's summary on stdout: how the run ended, its times, the frozen share, the liquid, and
 * the files it wrote. A failed run shows its state at the failure and never claims freezing.
 */
final class RunSummary {
    private RunSummary() {
    }

    static void print(PrintStream out, RunRequest request, RunExecution.Outcome outcome, boolean stopped) {
        Snapshot end = outcome.end();
        out.println("foamfreeze: " + ending(request.settings(), outcome.failure(), outcome.cause(), end, stopped));
        if (outcome.started()) {
            if (outcome.failed()) {
                out.println("  cause:          " + outcome.cause());
            }
            boolean broken = outcome.failure() == RunExecution.Failure.UNSTABLE;
            boolean frozen = !outcome.failed() && end.iteration > 0 && end.end == foamfreeze.engine.RunEnd.FROZEN;
            String when = outcome.failed() ? " at the failure" : frozen ? " to full freezing" : "";
            out.printf(Locale.ROOT, "  simulated time%s: %.0f s (%s)%n", when, end.simulatedTime(),
                    Snapshot.duration(end.simulatedTime()));
            if (!broken && end.fronts.met()) {
                out.printf(Locale.ROOT, "  frozen share:   100 %% (the fronts met %.2f cm below the top after %.0f s, %s)%n",
                        100 * end.fronts.metDepth, end.fronts.metTime, Snapshot.duration(end.fronts.metTime));
            } else if (!broken) {
                out.printf(Locale.ROOT, "  frozen share:   %.0f %% (fronts at %.2f cm and %.2f cm from the top)%n",
                        100 * end.frozenShare(), 100 * end.frontTop, 100 * end.frontBottom);
            }
            double wall = outcome.wallSeconds();
            out.printf(Locale.ROOT, "  wall time:      %.2f s (%.0f iterations/s)%n", wall,
                    end.iteration / Math.max(wall, 1e-9));
            if (!broken) {
                out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start, %.6g mm at the end (volume per unit cross-section)%n",
                        1000 * end.totalLiquid(end.liquidStart), 1000 * end.totalLiquid(end.liquidNow));
            }
            scheme(out, request, end);
        }
        for (String w : outcome.written()) {
            out.println("  " + w);
        }
        if (outcome.written().isEmpty()) {
            out.println("  files:          none written; earlier files were left as they were");
        }
        for (String n : outcome.notes()) {
            out.println("  note:           " + n);
        }
        out.flush();
    }

    /** The scheme and its pool, and the over-wet layer. */
    private static void scheme(PrintStream out, RunRequest request, Snapshot end) {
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
    }

    /** One line on how the run ended, in the words of what happened ("column frozen after 1234 iterations"). */
    static String ending(FoamSettings s, RunExecution.Failure failure, String cause, Snapshot end, boolean stopped) {
        if (!end.started) {
            return "the run did not start: " + cause;
        }
        int n = end.iteration;
        switch (failure) {
            case UNSTABLE:
                return end.implicit ? "run failed at iteration " + n + ": the implicit solver gave up"
                        : "run failed at iteration " + n + ": the step became unstable";
            case OUTPUT:
                return "run failed after " + n + " iterations: its output could not be written";
            case OTHER:
                return "run failed after " + n + " iterations";
            default:
                break;
        }
        return end.end.words(n, s);
    }
}
