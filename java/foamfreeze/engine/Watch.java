package foamfreeze.engine;

import java.util.Arrays;

/**
 * What the library's watch measured of a run, as it hands it over with every frame, warning and
 * result (and CallCalc.cppCalc into a settings object's {@code runWatch}): the fronts where the temperature crosses the freezing point, the liquid as
 * the integral with half end cells, the largest liquid fraction and the over-wet layer after every
 * step, the odd-even zig-zag of the explicit scheme, the located freezing time. SI units; NaN where
 * nothing happened or nothing is known.
 */
public final class Watch {
    /** Room for the values; the library fills as many as it has. */
    public static final int VALUES = 32;
    /** Nothing measured yet. */
    public static final Watch NONE = new Watch(blank());

    public final double time;
    public final double upper;
    public final double lower;
    public final double frozenShare;
    public final double liquid;
    public final double liquidStart;
    public final double warmest;
    public final double wetMax;
    public final double wetMaxDepth;
    public final double wetMaxTime;
    public final double wetThickness;
    public final double wetThicknessMax;
    public final double wetSince;
    public final double wetSinceFraction;
    public final double wetSinceDepth;
    public final double zigzagTime;
    public final double zigzagDepth;
    public final double zigzagAmplitude;
    public final double zigzagWarmest;
    public final double ceiling;
    public final double frozenTime;
    public final double frozenDepth;
    public final double saveEvery;
    /** When a liquid fraction first passed 1, that fraction and its depth. */
    public final double overfullTime;
    public final double overfullFraction;
    public final double overfullDepth;

    private final double[] values;

    /** The values in the library's order. */
    public Watch(double[] v) {
        double[] a = v.clone();
        values = a;
        int k = 0;
        time = a[k++];
        upper = a[k++];
        lower = a[k++];
        frozenShare = a[k++];
        liquid = a[k++];
        liquidStart = a[k++];
        warmest = a[k++];
        wetMax = a[k++];
        wetMaxDepth = a[k++];
        wetMaxTime = a[k++];
        wetThickness = a[k++];
        wetThicknessMax = a[k++];
        wetSince = a[k++];
        wetSinceFraction = a[k++];
        wetSinceDepth = a[k++];
        zigzagTime = a[k++];
        zigzagDepth = a[k++];
        zigzagAmplitude = a[k++];
        zigzagWarmest = a[k++];
        ceiling = a[k++];
        frozenTime = a[k++];
        frozenDepth = a[k++];
        saveEvery = a[k++];
        overfullTime = a[k++];
        overfullFraction = a[k++];
        overfullDepth = a[k++];
    }

    /** The values in the library's order, as the constructor took them. */
    public double[] values() {
        return values.clone();
    }

    /** A fresh array for the library, NaN until it writes. */
    public static double[] blank() {
        double[] v = new double[VALUES];
        Arrays.fill(v, Double.NaN);
        return v;
    }

    /** True once the library has written its values. */
    public boolean measured() {
        return !Double.isNaN(time);
    }

    public boolean wet() {
        return !Double.isNaN(wetSince);
    }

    /** A liquid fraction above 1 somewhere: more liquid than volume. */
    public boolean overfull() {
        return wetMax > 1;
    }

    public boolean zigzag() {
        return !Double.isNaN(zigzagTime);
    }

    public boolean frozen() {
        return !Double.isNaN(frozenTime);
    }
}
