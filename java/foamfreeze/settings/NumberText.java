package foamfreeze.settings;

import java.math.BigDecimal;

/** Numbers as settings files, forms and messages show them: short, and exact when read back. */
public final class NumberText {
    private NumberText() {
    }

    /** A double written short where that is exact ("0.1", "1e6", "293.15"). */
    public static String format(double d) {
        if (!Double.isFinite(d)) {
            return Double.toString(d);
        }
        if (d == 0) {
            return Double.doubleToRawLongBits(d) == 0 ? "0" : "-0.0";
        }
        if (d == Math.rint(d) && Math.abs(d) < 1e7) {
            return String.valueOf((long) d);
        }
        String plain = Double.toString(d);
        String sci = new BigDecimal(plain).stripTrailingZeros().toString()
                .replace("E+", "e").replace("E", "e");
        // BigDecimal writes 1e-6 as 0.000001; Double.toString writes it 1.0E-6.
        String exponent = plain.replace(".0E", "E").replace("E", "e");
        String best = plain;
        for (String candidate : new String[] {sci, exponent}) {
            if (candidate.length() < best.length() && Double.parseDouble(candidate) == d) {
                best = candidate;
            }
        }
        return best;
    }
}
