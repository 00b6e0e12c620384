package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import java.io.IOException;
import java.util.Arrays;

/**
 * One run of the native simulation with its display arrays. {@link #run} blocks the calling
 * thread until the run ends; any other thread may {@link #stop}, {@link #pause} or take a
 * {@link #snapshot} meanwhile. The model knows nothing of windows: the panels are any objects
 * with a public {@code repaint()}.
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
    private volatile boolean started;
    private volatile boolean finished;

    /** A panel that ignores repaints, for runs without a display. */
    public static final class NoDisplay {
        public void repaint() {
        }
    }

    /** Prepares a run of a copy of {@code settings}, so later edits do not reach it. */
    public Simulation(FoamSettings settings, Object firstPanel, Object secondPanel) {
        this.settings = settings.copy();
        this.firstPanel = firstPanel;
        this.secondPanel = secondPanel;
        int nodes = Math.max(this.settings.numSpace, 1) + 1;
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

    /** A copy of the display arrays, taken now; the run may rewrite them at any moment. */
    public Snapshot snapshot() {
        return new Snapshot(this, started, finished);
    }
}
