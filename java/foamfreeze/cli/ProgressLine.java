package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import java.io.PrintStream;
import java.util.Locale;
import java.util.function.Supplier;

/**
 * The runner's display: on each repaint request of the run it prints the progress, as one
 * updating line on a terminal or as a line every few seconds otherwise. It is called on the run's
 * thread, so its snapshot is consistent.
 */
public final class ProgressLine {
    private final PrintStream err;
    private final boolean terminal;
    private final long periodNanos;
    private final long startNanos = System.nanoTime();
    private volatile Supplier<Snapshot> source = () -> null;
    private long lastNanos;
    private int lastLength;
    private volatile Snapshot latest;
    private volatile int lines;

    public ProgressLine(PrintStream err, boolean terminal) {
        this.err = err;
        this.terminal = terminal;
        this.periodNanos = terminal ? 200_000_000L : 5_000_000_000L;
        this.lastNanos = startNanos;
    }

    /** The run to show. */
    public void watch(Supplier<Snapshot> source) {
        this.source = source;
    }

    /** The library's refresh: shows the progress when the period has passed. */
    public void repaint() {
        Snapshot s = source.get();
        if (s == null) {
            return;
        }
        latest = s;
        long now = System.nanoTime();
        if (now - lastNanos >= periodNanos) {
            lastNanos = now;
            show(s, now);
        }
    }

    /** The latest snapshot shown by a repaint, or null. */
    public Snapshot latest() {
        return latest;
    }

    /** How many progress lines have been printed. */
    public int lines() {
        return lines;
    }

    /** A message on a line of its own between progress lines, e.g. a warning during the run. */
    public synchronized void note(String text) {
        if (terminal && lastLength > 0) {
            err.print("\r" + " ".repeat(lastLength) + "\r");
            lastLength = 0;
        }
        err.println(text);
        err.flush();
    }

    /** Ends the updating line, so the summary starts on a line of its own. */
    public void finish() {
        if (terminal && lastLength > 0) {
            err.print("\n");
            err.flush();
            lastLength = 0;
        }
    }

    private synchronized void show(Snapshot s, long now) {
        double seconds = (now - startNanos) / 1e9;
        String text = String.format(Locale.ROOT, "%s, %.0f iterations/s", s.describe(), s.iteration / Math.max(seconds, 1e-9));
        if (terminal) {
            int pad = Math.max(0, lastLength - text.length());
            err.print("\r" + text + " ".repeat(pad));
            lastLength = text.length();
        } else {
            err.println(text);
        }
        err.flush();
        lines++;
    }
}
