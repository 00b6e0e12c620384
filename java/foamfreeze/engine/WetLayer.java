package foamfreeze.engine;

import foamfreeze.settings.NumberText;
import java.util.Locale;
import java.util.function.Consumer;

/**
 * The part of the column wetter than the wet limit, followed over the refreshes of a run: above
 * it the bubbles no longer touch and the model no longer describes a foam. With a pool bottom
 * the lowest node is held at the limit by design, so only the nodes above it count.
 */
public final class WetLayer {
    private final double limit;
    private final boolean pool;
    private final double cell;
    private volatile Consumer<String> onPassed = text -> { };
    private volatile double passedTime = Double.NaN;
    private volatile double passedDepth;
    private volatile double passedFraction;
    private volatile double thickness;
    private volatile double thicknessMax;

    /** A layer over nodes {@code cell} metres apart; wetter than {@code limit} counts. */
    public WetLayer(double limit, boolean pool, double cell) {
        this.limit = limit;
        this.pool = pool;
        this.cell = cell;
    }

    /** Called once, on the run's thread, with the warning when the limit is first passed. */
    public void onPassed(Consumer<String> action) {
        onPassed = action;
    }

    /** One refresh: the liquid fraction at every node, {@code time} seconds into the run. */
    void update(double[] liquid, double time) {
        int last = pool ? liquid.length - 2 : liquid.length - 1;
        int wet = 0;
        int wettest = -1;
        for (int i = 0; i <= last; i++) {
            if (liquid[i] > limit) {
                wet++;
                if (wettest < 0 || liquid[i] > liquid[wettest]) {
                    wettest = i;
                }
            }
        }
        thickness = wet * cell;
        thicknessMax = Math.max(thicknessMax, thickness);
        if (wettest >= 0 && Double.isNaN(passedTime)) {
            passedDepth = wettest * cell;
            passedFraction = liquid[wettest];
            passedTime = time;
            onPassed.accept(warning());
        }
    }

    /** The warning of the first passing; null before it. */
    public String warning() {
        if (Double.isNaN(passedTime)) {
            return null;
        }
        return String.format(Locale.ROOT, "after %s the liquid fraction reached %.3g at %.2f cm from the top, above "
                + "wetLimit %s: the bubbles no longer touch there and the model no longer describes a foam%s",
                Snapshot.duration(passedTime), passedFraction, 100 * passedDepth, limitText(),
                pool ? "" : " (bottom=pool with scheme=implicit lets the liquid run into a pool)");
    }

    /** Seconds into the run when the limit was first passed; NaN while it has not been. */
    public double passedTime() {
        return passedTime;
    }

    /** Thickness of the over-wet layer at the latest refresh, m. */
    public double thickness() {
        return thickness;
    }

    /** The thickest the over-wet layer has been, m. */
    public double thicknessMax() {
        return thicknessMax;
    }

    public double limit() {
        return limit;
    }

    String limitText() {
        return NumberText.format(limit);
    }
}
