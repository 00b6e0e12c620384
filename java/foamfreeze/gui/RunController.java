package foamfreeze.gui;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.util.function.Consumer;
import javax.swing.SwingUtilities;

/**
 * Runs one simulation at a time on a worker thread for the window, and tells the window on the
 * event thread when it ends. Stop clears "threadStop" and joins the worker.
 */
public final class RunController {
    private final PlotPanel liquid;
    private final PlotPanel temperature;
    private final Runnable onEnd;
    private final Consumer<Throwable> onError;
    private volatile Simulation simulation;
    private volatile Thread worker;
    private volatile long startNanos;
    private volatile long endNanos;

    public RunController(PlotPanel liquid, PlotPanel temperature, Runnable onEnd, Consumer<Throwable> onError) {
        this.liquid = liquid;
        this.temperature = temperature;
        this.onEnd = onEnd;
        this.onError = onError;
    }

    /** Starts a run of the settings; ignored while one is running. */
    public void start(FoamSettings settings) {
        if (running()) {
            return;
        }
        Simulation sim = new Simulation(settings, liquid, temperature);
        simulation = sim;
        liquid.watch(sim::snapshot);
        temperature.watch(sim::snapshot);
        startNanos = System.nanoTime();
        endNanos = 0;
        Thread t = new Thread(() -> {
            Throwable failure = null;
            try {
                sim.run();
            } catch (Exception | Error e) {
                failure = e;
            }
            endNanos = System.nanoTime();
            Throwable f = failure;
            SwingUtilities.invokeLater(() -> {
                if (f != null) {
                    onError.accept(f);
                }
                onEnd.run();
            });
        }, "foamfreeze-run");
        t.setDaemon(true);
        worker = t;
        t.start();
    }

    /** Holds or releases the running simulation. */
    public void pause(boolean hold) {
        Simulation s = simulation;
        if (s != null) {
            s.pause(hold);
        }
    }

    /** Ends the run after its current iteration and waits for it. */
    public void stop() {
        Simulation s = simulation;
        Thread t = worker;
        if (s == null || t == null) {
            return;
        }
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

    /** The latest state of the current (or last) run, or null before the first. */
    public Snapshot snapshot() {
        Simulation s = simulation;
        return s == null ? null : s.snapshot();
    }

    /** Iterations per second since the start, at the snapshot's iteration. */
    public double rate(Snapshot s) {
        long end = endNanos;
        double seconds = ((end != 0 ? end : System.nanoTime()) - startNanos) / 1e9;
        return s.iteration / Math.max(seconds, 1e-9);
    }
}
