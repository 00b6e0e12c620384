package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import java.io.IOException;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.locks.LockSupport;
import java.util.function.Consumer;

/**
 * One run of the native simulation through {@link NativeRun}. {@link #run} blocks the calling
 * thread until the run ends; any other thread may {@link #stop}, {@link #pause} or take a
 * {@link #snapshot} meanwhile. Every frame of the library becomes one immutable {@link Snapshot}
 * (all panels of one instant), published before the two refresh actions are called on the run's
 * thread. The model knows nothing of windows: a refresh is any {@link Runnable}.
 */
public final class Simulation {
    public final FoamSettings settings;
    private final Runnable firstRefresh;
    private final Runnable secondRefresh;
    private final int nodes;
    private final double[] heightAxis;
    private final FrontHistory.Recorder recorder = new FrontHistory.Recorder();
    final WetLayer wetLayer;
    private Path profiles;
    private Path frontsTable;
    /** The frame of the latest refresh: every panel and line draws this one immutable copy. */
    private volatile Snapshot published;
    /**
     * The start's and the latest refresh's profiles, as the display's "Start" and "Now": written
     * on the run's thread, never changed once handed over.
     */
    private volatile double[] liquidStart;
    private volatile double[] tempStart;
    private volatile double[] liquidNow;
    private volatile double[] tempNow;
    private volatile Watch watch = Watch.NONE;
    private volatile NativeRun.Result result;
    private volatile boolean started;
    private volatile boolean finished;
    private volatile boolean stopRequested;
    private volatile boolean held;
    private volatile int refreshes;

    /** A refresh that draws nothing, for runs without a display (also a panel for CallCalc). */
    public static final class NoDisplay implements Runnable {
        @Override
        public void run() {
        }

        public void repaint() {
        }
    }

    /** Prepares a run of a copy of {@code settings}, so later edits do not reach it. */
    public Simulation(FoamSettings settings, Runnable firstRefresh, Runnable secondRefresh) {
        this.settings = settings.copy();
        this.firstRefresh = firstRefresh;
        this.secondRefresh = secondRefresh;
        long size = (long) Math.max(this.settings.numSpace, 1) + 1;
        if (size > Integer.MAX_VALUE - 8) {
            throw new IllegalArgumentException("\"numSpace\" is " + this.settings.numSpace
                    + "; the display arrays cannot hold " + size + " nodes");
        }
        nodes = (int) size;
        heightAxis = new double[nodes];
        for (int i = 0; i < nodes; i++) {
            heightAxis[i] = i * this.settings.foamHeight / (nodes - 1);
        }
        // NaN never enters the plot limits, so the first refresh is not pulled toward zero.
        liquidStart = new double[nodes];
        tempStart = new double[nodes];
        liquidNow = nan(nodes);
        tempNow = nan(nodes);
        wetLayer = new WetLayer(this.settings.wetLimit, this.settings.pool(), this.settings.foamHeight / (nodes - 1));
    }

    private static double[] nan(int n) {
        double[] a = new double[n];
        Arrays.fill(a, Double.NaN);
        return a;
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
        profiles = profilesFile == null ? null : Path.of(profilesFile);
        frontsTable = frontsFile == null ? null : Path.of(frontsFile);
    }

    /**
     * Runs the simulation on this thread into the settings' "fileName".
     *
     * @throws IOException when the report or a table cannot be opened or written
     * @throws IllegalArgumentException when the settings cannot run (nothing is written)
     * @throws ArithmeticException when the explicit step became unstable or the implicit solver gave up
     */
    public void run() throws IOException {
        if (settings.fileName == null) {
            throw new IllegalArgumentException("\"fileName\" is null; it must name the report file");
        }
        started = true;
        try {
            NativeRun.Result r = NativeRun.run(settings, Path.of(settings.fileName), profiles, frontsTable, new Heard());
            result = r;
            watch = r.watch();
            wetLayer.update(watch);
            if (r.end() == RunEnd.FAILED) {
                throw new ArithmeticException(r.message());
            }
        } finally {
            finished = true;
        }
    }

    /** How the run ended, as the engine says it; null before its end or for a run that did not start. */
    public NativeRun.Result result() {
        return result;
    }

    /** Ends the run after the current iteration; its report still gets the final snapshot. */
    public void stop() {
        stopRequested = true;
        held = false;
    }

    /** Holds the run after the current iteration (true) or lets it go on (false). */
    public void pause(boolean hold) {
        held = hold && !stopRequested;
    }

    public boolean paused() {
        return held;
    }

    public boolean finished() {
        return finished;
    }

    /** True once the library has refreshed the display: the run started and wrote its files. */
    public boolean refreshedOnce() {
        return refreshes > 0;
    }

    /** The fronts at every saved instant so far, with the meeting point once it is known. */
    public FrontHistory fronts() {
        NativeRun.Result r = result;
        if (r != null && r.frozen()) {
            return recorder.history().withMeeting(r.frozenTime(), r.meetingDepth());
        }
        Watch w = watch;
        return w.frozen() ? recorder.history().withMeeting(w.frozenTime, w.frozenDepth) : recorder.history();
    }

    /**
     * The frame of the latest refresh (all its parts from that one refresh), or before the first
     * the start.
     */
    public Snapshot snapshot() {
        Snapshot frame = published;
        if (frame != null) {
            return frame.at(started, finished, endOf());
        }
        return new Snapshot(settings, heightAxis, liquidStart, nan(nodes), liquidNow, tempStart, nan(nodes), tempNow,
                new double[2], new double[2], new double[] {0, 0, 0}, fronts(), started, finished, Watch.NONE, 0, 0,
                endOf());
    }

    private RunEnd endOf() {
        NativeRun.Result r = result;
        return !finished ? RunEnd.NONE : r == null ? RunEnd.NONE : r.end();
    }

    /** The run as the library tells it, on the run's thread. */
    private final class Heard implements RunListener {
        @Override
        public boolean keepGoing() {
            return !stopRequested;
        }

        /** A held run looks about every millisecond: it costs nothing while it waits. */
        @Override
        public void hold() {
            while (held && !stopRequested) {
                LockSupport.parkNanos(1_000_000);
            }
        }

        @Override
        public void warned(RunListener.Warning kind, Watch w) {
            wetLayer.warn(kind, w);
        }

        @Override
        public void instant(double time, int iteration, double upper, double lower) {
            recorder.add(time, upper, lower);
        }

        private boolean startTaken;

        @Override
        public void frame(Frame f) {
            if (!startTaken) { // the start: the display's "Start" profiles, no refresh
                startTaken = true;
                liquidStart = f.liquid();
                tempStart = f.temperature();
                return;
            }
            double[] liquidPrev = liquidNow;
            double[] tempPrev = tempNow;
            liquidNow = f.liquid();
            tempNow = f.temperature();
            watch = f.watch;
            wetLayer.update(f.watch);
            published = new Snapshot(settings, heightAxis, liquidStart, liquidPrev, liquidNow, tempStart, tempPrev,
                    tempNow, f.liquidRange(), f.tempRange(), new double[] {f.frontTop, f.frontBottom, f.iteration},
                    fronts(), true, false, f.watch, f.poolDepth, f.solverSteps, RunEnd.NONE);
            refreshes++;
            firstRefresh.run();
            secondRefresh.run();
        }
    }
}
