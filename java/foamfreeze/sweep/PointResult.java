package foamfreeze.sweep;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * What one point gave: its index, varied values and settings hash, how it ended and why, and the
 * numbers of the summary. {@code timeToFreeze} is NaN when the column did not freeze completely;
 * lengths are in m, the total liquid as volume per unit cross-section (m), times in s.
 */
public record PointResult(int index, Map<String, String> varied, String hash, PointStatus status, String message,
        int iterations, double timeToFreeze, double frontTop, double frontBottom, double liquidStart, double liquidEnd,
        double wallSeconds) {
    public PointResult {
        varied = java.util.Collections.unmodifiableMap(new LinkedHashMap<>(varied));
        message = message == null ? "" : message;
    }

    /** A point whose run never started (refused): no numbers. */
    public static PointResult refused(SweepPoint point, String hash, String message) {
        return new PointResult(point.index(), point.varied(), hash, PointStatus.REFUSED, message, 0,
                Double.NaN, Double.NaN, Double.NaN, Double.NaN, Double.NaN, 0);
    }

    /** The same result under another index (its point's folder was renamed). */
    public PointResult at(int newIndex) {
        return new PointResult(newIndex, varied, hash, status, message, iterations, timeToFreeze, frontTop, frontBottom,
                liquidStart, liquidEnd, wallSeconds);
    }

    /** "point 2 (foamHeight = 0.02, timeInterv = 5)". */
    public String describe() {
        StringBuilder b = new StringBuilder("point ").append(index).append(" (");
        String sep = "";
        for (Map.Entry<String, String> e : varied.entrySet()) {
            b.append(sep).append(e.getKey()).append(" = ").append(e.getValue());
            sep = ", ";
        }
        return b.append(')').toString();
    }
}
