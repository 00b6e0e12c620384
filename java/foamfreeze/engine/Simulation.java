package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import java.io.IOException;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.util.Arrays;
import java.util.function.Consumer;

/**
 * One run of the native simulation with its display arrays. {@link #run} blocks the calling
 * thread until the run ends; any other thread may {@link #stop}, {@link #pause} or take a
 * {@link #snapshot} meanwhile. The model knows nothing of windows: the panels are any objects
 * with a public {@code repaint()}. Each refresh also follows the {@link WetLayer}.
 */
public final class Simulation {
    public final FoamSettings settings;
    private final Object firstPanel;
    private final Object secondPanel;
    final double[] liquidStart;
    final double[] liquidPrev;
    final double[] liquidNow;
    final double[] tempStart;
    final double[] tempPrev;
    final double[] tempNow;
    final double[] heightAxis;
    final double[] liquidRange = new double[2];
    final double[] tempRange = new double[2];
    final double[] frontInfo = new double[3];
    private final FrontHistory.Recorder recorder = new FrontHistory.Recorder();
    final WetLayer wetLayer;
    private volatile FrontHistory meeting;
    /** The frame of the latest refresh: every panel and line draws this one immutable copy. */
    private volatile Snapshot published;
    private volatile Watch watch = Watch.NONE;
    private volatile boolean started;
    private volatile boolean finished;
    private volatile int refreshes;

    /** A panel that ignores repaints, for runs without a display. */
    public static final class NoDisplay {
        public void repaint() {
        }
    }

    /** Prepares a run of a copy of {@code settings}, so later edits do not reach it. */
    public Simulation(FoamSettings settings, Object firstPanel, Object secondPanel) {
        this.settings = settings.copy();
        this.firstPanel = new Refreshes(firstPanel);
        this.secondPanel = secondPanel;
        long size = (long) Math.max(this.settings.numSpace, 1) + 1;
        if (size > Integer.MAX_VALUE - 8) {
            throw new IllegalArgumentException("\"numSpace\" is " + this.settings.numSpace
                    + "; the display arrays cannot hold " + size + " nodes");
        }
        int nodes = (int) size;
        liquidStart = new double[nodes];
        liquidPrev = new double[nodes];
        liquidNow = new double[nodes];
        tempStart = new double[nodes];
        tempPrev = new double[nodes];
        tempNow = new double[nodes];
        heightAxis = new double[nodes];
        // NaN never enters the plot limits, so the first refresh is not pulled toward zero.
        Arrays.fill(liquidNow, Double.NaN);
        Arrays.fill(tempNow, Double.NaN);
        for (int i = 0; i < nodes; i++) {
            heightAxis[i] = i * this.settings.foamHeight / (nodes - 1);
        }
        wetLayer = new WetLayer(this.settings.wetLimit, this.settings.pool(), this.settings.foamHeight / (nodes - 1));
    }

    /**
     * Called on the run's thread with each warning of the watch, once each: the liquid fraction
     * passing "wetLimit", more liquid than volume, the odd-even zig-zag.
     */
    public void onWetLimit(Consumer<String> action) {
        wetLayer.onPassed(action);
    }

    /** What the library's watch measured at the latest refresh. */
    public Watch watch() {
        return watch;
    }

    /**
     * Has the library write the full-precision tables beside the report: every saved profile
     * and the fronts. Null leaves a table out.
     */
    public void writeTables(String profilesFile, String frontsFile) {
        settings.profilesFile = profilesFile;
        settings.frontsFile = frontsFile;
    }

    /** Runs the simulation on this thread; the exceptions are those of {@link NativeCalc#cppCalc}. */
    public void run() throws IOException {
        started = true;
        try {
            NativeCalc.cppCalc(settings, firstPanel, secondPanel, liquidStart, liquidPrev, liquidNow,
                    tempStart, tempPrev, tempNow, heightAxis, liquidRange, tempRange, frontInfo);
        } finally {
            finished = true;
        }
    }

    /** Ends the run after the current iteration; its report still gets the final snapshot. */
    public void stop() {
        settings.threadStop = false;
        settings.threadPause = true;
    }

    /** Holds the run after the current iteration (true) or lets it go on (false). */
    public void pause(boolean hold) {
        settings.threadPause = !hold;
    }

    public boolean paused() {
        return !settings.threadPause;
    }

    public boolean finished() {
        return finished;
    }

    /** True once the library has refreshed the display: the run started and wrote its files. */
    public boolean refreshedOnce() {
        return refreshes > 0;
    }

    /** The fronts at every refresh so far, with the meeting point once it is known. */
    public FrontHistory fronts() {
        FrontHistory known = meeting;
        if (known != null) {
            return known;
        }
        Watch w = watch;
        return w.frozen() ? recorder.history().withMeeting(w.frozenTime, w.frozenDepth) : recorder.history();
    }

    /** Records when and where the fronts met, as the fronts table of the finished run gives it. */
    public void frontsMet(double when, double depth) {
        meeting = recorder.history().withMeeting(when, depth);
    }

    /**
     * The frame of the latest refresh (all its parts from that one refresh), or before the first
     * a copy of the start.
     */
    public Snapshot snapshot() {
        Snapshot frame = published;
        return frame != null ? frame.at(started, finished) : new Snapshot(this, started, finished);
    }

    /**
     * The first panel as the library sees it: each refresh records the fronts and follows the
     * wet layer, from what the library has just written and leaves alone until the next
     * refresh, then passes the request on.
     */
    public final class Refreshes {
        /**
         * The library's saved instants since the last refresh, four numbers each: time s, upper
         * and lower front depth m, iteration.
         */
        public void instants(double[] rows) {
            for (int k = 0; k + 3 < rows.length; k += 4) {
                recorder.add(rows[k], rows[k + 1], rows[k + 2]);
            }
        }

        private final Object panel;
        private final MethodHandle repaint;

        Refreshes(Object panel) {
            this.panel = panel;
            try {
                repaint = MethodHandles.publicLookup().findVirtual(panel.getClass(), "repaint",
                        MethodType.methodType(void.class));
            } catch (NoSuchMethodException | IllegalAccessException e) {
                throw new IllegalArgumentException("the panel " + panel.getClass().getName()
                        + " has no public repaint()", e);
            }
        }

        public void repaint() {
            refreshes++;
            watch = new Watch(settings.runWatch);
            wetLayer.update(watch);
            published = new Snapshot(Simulation.this, true, false);
            try {
                repaint.invoke(panel);
            } catch (RuntimeException | Error e) {
                throw e;
            } catch (Throwable e) {
                throw new IllegalStateException("repaint() of " + panel.getClass().getName() + " threw " + e, e);
            }
        }
    }
}
