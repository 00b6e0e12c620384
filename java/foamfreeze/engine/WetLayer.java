package foamfreeze.engine;

import java.util.function.Consumer;

/**
 * The warnings of a run as the library's watch tells them, after the step that shows them, each
 * given once on the run's thread: the liquid fraction first passing the wet limit (above it the bubbles no
 * longer touch and the model no longer describes a foam), a liquid fraction above 1 (more liquid
 * than volume: a breakdown of the foam model), and the odd-even zig-zag of the explicit scheme.
 * With a pool bottom the lowest node is held at the limit by design and does not count.
 */
public final class WetLayer {
    private final double limit;
    private final boolean pool;
    private volatile Consumer<String> onPassed = text -> { };
    private volatile Watch latest = Watch.NONE;
    private boolean wetTold;
    private boolean overfullTold;
    private boolean zigzagTold;

    /** A layer over nodes {@code cell} metres apart; wetter than {@code limit} counts. */
    public WetLayer(double limit, boolean pool, double cell) {
        this.limit = limit;
        this.pool = pool;
    }

    /** Called on the run's thread with each warning, once each. */
    public void onPassed(Consumer<String> action) {
        onPassed = action;
    }

    /** One refresh: what the watch has measured up to it. */
    void update(Watch w) {
        latest = w;
    }

    /** A warning of the library's watch, as it happened, in its words; each kind once. */
    void warn(RunListener.Warning kind, Watch w) {
        switch (kind) {
            case WET_LIMIT -> {
                if (!wetTold) {
                    wetTold = true;
                    onPassed.accept(warning(w, limit, pool));
                }
            }
            case OVERFULL -> {
                if (!overfullTold) {
                    overfullTold = true;
                    onPassed.accept(firstBreakdown(w));
                }
            }
            case ZIGZAG -> {
                if (!zigzagTold) {
                    zigzagTold = true;
                    onPassed.accept(zigzag(w));
                }
            }
        }
    }

    /** The warning of the first passing; null before it. */
    public String warning() {
        return latest.wet() ? warning(latest, limit, pool) : null;
    }

    /** "after 70.35 s the liquid fraction reached ..." at the exact step, in the engine's words. */
    public static String warning(Watch w, double limit, boolean pool) {
        return NativeApi.warningText(RunListener.Warning.WET_LIMIT.ordinal(), w.values(), limit, pool);
    }

    /** "liquid fraction 1.45 at 9.90 cm after 40 s: more liquid than volume, the foam model does not hold there". */
    public static String breakdown(Watch w) {
        return NativeApi.wettestText(w.values());
    }

    /** The same at the step where a liquid fraction first passed 1. */
    public static String firstBreakdown(Watch w) {
        return NativeApi.warningText(RunListener.Warning.OVERFULL.ordinal(), w.values(), Double.NaN, false);
    }

    /** The odd-even zig-zag: when, where, how large, and the cure. */
    public static String zigzag(Watch w) {
        return NativeApi.warningText(RunListener.Warning.ZIGZAG.ordinal(), w.values(), Double.NaN, false);
    }

    /** A simulated time to the step: "70.35 s", or in min or h beyond two minutes. */
    public static String exact(double seconds) {
        return NativeApi.timeText(seconds);
    }

    /** Seconds into the run when the limit was first passed; NaN while it has not been. */
    public double passedTime() {
        return latest.wetSince;
    }

    /** Thickness of the over-wet layer after the latest step, m. */
    public double thickness() {
        return latest.measured() ? latest.wetThickness : 0;
    }

    /** The thickest the over-wet layer has been, m. */
    public double thicknessMax() {
        return latest.measured() ? latest.wetThicknessMax : 0;
    }

    public double limit() {
        return limit;
    }
}
