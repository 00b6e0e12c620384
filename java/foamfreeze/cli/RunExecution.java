package foamfreeze.cli;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.plot.ProfileCharts;
import java.io.IOException;
import java.io.PrintStream;

/**
 * One run of the runner: the simulation with its progress line on stderr, the failure if any,
 * and the PNG of the final profiles. A refused run writes nothing.
 */
final class RunExecution {
    /** How the run went: the exit status, whether it failed, its last state and wall time. */
    record Outcome(int status, boolean failed, Snapshot end, double wallSeconds) {
        /** True when the library refused to start: nothing was written, no summary follows. */
        boolean refused() {
            return status == ExitStatus.INVALID;
        }
    }

    private final RunRequest request;
    private final PrintStream err;
    private final ProgressLine line;
    private final Simulation simulation;

    RunExecution(RunRequest request, PrintStream err, boolean terminal) {
        this.request = request;
        this.err = err;
        line = new ProgressLine(err, terminal);
        simulation = new Simulation(request.settings(), line, new Simulation.NoDisplay());
        line.watch(simulation::snapshot);
    }

    ProgressLine progress() {
        return line;
    }

    /** Ends the run after its current iteration; the report still gets the final snapshot. */
    void stop() {
        simulation.stop();
    }

    /** Runs to the end, prints a failure, writes the plots unless the run was refused. */
    Outcome execute() {
        long start = System.nanoTime();
        String failure = null;
        int status = ExitStatus.OK;
        try {
            simulation.run();
        } catch (IllegalArgumentException e) {
            failure = "the run was refused: " + e.getMessage();
            status = ExitStatus.INVALID;
        } catch (ArithmeticException e) {
            failure = "the run failed: " + e.getMessage();
            status = ExitStatus.FAILED;
        } catch (IOException | RuntimeException e) {
            failure = "the run failed: " + e;
            status = ExitStatus.FAILED;
        }
        double wall = (System.nanoTime() - start) / 1e9;
        line.finish();
        Snapshot end = simulation.snapshot();
        if (failure != null) {
            err.println("foamfreeze: " + failure);
            if (status == ExitStatus.INVALID) {
                return new Outcome(status, true, end, wall);
            }
        }
        try {
            ProfileCharts.writePng(end, request.plot());
        } catch (IOException | RuntimeException e) {
            err.println("foamfreeze: cannot write the plots " + request.plot() + ": " + e.getMessage());
            status = ExitStatus.FAILED;
        }
        return new Outcome(status, failure != null, end, wall);
    }
}
