package foamfreeze.cli;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunRecord;
import foamfreeze.results.RunResults;
import foamfreeze.settings.StabilityAdvice;
import java.io.IOException;
import java.io.PrintStream;
import java.time.Instant;

/**
 * One run of the runner: the simulation with its progress line on stderr, the failure if any,
 * the files beside the report and the PNG of the final state. A refused run writes nothing.
 */
final class RunExecution {
    /**
     * How the run went: the exit status, whether it failed and whether that was an unstable
     * step, its last state, its wall time, and what went wrong (null when nothing did).
     */
    record Outcome(int status, boolean failed, boolean unstable, Snapshot end, double wallSeconds, String message) {
        /** True when the library refused to start: nothing was written, no summary follows. */
        boolean refused() {
            return status == ExitStatus.INVALID;
        }
    }

    private final RunRequest request;
    private final PrintStream err;
    private final ProgressLine line;
    private final Simulation simulation;
    private volatile boolean stopped;

    RunExecution(RunRequest request, PrintStream err, boolean terminal) {
        this.request = request;
        this.err = err;
        line = new ProgressLine(err, terminal);
        simulation = new Simulation(request.settings(), line, new Simulation.NoDisplay());
        simulation.onWetLimit(text -> line.note("foamfreeze: warning: " + text));
        line.watch(simulation::snapshot);
        RunResults.prepare(simulation, request.files());
    }

    ProgressLine progress() {
        return line;
    }

    /** Ends the run after its current iteration; the report still gets the final snapshot. */
    void stop() {
        stopped = true;
        simulation.stop();
    }

    /** Runs to the end, prints a failure, writes the plots unless the run was refused. */
    Outcome execute() {
        Instant started = Instant.now();
        long start = System.nanoTime();
        String failure = null;
        boolean unstable = false;
        int status = ExitStatus.OK;
        try {
            simulation.run();
        } catch (IllegalArgumentException e) {
            failure = "the run was refused: " + e.getMessage();
            status = ExitStatus.INVALID;
        } catch (ArithmeticException e) {
            failure = "the run failed: " + e.getMessage() + new StabilityAdvice(request.settings()).failureAdvice();
            unstable = true;
            status = ExitStatus.FAILED;
        } catch (IOException | RuntimeException e) {
            failure = "the run failed: " + e;
            status = ExitStatus.FAILED;
        }
        double wall = (System.nanoTime() - start) / 1e9;
        line.finish();
        if (failure != null) {
            err.println("foamfreeze: " + failure);
            if (status == ExitStatus.INVALID) {
                return new Outcome(status, true, false, simulation.snapshot(), wall, failure);
            }
        }
        String message = failure;
        String how = RunSummary.how(simulation.snapshot(), request.settings().maxIter, failure != null, stopped);
        if (simulation.refreshedOnce()) {
            try {
                RunResults.finish(simulation, request.files(),
                        new RunRecord.Facts(started, wall, how, failure, request.commandLine()));
            } catch (IOException | RuntimeException e) {
                String record = "cannot write the run record " + request.files().record() + ": " + e.getMessage();
                err.println("foamfreeze: " + record);
                message = message == null ? record : message + "; " + record;
                status = ExitStatus.FAILED;
            }
        }
        Snapshot end = simulation.snapshot();
        try {
            ProfileCharts.writePng(end, PlotOptions.DEFAULT, request.files().plot());
        } catch (IOException | RuntimeException e) {
            String plots = "cannot write the plots " + request.files().plot() + ": " + e.getMessage();
            err.println("foamfreeze: " + plots);
            message = message == null ? plots : message + "; " + plots;
            status = ExitStatus.FAILED;
        }
        return new Outcome(status, failure != null, unstable, end, wall, message);
    }
}
