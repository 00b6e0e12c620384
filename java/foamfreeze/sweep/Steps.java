package foamfreeze.sweep;

import foamfreeze.settings.NumberText;
import java.math.BigDecimal;
import java.math.MathContext;
import java.math.RoundingMode;

/**
 * The values start + k step of a range, k = 0, 1, ..., up to stop. They are computed in decimal
 * from the numbers as written, so 0.02 : 0.1 : 0.02 gives 0.06 and not 0.06000000000000001, and
 * no error piles up over a long range; stop counts as reached within step x 1e-9.
 */
public final class Steps {
    /** Share of a step by which the last value may miss stop and still count as stop. */
    static final double TOLERANCE = 1e-9;

    private final BigDecimal start;
    private final BigDecimal stop;
    private final BigDecimal step;
    private final int count;

    private Steps(BigDecimal start, BigDecimal stop, BigDecimal step, int count) {
        this.start = start;
        this.stop = stop;
        this.step = step;
        this.count = count;
    }

    /**
     * The range, or an exception whose message says what is wrong with it.
     *
     * @throws IllegalArgumentException for a step of 0, a step away from stop, or more than
     *     2^31 - 1 values
     */
    static Steps of(BigDecimal start, BigDecimal stop, BigDecimal step) {
        if (step.signum() == 0) {
            throw new IllegalArgumentException("the step is 0");
        }
        BigDecimal span = stop.subtract(start);
        if (span.signum() != 0 && span.signum() != step.signum()) {
            throw new IllegalArgumentException("the step " + step.toPlainString() + " leads away from stop "
                    + stop.toPlainString());
        }
        BigDecimal steps = span.divide(step, MathContext.DECIMAL128)
                .add(BigDecimal.valueOf(TOLERANCE)).setScale(0, RoundingMode.FLOOR);
        if (steps.compareTo(BigDecimal.valueOf(Integer.MAX_VALUE - 1)) > 0) {
            throw new IllegalArgumentException("it has more than " + Integer.MAX_VALUE + " values");
        }
        return new Steps(start, stop, step, steps.intValueExact() + 1);
    }

    int count() {
        return count;
    }

    /** The k-th value, exact in decimal; the last one is stop itself when it lies within the tolerance. */
    BigDecimal exact(int k) {
        BigDecimal v = start.add(step.multiply(BigDecimal.valueOf(k)));
        // Stop stands in for a last value that misses it by rounding, never for the start itself.
        if (k > 0 && k == count - 1 && v.subtract(stop).abs().compareTo(step.abs().multiply(BigDecimal.valueOf(TOLERANCE))) <= 0) {
            return stop;
        }
        return v;
    }

    /** The k-th value as settings text: whole numbers without a point, others short and exact. */
    String text(int k) {
        BigDecimal v = exact(k);
        if (isWhole(v) && v.abs().compareTo(BigDecimal.valueOf(1e15)) < 0) {
            return v.setScale(0, RoundingMode.UNNECESSARY).toPlainString();
        }
        return NumberText.format(v.doubleValue());
    }

    /** True when every value is a whole number (start and step are). */
    boolean whole() {
        return isWhole(start) && isWhole(step);
    }

    private static boolean isWhole(BigDecimal v) {
        return v.signum() == 0 || v.stripTrailingZeros().scale() <= 0;
    }
}
