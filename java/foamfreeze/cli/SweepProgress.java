package foamfreeze.cli;

import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import java.io.PrintStream;
import java.util.List;
import java.util.Locale;
import java.util.function.Supplier;

/**
 * The progress of a sweep on stderr: points done, running and failed, and the time left, as one
 * updating line on a terminal (redrawn every 0.5 s) or as a line every 5 s otherwise. Points that
 * end other than done get a line of their own.
 */
final class SweepProgress {
    private final StatusLine status;
    private final boolean terminal;
    private final int total;
    private final int jobs;
    private final Thread ticker;
    private volatile Supplier<List<double[]>> runningPoints = List::of;
    private int finished;
    private int ran;
    private int running;
    private final int[] ended = new int[PointStatus.values().length];
    private int elsewhere;
    private volatile boolean stopping;
    private double ranSeconds;

    SweepProgress(PrintStream err, boolean terminal, int total, int jobs) {
        this.status = new StatusLine(err, terminal);
        this.terminal = terminal;
        this.total = total;
        this.jobs = Math.max(1, jobs);
        long period = terminal ? 500 : 5000;
        ticker = new Thread(() -> {
            try {
                while (true) {
                    Thread.sleep(period);
                    show();
                }
            } catch (InterruptedException e) {
                // finish() ends the ticker
            }
        }, "foamfreeze-sweep-progress");
        ticker.setDaemon(true);
    }

    /** Starts the ticker; {@code running} gives [share done, seconds] of each running point. */
    void start(Supplier<List<double[]>> running) {
        runningPoints = running;
        ticker.start();
    }

    synchronized void started() {
        running++;
    }

    /** A point's result; {@code run} is false for one a resumed sweep took from its folder. */
    synchronized void finished(PointResult r, boolean run) {
        finished++;
        if (run) {
            running--;
            ran++;
            ranSeconds += r.wallSeconds();
        }
        ended[r.status().ordinal()]++;
        if (r.status() != PointStatus.DONE) {
            note(r.describe() + ": " + r.status().text() + ": " + r.message());
        }
        if (terminal) {
            show();
        }
    }

    /** A point that another process runs: left alone, and said so. */
    synchronized void elsewhere(foamfreeze.sweep.SweepPoint p, String holder) {
        finished++;
        elsewhere++;
        note("point " + p.index() + " is running elsewhere (held by " + holder + "); left alone");
    }

    /** A stop was asked for: no more points start, so no time is left to tell. */
    void stopping() {
        stopping = true;
    }

    /** A line of its own, between the progress lines. */
    void note(String text) {
        status.note("foamfreeze: " + text);
    }

    synchronized void finish() {
        ticker.interrupt();
        show();
        status.finish();
    }

    synchronized String line() {
        int left = total - finished;
        String eta;
        if (left == 0) {
            eta = "none left";
        } else if (stopping) {
            eta = "stopping: no more points start";
        } else {
            double seconds = secondsLeft(left);
            eta = Double.isNaN(seconds) ? "time left not known yet" : "about " + duration(seconds) + " left";
        }
        StringBuilder how = new StringBuilder();
        for (PointStatus st : PointStatus.values()) {
            if (ended[st.ordinal()] > 0 || st == PointStatus.DONE) {
                how.append(how.length() == 0 ? "" : ", ").append(ended[st.ordinal()]).append(' ').append(st.text());
            }
        }
        if (elsewhere > 0) {
            how.append(", ").append(elsewhere).append(" running elsewhere");
        }
        return String.format(Locale.ROOT, "sweep: %d of %d points ended (%s), %d running, %s", finished, total, how,
                running, eta);
    }

    /**
     * The work left over the threads: each running point's rest from its own pace, and for
     * each point not started the mean time of those that ran; never less than the longest rest,
     * which no number of threads shortens. NaN while nothing tells the pace yet.
     */
    private double secondsLeft(int left) {
        double mean = ran > 0 ? ranSeconds / ran : Double.NaN;
        List<double[]> now = runningPoints.get();
        double work = 0;
        double longest = 0;
        for (double[] p : now) {
            double rest = p[0] > 0.02 ? p[1] * (1 / p[0] - 1) : Math.max(0, mean - p[1]);
            if (Double.isNaN(rest)) {
                return Double.NaN;
            }
            work += rest;
            longest = Math.max(longest, rest);
        }
        int waiting = left - now.size();
        if (waiting > 0) {
            if (Double.isNaN(mean)) {
                return Double.NaN;
            }
            work += waiting * mean;
        }
        return Math.max(longest, work / jobs);
    }

    private synchronized void show() {
        status.show(line());
    }

    private static String duration(double s) {
        return foamfreeze.settings.Duration.rough(s);
    }
}
