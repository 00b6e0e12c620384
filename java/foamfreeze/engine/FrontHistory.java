package foamfreeze.engine;

import java.util.Arrays;

/**
 * The two freezing fronts over a run: at each saved instant the simulated time and the depth
 * below the top of the upper and the lower front, and, once the column froze completely, when
 * and where the fronts met. Immutable; {@link Recorder} builds it while a run goes on.
 */
public final class FrontHistory {
    public static final FrontHistory EMPTY = new FrontHistory(new double[0], new double[0], new double[0], Double.NaN, Double.NaN);

    private final double[] time;
    private final double[] upper;
    private final double[] lower;
    /** Simulated time at which the column froze completely, s; NaN when it did not. */
    public final double metTime;
    /** Depth below the top at which the two fronts met, m; NaN when they did not. */
    public final double metDepth;

    public FrontHistory(double[] time, double[] upper, double[] lower, double metTime, double metDepth) {
        if (time.length != upper.length || time.length != lower.length) {
            throw new IllegalArgumentException("front columns of different lengths");
        }
        this.time = time.clone();
        this.upper = upper.clone();
        this.lower = lower.clone();
        this.metTime = metTime;
        this.metDepth = metDepth;
    }

    public int size() {
        return time.length;
    }

    public double time(int k) {
        return time[k];
    }

    /** Depth of the upper front below the top at instant k, m. */
    public double upper(int k) {
        return upper[k];
    }

    /** Depth of the lower front below the top at instant k, m. */
    public double lower(int k) {
        return lower[k];
    }

    /** True when the column froze completely and the meeting point is known. */
    public boolean met() {
        return !Double.isNaN(metTime);
    }

    /** The same fronts with the meeting point known. */
    public FrontHistory withMeeting(double when, double depth) {
        return new FrontHistory(time, upper, lower, when, depth);
    }

    /**
     * Collects the fronts at every display refresh of a running simulation. Long runs keep
     * every second instant once the list is full, so memory stays bounded.
     */
    static final class Recorder {
        private static final int LIMIT = 1 << 16;
        private double[] time = new double[64];
        private double[] upper = new double[64];
        private double[] lower = new double[64];
        private int count;
        private int stride = 1;
        private long seen;
        /** The latest instant when thinning left it out: the end of a run is always kept. */
        private double[] skipped;

        synchronized void add(double t, double up, double low) {
            if (seen++ % stride != 0) {
                skipped = new double[] {t, up, low};
                return;
            }
            skipped = null;
            if (count == LIMIT) {
                for (int k = 0; k < count / 2; k++) {
                    time[k] = time[2 * k];
                    upper[k] = upper[2 * k];
                    lower[k] = lower[2 * k];
                }
                count /= 2;
                stride *= 2;
            }
            if (count == time.length) {
                time = Arrays.copyOf(time, 2 * count);
                upper = Arrays.copyOf(upper, 2 * count);
                lower = Arrays.copyOf(lower, 2 * count);
            }
            time[count] = t;
            upper[count] = up;
            lower[count] = low;
            count++;
        }

        synchronized FrontHistory history() {
            int n = count + (skipped != null ? 1 : 0);
            double[] t = Arrays.copyOf(time, n);
            double[] up = Arrays.copyOf(upper, n);
            double[] low = Arrays.copyOf(lower, n);
            if (skipped != null) {
                t[count] = skipped[0];
                up[count] = skipped[1];
                low[count] = skipped[2];
            }
            return new FrontHistory(t, up, low, Double.NaN, Double.NaN);
        }
    }
}
