package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import foamfreeze.engine.Watch;
import foamfreeze.engine.WetLayer;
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
            double simulated = frozen && !Double.isNaN(end.frozenTime()) ? end.frozenTime() : end.simulatedTime();
            out.printf(Locale.ROOT, "  simulated time%s: %s s (%s)%n", when, seconds(simulated), Snapshot.duration(simulated));
            if (outcome.estimate() != null) {
                out.println("  " + outcome.estimate().line(request.settings().numSpace));
            }
            if (!broken) {
                foamfreeze.settings.NativeValues v = new foamfreeze.settings.NativeValues(request.settings());
                String peak = foamfreeze.engine.NativeApi.peak(v.real, v.whole, v.text);
                if (!peak.isEmpty()) {
                    out.println("  latent peak:    " + peak);
                }
            }
            if (!broken && end.fronts.met()) {
                out.printf(Locale.ROOT, "  frozen share:   100 %% (the fronts met %.2f cm below the top after %s s, %s)%n",
                        100 * end.fronts.metDepth, seconds(end.frozenTime()), Snapshot.duration(end.frozenTime()));
            } else if (!broken) {
                out.printf(Locale.ROOT, "  frozen share:   %.0f %% (fronts at %.2f cm and %.2f cm from the top, where the "
                        + "temperature crosses tempFreeze)%n", 100 * end.frozenShare(), 100 * end.frontTop, 100 * end.frontBottom);
            }
            double wall = outcome.wallSeconds();
            out.printf(Locale.ROOT, "  wall time:      %.2f s (%.0f iterations/s)%n", wall,
                    end.iteration / Math.max(wall, 1e-9));
            if (!broken) {
                liquid(out, end);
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
            out.printf(Locale.ROOT, "  pool:           %.6g mm of liquid below the foam%n", 1000 * end.poolDepth);
        }
        Watch w = end.watch;
        if (w.overfull()) {
            boolean since = !Double.isNaN(w.overfullTime) && w.overfullTime < w.wetMaxTime;
            out.println("  breakdown:      " + WetLayer.breakdown(w)
                    + (since ? " (above 1 from " + WetLayer.exact(w.overfullTime) + " on)" : ""));
        }
        if (!w.wet()) {
            out.printf(Locale.ROOT, "  over-wet layer: none (after every step the liquid fraction stayed at most wetLimit %s%s)%n",
                    NumberText.format(end.wetLimit), w.measured() ? String.format(Locale.ROOT,
                            "; largest %.3g at %.2f cm", w.wetMax, 100 * w.wetMaxDepth) : "");
        } else {
            out.printf(Locale.ROOT, "  over-wet layer: at most %.2f mm deep, %.2f mm at the end (liquid fraction above "
                    + "wetLimit %s from %s on; largest %.3g at %.2f cm after %s)%n", 1000 * end.wetLayerMax,
                    1000 * end.wetLayer, NumberText.format(end.wetLimit), WetLayer.exact(w.wetSince), w.wetMax,
                    100 * w.wetMaxDepth, WetLayer.exact(w.wetMaxTime));
            double cell = end.foamHeight / Math.max(end.liquidNow.length - 1, 1);
            if (!end.pool && w.wetMaxDepth > end.foamHeight - cell / 2) {
                out.println("  note:           the liquid collects in the bottom node of the closed column, whose liquid "
                        + "fraction grows as the grid is refined (it holds the drained liquid in one cell); "
                        + "bottom = pool with scheme = implicit lets it run into a pool");
            }
        }
        if (w.zigzag()) {
            out.println("  zig-zag:        " + WetLayer.zigzag(w));
        }
    }

    /** The liquid in the foam (and the pool), the integral with half end cells, all in one precision. */
    private static void liquid(PrintStream out, Snapshot end) {
        double start = 1000 * (end.watch.measured() ? end.watch.liquidStart : end.totalLiquid(end.liquidStart));
        double now = 1000 * (end.watch.measured() ? end.watch.liquid : end.totalLiquid(end.liquidNow));
        if (end.pool) {
            out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start; at the end %.6g mm in the foam + %.6g mm in "
                    + "the pool = %.6g mm (volume per unit cross-section)%n", start, now, 1000 * end.poolDepth,
                    now + 1000 * end.poolDepth);
        } else {
            out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start, %.6g mm at the end (volume per unit "
                    + "cross-section, the integral with half cells at the end nodes)%n", start, now);
            if (!end.settings.implicit() && Math.abs(now - start) > 1e-3 * start) {
                // The explicit scheme conserves the sum over whole cells at every node; what the
                // half-cell integral misses is the drained liquid in the bottom node's other half.
                double cells = 1000 * wholeCells(end.liquidNow, end.foamHeight);
                out.printf(Locale.ROOT, "                  (the explicit scheme conserves the sum over whole cells, "
                        + "%.6g mm, the report's total: no liquid is lost; the end nodes' cells reach half a "
                        + "cell beyond the column)%n", cells);
            }
        }
    }

    /** The sum over a whole cell at every node, the total the explicit scheme conserves. */
    private static double wholeCells(double[] liquid, double height) {
        double sum = 0;
        for (double v : liquid) {
            sum += v;
        }
        return sum * height / Math.max(liquid.length - 1, 1);
    }

    /** Seconds to a hundredth: "18374.59". */
    private static String seconds(double s) {
        return String.format(Locale.ROOT, "%.2f", s);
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
