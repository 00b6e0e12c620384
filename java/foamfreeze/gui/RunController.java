package foamfreeze.gui;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.results.RunFiles;
import foamfreeze.results.RunRecord;
import foamfreeze.results.RunResults;
import foamfreeze.settings.FoamSettings;
import java.io.IOException;
import java.nio.file.Path;
import java.time.Instant;
import java.util.function.Consumer;
import javax.swing.SwingUtilities;

/**
 * Runs one simulation at a time on a worker thread for the window, with the same files beside
 * the report as the runner writes, and tells the window on the event thread when it ends. Stop
 * clears "threadStop" and joins the worker. The plots keep showing the previous run until the new
 * one has something to show, so a run the library refuses leaves them as they were; time spent
 * paused does not count in the iterations per second.
 */
public final class RunController {
    private final PlotPanel liquid;
    private final PlotPanel temperature;
    private final PlotPanel fronts;
    private final Runnable onEnd;
    private final Consumer<Throwable> onError;
    private volatile Consumer<String> onWetLimit = text -> { };
    private volatile Simulation simulation;
    /** The run the plots show: the latest one that got to show anything. */
    private volatile Simulation shown;
    private volatile Thread worker;
    private volatile long startNanos;
    private volatile long endNanos;
    private volatile long pausedNanos;
    private volatile long pauseStartNanos;
    private volatile boolean stopRequested;
    private volatile boolean refused;

    public RunController(PlotPanel liquid, PlotPanel temperature, PlotPanel fronts, Runnable onEnd,
            Consumer<Throwable> onError) {
        this.liquid = liquid;
        this.temperature = temperature;
        this.fronts = fronts;
        this.onEnd = onEnd;
        this.onError = onError;
    }

    /** Starts a run of the settings; ignored while one is running. */
    public void start(FoamSettings settings) {
        if (running()) {
            return;
        }
        Simulation sim = new Simulation(settings, liquid, temperature);
        RunFiles files = RunFiles.of(Path.of(settings.fileName), null);
        RunResults.prepare(sim, files);
        Consumer<String> wet = onWetLimit;
        sim.onWetLimit(text -> SwingUtilities.invokeLater(() -> wet.accept(text)));
        simulation = sim;
        stopRequested = false;
        refused = false;
        startNanos = System.nanoTime();
        endNanos = 0;
        pausedNanos = 0;
        pauseStartNanos = 0;
        Thread t = new Thread(() -> {
            Instant started = Instant.now();
            Throwable failure = null;
            try {
                sim.run();
            } catch (Exception | Error e) {
                failure = e;
            }
            // The library refuses before the first iteration, and then wrote nothing.
            refused = (failure instanceof IllegalArgumentException || failure instanceof IOException)
                    && sim.snapshot().iteration == 0;
            endNanos = System.nanoTime();
            if (sim.refreshedOnce()) {
                failure = record(sim, files, started, failure);
            }
            fronts.repaint();
            Throwable f = failure;
            SwingUtilities.invokeLater(() -> {
                if (f != null) {
                    onError.accept(f);
                }
                onEnd.run();
                liquid.repaint();
                temperature.repaint();
            });
        }, "foamfreeze-run");
        t.setDaemon(true);
        worker = t;
        t.start();
    }

    /** Writes the run's record; returns the failure to show (the run's own comes first). */
    private Throwable record(Simulation sim, RunFiles files, Instant started, Throwable failure) {
        foamfreeze.engine.Snapshot end = sim.snapshot();
        String outcome = (failure != null ? foamfreeze.engine.RunEnd.FAILED : end.end).words(end.iteration, sim.settings);
        String message = failure == null ? null : failure.getMessage() != null ? failure.getMessage() : failure.toString();
        try {
            RunResults.finish(sim, files, new RunRecord.Facts(started, (endNanos - startNanos) / 1e9,
                    outcome, message, "java -jar foamfreeze.jar gui"));
            return failure;
        } catch (IOException | RuntimeException e) {
            return failure != null ? failure : e;
        }
    }

    /** Called on the event thread, once a run, when its liquid fraction first passes "wetLimit". */
    public void onWetLimit(Consumer<String> action) {
        onWetLimit = action;
    }

    /** The settings of the current (or last) run, or null before the first. */
    public FoamSettings settings() {
        Simulation s = simulation;
        return s == null ? null : s.settings;
    }

    /** Holds or releases the running simulation. */
    public void pause(boolean hold) {
        Simulation s = simulation;
        if (s == null) {
            return;
        }
        long now = System.nanoTime();
        if (hold && pauseStartNanos == 0) {
            pauseStartNanos = now;
        } else if (!hold && pauseStartNanos != 0) {
            pausedNanos += now - pauseStartNanos;
            pauseStartNanos = 0;
        }
        s.pause(hold);
    }

    /** Ends the run after its current iteration and waits for it. */
    public void stop() {
        Simulation s = simulation;
        Thread t = worker;
        if (s == null || t == null) {
            return;
        }
        if (t.isAlive()) {
            stopRequested = true;
        }
        pause(false);
        s.stop();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public boolean running() {
        Thread t = worker;
        return t != null && t.isAlive();
    }

    public boolean paused() {
        Simulation s = simulation;
        return s != null && s.paused() && running();
    }

    /** True when the last run was ended by Stop. */
    public boolean stopped() {
        return stopRequested;
    }

    /** True when the library refused the last run: it wrote nothing, and the plots kept the run before. */
    public boolean refused() {
        return refused && !running();
    }

    /** The latest state of the current (or last) run, or null before the first. */
    public Snapshot snapshot() {
        Simulation s = simulation;
        return s == null ? null : s.snapshot();
    }

    /**
     * What the plots show: the current run once it has refreshed or ended unrefused, otherwise
     * the run before it; null before the first run.
     */
    public Snapshot frame() {
        Simulation s = simulation;
        if (s != null) {
            Snapshot now = s.snapshot();
            if (now.iteration > 0 || (!running() && worker != null && !refused && s.finished())) {
                shown = s;
                return now;
            }
        }
        Simulation before = shown;
        return before == null ? null : before.snapshot();
    }

    /** Iterations per second since the start, at the snapshot's iteration, not counting pauses. */
    public double rate(Snapshot s) {
        long end = endNanos;
        long now = end != 0 ? end : System.nanoTime();
        long paused = pausedNanos + (pauseStartNanos != 0 && end == 0 ? now - pauseStartNanos : 0);
        double seconds = (now - startNanos - paused) / 1e9;
        return s.iteration / Math.max(seconds, 1e-9);
    }
}
