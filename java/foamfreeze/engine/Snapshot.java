package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import java.util.Locale;

/** A copy of what a run shows, taken at one moment, with the quantities derived from it. */
public final class Snapshot {
    public final double[] heightAxis;
    public final double[] liquidStart;
    public final double[] liquidPrev;
    public final double[] liquidNow;
    public final double[] tempStart;
    public final double[] tempPrev;
    public final double[] tempNow;
    /** [upper, lower] liquid-fraction axis limits of the latest refresh. */
    public final double[] liquidRange;
    /** [largest, smallest] temperature of the latest refresh, K. */
    public final double[] tempRange;
    /**
     * Depth of the upper and lower freezing fronts below the top, m: where the temperature crosses
     * the freezing point, the first crossing from the top and the last from the bottom.
     */
    public final double frontTop;
    public final double frontBottom;
    /** The report's nodal fronts ("frontInfo"): first unfrozen node below the top layer, last above the bottom one. */
    public final double nodeFrontTop;
    public final double nodeFrontBottom;
    /** What the library's watch measured at this refresh; {@link Watch#NONE} for a saved or previewed state. */
    public final Watch watch;
    /** Iterations done at the latest refresh; 0 before the first. */
    public final int iteration;
    public final double foamHeight;
    public final double timeInterv;
    public final double tempFreeze;
    public final boolean started;
    public final boolean finished;
    /** The settings of the run. */
    public final FoamSettings settings;
    /** The fronts at every instant up to this one. */
    public final FrontHistory fronts;
    /** The scheme's figures: whether it is the implicit one, whether it has a pool and how deep it is (m). */
    public final boolean implicit;
    public final boolean pool;
    public final double poolDepth;
    /** Internal steps of the implicit solver so far; 0 for the explicit scheme. */
    public final long solverSteps;
    /**
     * The over-wet layer: "wetLimit", the layer's thickness now and its largest, m, and when it
     * appeared (s; NaN: never, or not known for a state rebuilt from its arrays).
     */
    public final double wetLimit;
    public final double wetLayer;
    public final double wetLayerMax;
    public final double wetSince;
    /** Why the run ended, as the engine said; NONE before its end. */
    public final RunEnd end;

    /** The largest grid a preview is drawn for; finer ones show empty axes until they run. */
    static final int PREVIEW_NODES = 100_001;

    /**
     * What a run of these settings starts from, before it runs: the start profiles the library
     * will compute, and no refresh yet.
     */
    public static Snapshot preview(FoamSettings s) {
        int nodes = s.numSpace >= 1 && s.numSpace < PREVIEW_NODES ? s.numSpace + 1 : 0;
        double[] axis = new double[nodes];
        double[] liquid = new double[nodes];
        double[] temp = new double[nodes];
        double[] none = new double[nodes];
        java.util.Arrays.fill(none, Double.NaN);
        double[] start = s.startLiquid(nodes);
        for (int i = 0; i < nodes; i++) {
            axis[i] = i * (s.foamHeight / s.numSpace);
            liquid[i] = start[i];
            temp[i] = i == 0 ? s.tempTop : i == nodes - 1 ? s.tempBottom : s.tempInitial;
        }
        FrontHistory.Recorder fronts = new FrontHistory.Recorder();
        fronts.add(0, 0, s.foamHeight);
        return new Snapshot(s, axis, liquid, none, none, temp, none, none, new double[2], new double[2],
                new double[] {0, s.foamHeight, 0}, fronts.history(), false, false);
    }

    /** A frame of a run: the scheme's figures and the run's end as the engine says them. */
    Snapshot(FoamSettings settings, double[] heightAxis, double[] liquidStart, double[] liquidPrev,
            double[] liquidNow, double[] tempStart, double[] tempPrev, double[] tempNow, double[] liquidRange,
            double[] tempRange, double[] frontInfo, FrontHistory fronts, boolean started, boolean finished,
            Watch watch, double poolDepth, long solverSteps, RunEnd end) {
        this(settings, heightAxis, liquidStart, liquidPrev, liquidNow, tempStart, tempPrev, tempNow, liquidRange,
                tempRange, frontInfo, fronts, started, finished, watch, null, poolDepth, solverSteps, end);
    }

    /** This frame as seen when the run is (or is not yet) started or finished, and how it ended. */
    Snapshot at(boolean isStarted, boolean isFinished, RunEnd isEnd) {
        if (isStarted == started && isFinished == finished && isEnd == end) {
            return this;
        }
        double[] info = {nodeFrontTop, nodeFrontBottom, iteration};
        return new Snapshot(settings, heightAxis, liquidStart, liquidPrev, liquidNow, tempStart, tempPrev, tempNow,
                liquidRange, tempRange, info, fronts, isStarted, isFinished, watch, new double[] {frontTop, frontBottom},
                poolDepth, solverSteps, isEnd);
    }

    /**
     * A state from its arrays, as the display holds them (copied): "frontInfo" is [upper front
     * depth, lower front depth, iteration].
     */
    public Snapshot(FoamSettings settings, double[] heightAxis, double[] liquidStart, double[] liquidPrev,
            double[] liquidNow, double[] tempStart, double[] tempPrev, double[] tempNow, double[] liquidRange,
            double[] tempRange, double[] frontInfo, FrontHistory fronts, boolean started, boolean finished) {
        this(settings, heightAxis, liquidStart, liquidPrev, liquidNow, tempStart, tempPrev, tempNow, liquidRange,
                tempRange, frontInfo, fronts, started, finished, Watch.NONE, null, 0, 0, RunEnd.NONE);
    }

    /**
     * The same with the fronts of a saved instant: {@code crossing} holds the upper and lower
     * front where the temperature crosses the freezing point, as the fronts table gives them.
     */
    public Snapshot(FoamSettings settings, double[] heightAxis, double[] liquidStart, double[] liquidPrev,
            double[] liquidNow, double[] tempStart, double[] tempPrev, double[] tempNow, double[] liquidRange,
            double[] tempRange, double[] frontInfo, FrontHistory fronts, boolean started, boolean finished,
            double[] crossing) {
        this(settings, heightAxis, liquidStart, liquidPrev, liquidNow, tempStart, tempPrev, tempNow, liquidRange,
                tempRange, frontInfo, fronts, started, finished, Watch.NONE, crossing, 0, 0, RunEnd.NONE);
    }

    private Snapshot(FoamSettings settings, double[] heightAxis, double[] liquidStart, double[] liquidPrev,
            double[] liquidNow, double[] tempStart, double[] tempPrev, double[] tempNow, double[] liquidRange,
            double[] tempRange, double[] frontInfo, FrontHistory fronts, boolean started, boolean finished,
            Watch watch, double[] crossing, double poolDepth, long solverSteps, RunEnd end) {
        this.heightAxis = heightAxis.clone();
        this.liquidStart = liquidStart.clone();
        this.liquidPrev = liquidPrev.clone();
        this.liquidNow = liquidNow.clone();
        this.tempStart = tempStart.clone();
        this.tempPrev = tempPrev.clone();
        this.tempNow = tempNow.clone();
        this.liquidRange = liquidRange.clone();
        this.tempRange = tempRange.clone();
        double[] front = frontInfo.clone();
        nodeFrontTop = front[0];
        nodeFrontBottom = front[1];
        iteration = (int) front[2];
        this.watch = watch;
        if (watch.measured()) {
            frontTop = watch.upper;
            frontBottom = watch.lower;
        } else if (crossing != null && !Double.isNaN(crossing[0])) {
            frontTop = crossing[0];
            frontBottom = crossing[1];
        } else {
            frontTop = nodeFrontTop;
            frontBottom = nodeFrontBottom;
        }
        this.settings = settings;
        foamHeight = settings.foamHeight;
        timeInterv = settings.timeInterv;
        tempFreeze = settings.tempFreeze;
        this.fronts = fronts;
        this.started = started;
        this.finished = finished;
        implicit = settings.implicit();
        pool = settings.pool();
        this.poolDepth = poolDepth;
        this.solverSteps = solverSteps;
        wetLimit = settings.wetLimit;
        wetLayer = watch.measured() ? watch.wetThickness : 0;
        wetLayerMax = watch.measured() ? watch.wetThicknessMax : 0;
        wetSince = watch.wetSince;
        this.end = finished ? end : RunEnd.NONE;
    }

    /** True once the run has refreshed the display at least once (always true when it is over). */
    public boolean refreshed() {
        return iteration > 0 || finished;
    }

    /** Simulated time at the latest refresh, s. */
    public double simulatedTime() {
        return iteration * timeInterv;
    }

    /** Share of the column height above the upper and below the lower front, from 0 to 1. */
    public double frozenShare() {
        if (!refreshed()) {
            return 0;
        }
        if (watch.measured()) {
            return watch.frozenShare;
        }
        double share = (frontTop + (foamHeight - frontBottom)) / foamHeight;
        return Math.max(0, Math.min(1, share));
    }

    /**
     * Liquid volume per unit cross-section of a liquid-fraction profile, m: the integral over the
     * height, half cells at the two end nodes.
     */
    public double totalLiquid(double[] liquid) {
        int last = liquid.length - 1;
        if (last < 1) {
            return 0;
        }
        double sum = 0;
        for (int i = 1; i < last; i++) {
            sum += liquid[i];
        }
        sum += (liquid[0] + liquid[last]) / 2;
        return sum * foamHeight / last;
    }

    /** When the warmest node reached the freezing point, located within the last step, s; NaN when it did not. */
    public double frozenTime() {
        return watch.frozen() ? watch.frozenTime : fronts.metTime;
    }

    /** True at and after the moment the fronts met; an earlier instant of a saved run shows its own fronts. */
    public boolean frontsMet() {
        return fronts.met() && !(simulatedTime() < fronts.metTime);
    }

    /** "iteration 1200, 1.2 h, fronts at 1.23 cm and 8.77 cm, 34 % frozen" (", pool 9.2 mm" with a pool). */
    public String describe() {
        String text;
        if (frontsMet()) {
            text = String.format(Locale.ROOT, "iteration %d, %s simulated, fronts met %.2f cm below the top after %s, 100 %% frozen",
                    iteration, duration(simulatedTime()), 100 * fronts.metDepth, duration(fronts.metTime));
        } else {
            text = String.format(Locale.ROOT, "iteration %d, %s simulated, fronts at %.2f cm and %.2f cm from the top, %.0f %% frozen",
                    iteration, duration(simulatedTime()), 100 * frontTop, 100 * frontBottom, 100 * frozenShare());
        }
        return pool ? text + String.format(Locale.ROOT, ", pool %.2f mm", 1000 * poolDepth) : text;
    }

    /** A time in s, min or h, whichever reads best. */
    public static String duration(double seconds) {
        return foamfreeze.settings.Duration.text(seconds);
    }
}
