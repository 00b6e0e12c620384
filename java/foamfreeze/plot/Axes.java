package foamfreeze.plot;

import java.text.DecimalFormat;
import java.text.DecimalFormatSymbols;
import java.util.Locale;
import org.jfree.chart.axis.NumberAxis;
import org.jfree.chart.axis.NumberTickUnit;

/**
 * Axis ranges and tick units that are always drawable. The chart library picks ticks from a fixed
 * list and, on a range far outside it (1e-322 cm, 1e308 K), computes ticks for minutes or gives
 * up; here every range is finite, wide enough for its magnitude, and gets about eight ticks.
 */
final class Axes {
    /** Values beyond this are not drawn; the chart's arithmetic would overflow. */
    static final double LARGEST = 1e300;
    private static final int TICKS = 8;

    private Axes() {
    }

    /** A drawable range [lower, upper] from any two numbers. */
    static double[] range(double lower, double upper) {
        double lo = Double.isFinite(lower) ? Math.max(-LARGEST, Math.min(LARGEST, lower)) : 0;
        double hi = Double.isFinite(upper) ? Math.max(-LARGEST, Math.min(LARGEST, upper)) : 1;
        if (hi < lo) {
            double t = lo;
            lo = hi;
            hi = t;
        }
        double magnitude = Math.max(Math.abs(lo), Math.abs(hi));
        double span = hi - lo;
        if (!(span > magnitude * 1e-9) || span < Double.MIN_NORMAL * 1e6) {
            double centre = lo / 2 + hi / 2;
            double half = Math.abs(centre) >= Double.MIN_NORMAL * 1e8 ? Math.abs(centre) * 0.01 : 1;
            lo = centre - half;
            hi = centre + half;
        }
        return new double[] {lo, hi};
    }

    /** Sets the axis to a drawable range around [lower, upper], with about eight ticks. */
    static void fit(NumberAxis axis, double lower, double upper) {
        double[] r = range(lower, upper);
        axis.setAutoRange(false);
        axis.setRange(r[0], r[1]);
        double step = niceStep((r[1] - r[0]) / TICKS);
        axis.setTickUnit(new NumberTickUnit(step, format(step, Math.max(Math.abs(r[0]), Math.abs(r[1])))));
    }

    /** 1, 2 or 5 times a power of ten, at least x. */
    static double niceStep(double x) {
        double p = Math.pow(10, Math.floor(Math.log10(x)));
        double m = x / p;
        double nice = m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10;
        return nice * p;
    }

    private static DecimalFormat format(double step, double magnitude) {
        DecimalFormatSymbols symbols = DecimalFormatSymbols.getInstance(Locale.ROOT);
        int decimals = (int) Math.max(0, -Math.floor(Math.log10(step)));
        // Plain decimals as far as they stay short (0.000995, not 9.95E-4); beyond, powers of ten.
        if (magnitude >= 1e7 || decimals > 7 || magnitude < 1e-4) {
            return new DecimalFormat("0.###E0", symbols);
        }
        return new DecimalFormat(decimals == 0 ? "0" : "0." + "#".repeat(decimals), symbols);
    }
}
