package foamfreeze.cli;

import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import java.io.PrintStream;
import java.util.Locale;

/**
 * The progress of a sweep on stderr: points done, running and failed, and the time left, as one
 * updating line on a terminal (redrawn every 0.5 s) or as a line every 5 s otherwise. Points that
 * end other than done get a line of their own.
 */
final class SweepProgress {
    private final PrintStream err;
    private final boolean terminal;
    private final int total;
    private final long startNanos = System.nanoTime();
    private final Thread ticker;
    private int finished;
    private int ran;
    private int running;
    private int failed;
    private int lastLength;

    SweepProgress(PrintStream err, boolean terminal, int total) {
        this.err = err;
        this.terminal = terminal;
        this.total = total;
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

    void start() {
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
        }
        if (r.status() != PointStatus.DONE) {
            failed++;
            clearLine();
            err.printf(Locale.ROOT, "foamfreeze: %s: %s: %s%n", r.describe(), r.status().text(), r.message());
        }
        if (terminal) {
            show();
        }
    }

    synchronized void finish() {
        ticker.interrupt();
        show();
        if (terminal && lastLength > 0) {
            err.print("\n");
            lastLength = 0;
        }
        err.flush();
    }

    synchronized String line() {
        double seconds = (System.nanoTime() - startNanos) / 1e9;
        int left = total - finished;
        String eta;
        if (left == 0) {
            eta = "none left";
        } else if (ran == 0) {
            eta = "time left not known yet";
        } else {
            eta = "about " + duration(seconds / ran * left) + " left";
        }
        return String.format(Locale.ROOT, "sweep: %d of %d points done, %d running, %d failed, %s", finished, total,
                running, failed, eta);
    }

    private synchronized void show() {
        String text = line();
        if (terminal) {
            int pad = Math.max(0, lastLength - text.length());
            err.print("\r" + text + " ".repeat(pad));
            lastLength = text.length();
        } else {
            err.println(text);
        }
        err.flush();
    }

    private void clearLine() {
        if (terminal && lastLength > 0) {
            err.print("\r" + " ".repeat(lastLength) + "\r");
            lastLength = 0;
        }
    }

    private static String duration(double s) {
        if (s < 90) {
            return String.format(Locale.ROOT, "%.0f s", s);
        }
        if (s < 5400) {
            return String.format(Locale.ROOT, "%.0f min", s / 60);
        }
        return String.format(Locale.ROOT, "%.1f h", s / 3600);
    }
}
