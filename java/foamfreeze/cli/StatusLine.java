package foamfreeze.cli;

import java.io.PrintStream;

/**
 * A line of progress on stderr: on a terminal one line redrawn in place, otherwise a new line
 * each time. Messages between progress lines get lines of their own.
 */
final class StatusLine {
    private final PrintStream err;
    private final boolean terminal;
    private int lastLength;

    StatusLine(PrintStream err, boolean terminal) {
        this.err = err;
        this.terminal = terminal;
    }

    /** Shows the progress in place of the last, or on a new line off a terminal. */
    synchronized void show(String text) {
        if (terminal) {
            int pad = Math.max(0, lastLength - text.length());
            err.print("\r" + text + " ".repeat(pad));
            lastLength = text.length();
        } else {
            err.println(text);
        }
        err.flush();
    }

    /** A message on a line of its own; the progress line it replaces is wiped first. */
    synchronized void note(String text) {
        if (terminal && lastLength > 0) {
            err.print("\r" + " ".repeat(lastLength) + "\r");
            lastLength = 0;
        }
        err.println(text);
        err.flush();
    }

    /** Ends the updating line, so what follows starts on a line of its own. */
    synchronized void finish() {
        if (terminal && lastLength > 0) {
            err.print("\n");
            lastLength = 0;
        }
        err.flush();
    }
}
