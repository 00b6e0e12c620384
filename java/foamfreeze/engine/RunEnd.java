package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;

/**
 * Why a run's loop ended, as the engine reports it (the end of {@link NativeRun.Result}), and the one
 * set of words every front end prints for it: the runner's summary, the window, a sweep point and
 * the run record say the same for the same end.
 */
public enum RunEnd {
    /** The run did not start (or has not ended yet). */
    NONE,
    /** Every node is below the freezing temperature. */
    FROZEN,
    /** More than "maxIter" iterations done. */
    ITERATION_LIMIT,
    /** The iterations that reach "maxTime" done. */
    TIME_LIMIT,
    /** Stopped from outside. */
    STOPPED,
    /** A step failed. */
    FAILED,
    /** The display ended the run. */
    ABORTED,
    /** The 32-bit iteration counter ran out. */
    COUNTER;

    /** The end of the engine's code; NONE for one it does not know. */
    public static RunEnd of(int code) {
        return code >= 0 && code < values().length ? values()[code] : NONE;
    }

    /** One line on how a run of these settings ended after {@code n} iterations. */
    public String words(int n, FoamSettings s) {
        return switch (this) {
            case NONE -> "the run did not start";
            case FROZEN -> n == 0 ? "no iteration: the column is already frozen at the start (every node is below "
                    + "\"tempFreeze\")" : "column frozen after " + n + " iterations";
            case ITERATION_LIMIT -> n == 0 && s.maxIter < 0
                    ? "no iteration: the limit is negative (\"maxIter\" is " + s.maxIter + ")"
                    : "iteration limit reached after " + n + " iterations";
            case TIME_LIMIT -> "time limit reached after " + n + " iterations";
            case STOPPED -> "run stopped after " + n + " iterations";
            case FAILED -> "run failed at iteration " + n;
            case ABORTED -> "run ended by its display after " + n + " iterations";
            case COUNTER -> "the iteration counter ran out after " + n + " iterations";
        };
    }
}
