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
        double wallSeconds, Detail detail) {
    /**
     * What else the run tells: why the engine ended it ("frozen", "iteration limit", "time
     * limit", "stopped", "failed", ...), where the fronts met (m below
     * the top; NaN when they did not), the pool below the foam and the deepest over-wet layer
     * (m; NaN when the run has none), the grid and step it ran on, and what "auto" chose for them
     * (its lines joined by "; ", empty when nothing was "auto").
     */
    public record Detail(String endReason, double meetingDepth, double poolDepth, double overWetDepth, int numSpace,
            double timeInterv, double errorEstimate, double convergedTime, double frontsError, String auto) {
        public static final Detail NONE = new Detail("", Double.NaN, Double.NaN, Double.NaN, 0, Double.NaN);

        public Detail {
            endReason = endReason == null ? "" : endReason.replaceAll("[\\r\\n]+", " ");
            auto = auto == null ? "" : auto.replaceAll("[\\r\\n]+", " ");
        }

        /** Where nothing was "auto". */
        public Detail(String endReason, double meetingDepth, double poolDepth, double overWetDepth, int numSpace,
                double timeInterv, double errorEstimate, double convergedTime, double frontsError) {
            this(endReason, meetingDepth, poolDepth, overWetDepth, numSpace, timeInterv, errorEstimate, convergedTime,
                    frontsError, "");
        }

        /**
         * Without an error estimate (relative error and converged time to full freezing, s; the
         * fronts' error, m).
         */
        public Detail(String endReason, double meetingDepth, double poolDepth, double overWetDepth, int numSpace,
                double timeInterv) {
            this(endReason, meetingDepth, poolDepth, overWetDepth, numSpace, timeInterv, Double.NaN, Double.NaN,
                    Double.NaN);
        }
    }

    public PointResult {
        varied = java.util.Collections.unmodifiableMap(new LinkedHashMap<>(varied));
        message = message == null ? "" : message;
        detail = detail == null ? Detail.NONE : detail;
    }

    /** A result without the details. */
    public PointResult(int index, Map<String, String> varied, String hash, PointStatus status, String message,
            int iterations, double timeToFreeze, double frontTop, double frontBottom, double liquidStart,
            double liquidEnd, double wallSeconds) {
        this(index, varied, hash, status, message, iterations, timeToFreeze, frontTop, frontBottom, liquidStart,
                liquidEnd, wallSeconds, Detail.NONE);
    }

    /** A point whose run never started (refused): no numbers. */
    public static PointResult refused(SweepPoint point, String hash, String message) {
        return new PointResult(point.index(), point.varied(), hash, PointStatus.REFUSED, message, 0,
                Double.NaN, Double.NaN, Double.NaN, Double.NaN, Double.NaN, 0);
    }

    /** The same result under another index (its point's folder was renamed). */
    public PointResult at(int newIndex) {
        return new PointResult(newIndex, varied, hash, status, message, iterations, timeToFreeze, frontTop, frontBottom,
                liquidStart, liquidEnd, wallSeconds, detail);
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
