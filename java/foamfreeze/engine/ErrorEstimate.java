package foamfreeze.engine;

import foamfreeze.settings.Duration;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NativeValues;
import java.util.Locale;

/**
 * The estimated discretisation error of a run's time to full freezing and of its fronts, as the
 * engine makes it from the same column on coarser grids, and the words every front end prints of
 * it.
 *
 * @param asked        whether {@code accuracy} > 0 asked for it
 * @param made         whether error and converged hold an estimate; else {@code why} says why not
 * @param conservative the grids showed no sane order: the error is the whole move from the coarser grid
 * @param grids        numSpace of the run and of its two coarser solutions
 * @param times        their times to full freezing, s
 * @param error        relative error of the run's time (NaN when not made)
 * @param converged    extrapolated time, s (NaN when not made)
 * @param frontsError  the largest estimated error of the two fronts at a quarter, half and three
 *                     quarters of the time to full freezing, m (NaN when not made)
 * @param frontsFromCoarser the fronts' error comes from the two coarser grids alone (the run's own
 *                     grid was not solved again)
 * @param fromImplicit an explicit run whose coarser grids cannot run, measured against the implicit
 *                     scheme's converged value of the same column: grids, order and converged are the
 *                     implicit's, times[0] the run's own; the fronts' estimate is not made
 * @param uncertainty  the implicit's own estimated error of its converged value, relative (NaN unless
 *                     fromImplicit)
 */
public record ErrorEstimate(boolean asked, boolean made, boolean conservative, int[] grids, double[] times,
        double order, double converged, double error, double frontsError, boolean frontsFromCoarser, boolean fromImplicit, double uncertainty,
        String why) {

    /** No estimate, for a run that did not freeze. */
    public static ErrorEstimate none(String why) {
        return new ErrorEstimate(true, false, false, new int[3], new double[3], Double.NaN, Double.NaN, Double.NaN,
                Double.NaN, false, false, Double.NaN, why);
    }

    /**
     * What a run that ended at {@code end} gets: null where {@code accuracy} is 0, no estimate
     * where the run failed or the column did not freeze, else the estimate from coarser runs.
     */
    public static ErrorEstimate after(FoamSettings settings, Snapshot end, boolean failed) {
        if (!(settings.accuracy > 0)) {
            return null;
        }
        if (failed || !end.started || end.end != RunEnd.FROZEN || Double.isNaN(end.frozenTime())) {
            return none("the column did not freeze" + (failed ? ": the run failed" : " within the run"));
        }
        return of(settings, end.frozenTime());
    }

    /** The estimate of the settings' run, given its own located freezing time in s. */
    public static ErrorEstimate of(FoamSettings settings, double frozenTime) {
        NativeValues v = new NativeValues(settings);
        Object[] out = NativeApi.estimate(v.real, v.whole, v.text, frozenTime);
        double[] f = (double[]) out[0];
        return new ErrorEstimate(f[0] != 0, f[1] != 0, f[2] != 0, new int[] {(int) f[3], (int) f[4], (int) f[5]},
                new double[] {f[6], f[7], f[8]}, f[9], f[10], f[11], f[12], f[13] != 0, f[14] != 0, f[15],
                (String) out[1]);
    }

    /** "estimated error 0.3 %, converged value 4.26 h from 200/400/800", or why there is none. */
    public String words() {
        if (!made) {
            return why.startsWith("no error estimate") ? why : "no error estimate: " + why;
        }
        if (fromImplicit) {
            return String.format(Locale.ROOT,
                    "estimated error %s %%, converged value %s from the implicit scheme on %d/%d/%d (within %s %%%s)",
                    percent(error), Duration.text(converged), grids[2], grids[1], grids[0], percent(uncertainty),
                    conservative ? ", the whole move from " + grids[1] + ", on the safe side" : "");
        }
        return String.format(Locale.ROOT, "estimated error %s %%, converged value %s from %d/%d/%d%s", percent(error),
                Duration.text(converged), grids[2], grids[1], grids[0],
                conservative ? " (no order of convergence shown: the whole move from " + grids[1] + ", on the safe side)"
                        : String.format(Locale.ROOT, ", order %.2f", order));
    }

    /**
     * "time to full freezing: 4.25 h (grid 400; estimated error 0.3 %, converged value 4.26 h from
     * 100/200/400, order 2.00); fronts: estimated error 0.2 mm", or "no error estimate: " and the
     * reason.
     */
    public String line(int numSpace) {
        if (!made) {
            return words();
        }
        return "time to full freezing: " + Duration.text(times[0]) + " (grid " + numSpace + "; " + words() + "); "
                + frontsWords();
    }

    /**
     * "fronts: estimated error 0.2 mm" (the largest of the upper and the lower front at a quarter,
     * half and three quarters of the time to full freezing), with the grids it comes from where the
     * run's own was not solved again; or that there is none.
     */
    public String frontsWords() {
        if (made && fromImplicit) {
            return "fronts: no error estimate (not made against the implicit scheme)";
        }
        if (!made || Double.isNaN(frontsError)) {
            return "fronts: no error estimate";
        }
        return "fronts: estimated error " + millimetres(frontsError) + " mm"
                + (frontsFromCoarser ? " (from " + grids[2] + "/" + grids[1] + " alone)" : "");
    }

    /** A length in m as mm, two significant digits, never in exponent form: "0.2", "0.0082". */
    public static String millimetres(double metres) {
        if (metres == 0) {
            return "0";
        }
        return new java.math.BigDecimal(1e3 * metres).round(new java.math.MathContext(2)).stripTrailingZeros()
                .toPlainString();
    }

    /** The error in percent, two significant digits: "0.3", "0.0072". */
    public static String percent(double relative) {
        return String.format(Locale.ROOT, "%.2g", 100 * relative).replaceFirst("(\\.\\d*?)0+$", "$1").replaceFirst("\\.$", "");
    }
}
