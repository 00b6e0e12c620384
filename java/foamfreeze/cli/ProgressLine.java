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
    private final StatusLine status;
    private final long periodNanos;
    private final long startNanos = System.nanoTime();
    private volatile Supplier<Snapshot> source = () -> null;
    private long lastNanos;
    private volatile Snapshot latest;
    private volatile int lines;

    public ProgressLine(PrintStream err, boolean terminal) {
        this.status = new StatusLine(err, terminal);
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
    public void note(String text) {
        status.note(text);
    }

    /** Ends the updating line, so the summary starts on a line of its own. */
    public void finish() {
        status.finish();
    }

    private synchronized void show(Snapshot s, long now) {
        double seconds = (now - startNanos) / 1e9;
        String text = String.format(Locale.ROOT, "%s, %.0f iterations/s", s.describe(), s.iteration / Math.max(seconds, 1e-9));
        status.show(text);
        lines++;
    }
}
