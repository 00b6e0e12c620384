package foamfreeze.engine;

/**
 * The engine's public interface (the settings table, check, advise) as the library binds it when
 * it loads. Values cross as one array per kind with an entry per row of the table: reals, whole
 * numbers, and text for choices and names. Nothing here runs a simulation; every call takes
 * microseconds, so a form may check on every keystroke.
 */
public final class NativeApi {
    static {
        // Loading CallCalc loads the library, which binds the methods below.
        try {
            Class.forName("CallCalc", true, NativeApi.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw (LinkageError) new NoClassDefFoundError("CallCalc").initCause(e);
        }
    }

    private NativeApi() {
    }

    /** One row per setting in form order, its columns separated by tabs: key, type (REAL, WHOLE,
     * CHOICE, TEXT), JNI signature, unit, default, rule, group, label, help, schemes, choices. */
    public static native String[] table();

    /** One row per figure of a run's result in the order the run hands them over, its columns
     * separated by tabs: key, unit, type (REAL, INT, LONG), help. */
    public static native String[] figures();

    /** The groups in form order. */
    public static native String[] groups();

    /** One line per rule: its name, a tab, and what it allows. */
    public static native String[] rules();

    /**
     * Every problem of the values, four entries each: "error" or "warning", key, value, message.
     * {@code frontBytesPerNode} is what this program holds per node of the grid, for the memory check.
     */
    public static native String[] check(double[] real, long[] whole, String[] text, double frontBytesPerNode);

    /**
     * The stability advice: {double[] {maxTimeIntervInitial, maxTimeIntervGathered,
     * minNumSpaceInitial, minNumSpaceGathered, gatheredLiquidFraction, maxTimeInterv,
     * suggestedTimeInterv, suggestedNumSpace}, String[] {summary, failureAdvice, then four
     * entries a warning as {@link #check} gives them}}.
     */
    public static native Object[] advise(double[] real, long[] whole, String[] text);

    /**
     * What "auto" chooses for the grid and/or the step, written into the arrays: {"ok", line...}
     * or {"refused", key, message}.
     */
    public static native String[] choose(double[] real, long[] whole, String[] text, boolean grid, boolean step);

    /** The liquid fraction at the first {@code nodes} nodes (at most the grid's) at the start, as the run builds the profiles. */
    public static native double[] startLiquid(double[] real, long[] whole, String[] text, int nodes);

    /**
     * The error estimate of the run's time to full freezing (coarser runs without outputs: this
     * one takes a fraction of the run): {double[] {asked, made, conservative, three grids, their
     * three times (s), order, converged time (s), relative error}, String why}. {@code fineTime}
     * is the run's own freezing time in s, NaN to solve it as well.
     */
    public static native Object[] estimate(double[] real, long[] whole, String[] text, double fineTime);

    /**
     * How far the latent-heat peak of width cW may move the fronts from a sharp front's, as a line
     * of advice; "" where it is under 0.5 %. Milliseconds: once per run.
     */
    public static native String peak(double[] real, long[] whole, String[] text);

    /** The message of a failed step with the cause the advice finds. */
    public static native String explain(double[] real, long[] whole, String[] text, String message);

    /**
     * The words of a warning of the run's watch (kind: the ordinal of {@link RunListener.Warning}),
     * as every front end prints them; {@code watch} holds its values in the library's order.
     */
    public static native String warningText(int kind, double[] watch, double wetLimit, boolean poolBottom);

    /** The wettest the column has been, when it is above 1, in the same words. */
    public static native String wettestText(double[] watch);

    /** A simulated time in s, min or h, whichever reads best ("12.5 s", "20.1 min", "5.03 h"). */
    public static native String durationText(double seconds);

    /** A simulated time to the step: "70.35 s" below two minutes, else "2.50 h (9000 s)". */
    public static native String timeText(double seconds);
}
