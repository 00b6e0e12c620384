package foamfreeze.cli;

/** The exit statuses of foamfreeze.jar. */
public final class ExitStatus {
    /** The command did what it was asked. */
    public static final int OK = 0;
    /** The run failed (unstable, or its outputs could not be written). */
    public static final int FAILED = 1;
    /** Invalid settings or arguments; nothing was written. */
    public static final int INVALID = 2;
    /** Not an exit status: the command left a window open, and the program lives on with it. */
    public static final int KEEP_RUNNING = -1;

    private ExitStatus() {
    }
}
