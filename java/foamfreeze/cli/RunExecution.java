package foamfreeze.cli;

import foamfreeze.engine.ErrorEstimate;
import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunFiles;
import foamfreeze.results.RunRecord;
import foamfreeze.results.RunResults;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.StabilityAdvice;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;

/**
 * One run of the runner: the outputs opened, the simulation with its progress line on stderr,
 * the outputs kept or dropped by how it went (the report, the tables and the record beside it,
 * the PNG of the final state). A refused run writes nothing; a run whose report could not be
 * written keeps the earlier files.
 */
final class RunExecution {
    /** How the run went wrong, if it did. */
    enum Failure {
        NONE,
        /** The library refused the settings: nothing was written. */
        REFUSED,
        /** The step became unstable: the report ends with the state that showed it. */
        UNSTABLE,
        /** An output could not be written: the earlier files stay. */
        OUTPUT,
        /** Anything else (no memory, an error of the library). */
        OTHER
    }

    /**
     * How the run went: the exit status, what failed and why, its last state and wall time, the
     * files written and what else the summary must say about them.
     */
    record Outcome(int status, Failure failure, String cause, Snapshot end, double wallSeconds,
            List<String> written, List<String> notes, String words, ErrorEstimate estimate) {
        /** True when the run never started: nothing was written, no summary follows. */
        boolean refused() {
            return failure == Failure.REFUSED;
        }

        boolean failed() {
            return failure != Failure.NONE;
        }

        /** True when the step became unstable. */
        boolean unstable() {
            return failure == Failure.UNSTABLE;
        }

        /** True when the run got going: its end is a state of the run, not only its start. */
        boolean started() {
            return end.started;
        }

        /** What went wrong, failure first, then what the outputs met; null when nothing did. */
        String message() {
            List<String> parts = new ArrayList<>();
            if (failure == Failure.REFUSED) {
                parts.add(cause);
            } else if (failure != Failure.NONE) {
                parts.add("the run failed: " + cause);
            }
            parts.addAll(notes);
            return parts.isEmpty() ? null : String.join("; ", parts);
        }
    }

    /** The outputs committed with the report, as the summary lists them. */
    private static final String[][] BESIDE = {
        {RunRequest.PROFILES, "profiles:       "},
        {RunRequest.FRONTS, "fronts:         "},
        {RunRequest.RECORD, "run record:     "},
    };

    /** Where the run shows itself: the runner's progress line, or the window's plots. */
    interface Display {
        /** What each refresh of the run calls on the run's thread, once its frame is published. */
        Runnable firstPanel();

        Runnable secondPanel();

        /** A warning during the run, on the run's thread. */
        void warning(String text);

        /** The run is about to start; {@code stop} ends it as {@link RunExecution#stop} does. */
        void started(Simulation simulation, Runnable stop);
    }

    private final RunRequest request;
    private final PrintStream err;
    private final ProgressLine line;
    private final Display display;
    private volatile Simulation simulation;
    private volatile RunOutputs open;
    private volatile boolean stopped;
    private boolean plot = true;

    RunExecution(RunRequest request, PrintStream err, boolean terminal) {
        this.request = request;
        this.err = err;
        line = new ProgressLine(err, terminal);
        display = new Display() {
            @Override
            public Runnable firstPanel() {
                return line::repaint;
            }

            @Override
            public Runnable secondPanel() {
                return new Simulation.NoDisplay();
            }

            @Override
            public void warning(String text) {
                line.note("foamfreeze: warning: " + text);
            }

            @Override
            public void started(Simulation simulation, Runnable stop) {
                line.watch(simulation::snapshot);
            }
        };
    }

    /** A run shown elsewhere than on stderr (the window); failures still go to {@code err}. */
    RunExecution(RunRequest request, PrintStream err, Display display) {
        this.request = request;
        this.err = err;
        this.line = new ProgressLine(err, false);
        this.display = display;
    }

    /** Leaves the PNG out: a sweep that keeps no plots need not draw them. */
    void withoutPlot() {
        plot = false;
    }

        ProgressLine progress() {
        return line;
    }

    /** Ends the run after its current iteration; the report still gets the final snapshot. */
    void stop() {
        stopped = true;
        Simulation s = simulation;
        if (s != null) {
            s.stop();
        }
    }

    /**
     * Drops the temporary files and the lock of a run the program cannot wait for any longer
     * (called from another thread as the JVM ends): the earlier files stay as they were.
     */
    void abandon() {
        RunOutputs o = open;
        if (o != null) {
            o.close();
        }
    }

    /**
     * Runs to the end, prints a failure, keeps the outputs that are complete.
     *
     * @throws foamfreeze.settings.SettingsException when the outputs collide or another run
     *     holds the report (nothing was written)
     */
    Outcome execute() {
        List<String> written = new ArrayList<>();
        List<String> notes = new ArrayList<>();
        try (RunOutputs outputs = request.outputs()) {
            open = outputs;
            try {
                outputs.open();
            } catch (IOException e) {
                String cause = "cannot write the outputs: " + describe(e);
                err.println("foamfreeze: " + cause);
                return new Outcome(ExitStatus.FAILED, Failure.OUTPUT, cause, Snapshot.preview(request.settings()), 0,
                        written, notes, "the run did not start: " + cause, null);
            }
            FoamSettings settings = request.settings().copy();
            settings.fileName = outputs.temp(RunOutputs.REPORT).toString();
            Simulation sim = new Simulation(settings, display.firstPanel(), display.secondPanel());
            sim.onWetLimit(display::warning);
            sim.writeTables(outputs.temp(RunRequest.PROFILES).toString(), outputs.temp(RunRequest.FRONTS).toString());
            display.started(sim, this::stop);
            simulation = sim;
            if (stopped) {
                sim.stop();
            }

            Instant started = Instant.now();
            long start = System.nanoTime();
            Failure failure = Failure.NONE;
            String cause = null;
            try {
                sim.run();
            } catch (IllegalArgumentException e) {
                failure = Failure.REFUSED;
                cause = "the run was refused: " + outputs.withTargets(e.getMessage());
            } catch (ArithmeticException e) {
                failure = Failure.UNSTABLE;
                // The engine's result names the failure's cause as the advice finds it.
                cause = sim.result() != null ? sim.result().explained()
                        : new StabilityAdvice(request.settings()).explainFailure(e.getMessage());
            } catch (IOException e) {
                failure = Failure.OUTPUT;
                cause = outputs.withTargets(describe(e));
            } catch (RuntimeException | OutOfMemoryError e) {
                failure = Failure.OTHER;
                cause = e.toString();
            }
            double wall = (System.nanoTime() - start) / 1e9;
            line.finish();
            if (failure != Failure.NONE) {
                err.println("foamfreeze: " + (failure == Failure.REFUSED ? cause : "the run failed: " + cause));
            }
            int status = failure == Failure.NONE ? ExitStatus.OK
                    : failure == Failure.REFUSED ? ExitStatus.INVALID : ExitStatus.FAILED;
            String how = RunSummary.ending(request.settings(), failure, cause, sim.snapshot(), stopped);
            // The coarser runs without outputs, before the files are kept: the record and the
            // fronts table say the estimate too.
            ErrorEstimate estimate = failure == Failure.REFUSED ? null
                    : ErrorEstimate.after(request.settings(), sim.snapshot(), failure != Failure.NONE);
            if (failure == Failure.NONE || failure == Failure.UNSTABLE) {
                // The report is complete, up to the state that showed the failure: it and the
                // files beside it replace the earlier ones together.
                status = keep(outputs, sim, new RunRecord.Facts(started, wall, how, cause, request.commandLine()),
                        estimate, written, notes, status);
            }
            Snapshot end = sim.snapshot();
            if (plot && outputs.written(RunOutputs.REPORT)) {
                status = plots(outputs, end, failure == Failure.NONE ? null : how, written, notes, status);
            }
            return new Outcome(status, failure, cause, end, wall, written, notes, how, estimate);
        }
    }

    /** The record written, then the report and the files beside it committed; returns the status. */
    private int keep(RunOutputs outputs, Simulation sim, RunRecord.Facts facts, ErrorEstimate estimate,
            List<String> written, List<String> notes, int status) {
        RunFiles writing = new RunFiles(outputs.temp(RunOutputs.REPORT), outputs.temp(RunRequest.PROFILES),
                outputs.temp(RunRequest.FRONTS), outputs.temp(RunRequest.RECORD), outputs.temp(RunRequest.PLOTS));
        boolean recorded = true;
        try {
            RunResults.finish(sim, request.files(), writing, facts, estimate, request.choices());
        } catch (IOException | RuntimeException e) {
            recorded = false;
            String m = "cannot write the run record " + request.files().record() + ": " + describe(e);
            err.println("foamfreeze: " + m);
            notes.add(m);
            outputs.discard(RunRequest.RECORD);
            status = ExitStatus.FAILED;
        }
        try {
            outputs.commit(RunOutputs.REPORT);
            written.add("report:         " + outputs.target(RunOutputs.REPORT));
            for (String[] o : BESIDE) {
                if (!recorded && o[0].equals(RunRequest.RECORD)) {
                    continue;
                }
                outputs.commit(o[0]);
                written.add(o[1] + outputs.target(o[0]));
            }
        } catch (IOException e) {
            String m = "cannot keep the outputs beside " + outputs.target(RunOutputs.REPORT) + ": " + describe(e);
            err.println("foamfreeze: " + m);
            notes.add(m);
            status = ExitStatus.FAILED;
        }
        return status;
    }

    /** The PNG of the final state; when it cannot be drawn, an older one no longer fits the report. */
    private int plots(RunOutputs outputs, Snapshot end, String headline, List<String> written, List<String> notes,
            int status) {
        Path target = outputs.target(RunRequest.PLOTS);
        try {
            ProfileCharts.writePng(end, PlotOptions.DEFAULT, outputs.temp(RunRequest.PLOTS), headline);
            outputs.commit(RunRequest.PLOTS);
            written.add("plots:          " + target);
            return status;
        } catch (IOException | RuntimeException e) {
            String m = "cannot write the plots " + target + ": " + describe(e);
            err.println("foamfreeze: " + m);
            notes.add(m);
            outputs.discard(RunRequest.PLOTS);
            try {
                if (Files.isRegularFile(target) && Files.deleteIfExists(target)) {
                    notes.add("the older plots " + target + " were removed: they showed an earlier report");
                }
            } catch (IOException gone) {
                notes.add("the older plots " + target + " belong to an earlier report and could not be removed: "
                        + describe(gone));
            }
            return ExitStatus.FAILED;
        }
    }

    /** An I/O exception as the user needs it: what failed, and the system's reason. */
    static String describe(Exception e) {
        String m = e.getMessage();
        if (e instanceof java.nio.file.FileSystemException f) {
            return f.getFile() + ": " + (f.getReason() != null ? f.getReason() : e.getClass().getSimpleName());
        }
        return m != null ? m : e.toString();
    }
}
