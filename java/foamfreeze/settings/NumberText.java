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
        return sci.length() < plain.length() && Double.parseDouble(sci) == d ? sci : plain;
    }
}
