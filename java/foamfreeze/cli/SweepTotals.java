package foamfreeze.cli;

import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import java.io.PrintStream;
import java.util.List;
import java.util.Locale;

/** The line a local sweep ends with: how many points ended how, and the wall time. */
final class SweepTotals {
    private SweepTotals() {
    }

    /** Prints "foamfreeze: sweep of 4 points on 3 threads: 2 done, 1 unstable, ..."; true when every point is done. */
    static boolean print(PrintStream out, int points, int threads, List<PointResult> results, int skipped,
            List<Integer> elsewhere, double wall) {
        int[] count = new int[PointStatus.values().length];
        for (PointResult r : results) {
            count[r.status().ordinal()]++;
        }
        StringBuilder how = new StringBuilder();
        for (PointStatus s : PointStatus.values()) {
            if (count[s.ordinal()] > 0 || s == PointStatus.DONE) {
                how.append(how.length() == 0 ? "" : ", ").append(count[s.ordinal()]).append(' ').append(s.text());
            }
        }
        if (!elsewhere.isEmpty()) {
            how.append(", ").append(elsewhere.size()).append(" running elsewhere");
        }
        int notStarted = points - results.size() - elsewhere.size();
        out.printf(Locale.ROOT, "foamfreeze: sweep of %d points on %d threads: %s%s%s, %.2f s%n", points, threads, how,
                skipped > 0 ? " (" + skipped + " from an earlier sweep)" : "",
                notStarted > 0 ? ", " + notStarted + " not started" : "", wall);
        return count[PointStatus.DONE.ordinal()] == points;
    }
}
