package foamfreeze.gui;

import foamfreeze.engine.Simulation;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.util.function.Consumer;
import javax.swing.SwingUtilities;

/**
 * Runs one simulation at a time on a worker thread for the window, through the run session (the
 * runner's lock, files and words), and tells the window on the event thread how it ended. Stop
 * asks the run to end and joins the worker. The plots keep showing the previous run until the new
 * one has something to show, so a refused run leaves them as they were; time spent paused does
 * not count in the iterations per second. A pace holds the run back to so many simulated seconds
 * per wall second, so that the fronts can be watched moving.
 */
public final class RunController {
    private final RunSession session;
    private final PlotPanel liquid;
    private final PlotPanel temperature;
    private final PlotPanel fronts;
    private final Consumer<SessionEnd> onEnd;
    private volatile Consumer<String> onWetLimit = text -> { };
    private volatile Simulation simulation;
    /** The settings the last run was started with, as the form gave them. */
    private volatile FoamSettings asked;
    private volatile Runnable stopRun = () -> { };
    /** The run the plots show: the latest one that got to show anything. */
    private volatile Simulation shown;
    private volatile Thread worker;
    private volatile SessionEnd last;
    private volatile long startNanos;
    private volatile long endNanos;
    private volatile long pausedNanos;
    private volatile long pauseStartNanos;
    private volatile boolean stopRequested;
    /** Simulated seconds per wall second; 0 or less: as fast as possible. */
    private volatile double pace;

    public RunController(RunSession session, PlotPanel liquid, PlotPanel temperature, PlotPanel fronts,
            Consumer<SessionEnd> onEnd) {
        this.session = session;
        this.liquid = liquid;
        this.temperature = temperature;
        this.fronts = fronts;
        this.onEnd = onEnd;
    }

    /** Starts a run of checked settings; ignored while one is running. */
    public void start(FoamSettings settings) {
        if (running()) {
            return;
        }
        FoamSettings s = settings.copy();
        asked = settings.copy();
        stopRequested = false;
        last = null;
        startNanos = System.nanoTime();
        endNanos = 0;
        pausedNanos = 0;
        pauseStartNanos = 0;
        Pacer pacer = new Pacer();
        Consumer<String> wet = onWetLimit;
        RunSession.View view = new RunSession.View() {
            @Override
            public Runnable firstPanel() {
                return pacer::repaint;
            }

            @Override
            public Runnable secondPanel() {
                return temperature::repaint;
            }

            @Override
            public void started(Simulation sim, Runnable stop) {
                simulation = sim;
                stopRun = stop;
                pacer.simulation = sim;
                if (stopRequested) {
                    stop.run();
                }
            }

            @Override
            public void warning(String text) {
                SwingUtilities.invokeLater(() -> wet.accept(text));
            }
        };
        Thread t = new Thread(() -> {
            SessionEnd end;
            try {
                end = session.run(s, view);
            } catch (RuntimeException | Error e) {
                // Whatever escapes the session still ends the run for the window, with its cause.
                String why = e.getMessage() != null ? e.getMessage() : e.toString();
                end = new SessionEnd(SessionEnd.Kind.FAILED, "the run failed", why, null, java.util.List.of(),
                        java.util.List.of());
            }
            SessionEnd ended = end;
            endNanos = System.nanoTime();
            last = ended;
            fronts.repaint();
            SwingUtilities.invokeLater(() -> {
                onEnd.accept(ended);
                liquid.repaint();
                temperature.repaint();
            });
        }, "foamfreeze-run");
        t.setDaemon(true);
        worker = t;
        t.start();
    }

    /**
     * The library's first panel: repaints the liquid plot, then holds the run until the wall
     * clock has caught up with the pace. It sleeps in short slices, so Stop and a change of the
     * pace take effect at once.
     */
    public final class Pacer {
        volatile Simulation simulation;
        private long wallNanos = System.nanoTime();
        private double simulated;

        public void repaint() {
            liquid.repaint();
            Simulation sim = simulation;
            if (sim == null || !(pace > 0)) {
                simulated = Double.NaN; // as fast as possible: a pace chosen later counts from then on
                return;
            }
            double now = sim.snapshot().simulatedTime();
            if (Double.isNaN(simulated)) {
                simulated = now;
                wallNanos = System.nanoTime();
                return;
            }
            double ahead = now - simulated;
            simulated = now;
            long target = wallNanos;
            while (!stopRequested) {
                double p = pace;
                target = p > 0 ? wallNanos + (long) (ahead / p * 1e9) : wallNanos;
                long wait = target - System.nanoTime();
                if (wait <= 0) {
                    break;
                }
                try {
                    Thread.sleep(Math.min(wait / 1_000_000 + 1, 50));
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    break;
                }
            }
            wallNanos = Math.max(System.nanoTime(), target);
        }
    }

    /** Simulated seconds per wall second for live runs; 0 for as fast as possible. Takes effect at once. */
    public void pace(double simulatedPerWallSecond) {
        pace = simulatedPerWallSecond;
    }

    public double pace() {
        return pace;
    }

    /** Called on the event thread, once a run, when its liquid fraction first passes "wetLimit". */
    public void onWetLimit(Consumer<String> action) {
        onWetLimit = action;
    }

    /** Forgets the runs before, so the plots show what comes next (new settings); ignored while one runs. */
    public void forget() {
        if (running()) {
            return;
        }
        simulation = null;
        asked = null;
        shown = null;
        worker = null;
        last = null;
    }

    /** The settings the current (or last) run was started with, or null before the first. */
    public FoamSettings settings() {
        FoamSettings s = asked;
        return s == null ? null : s.copy();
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
        Thread t = worker;
        if (t == null) {
            return;
        }
        if (t.isAlive()) {
            stopRequested = true;
        }
        pause(false);
        stopRun.run();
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

    /** How the last run ended; null while it runs and before the first. */
    public SessionEnd end() {
        return running() ? null : last;
    }

    /** True when the last run was refused: it wrote nothing, and the plots kept the run before. */
    public boolean refused() {
        SessionEnd e = end();
        return e != null && e.kind() == SessionEnd.Kind.REFUSED;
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
            if (now.iteration > 0 || (!running() && worker != null && !refused() && s.finished())) {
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
