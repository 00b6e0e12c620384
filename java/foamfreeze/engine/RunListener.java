package foamfreeze.engine;

/** What hears a {@link NativeRun}, on the run's thread. */
public interface RunListener {
    /** Asked at every pass of the loop; false ends the run after the current iteration. */
    boolean keepGoing();

    /** Called after every iteration; returns when the run may go on. */
    void hold();

    /** Every profile of one instant: at the start, at every display refresh and at the end. */
    void frame(Frame frame);

    /** A warning of the watch, once each kind, as soon as the step that shows it is done. */
    default void warned(Warning kind, Watch watch) {
    }

    /** Called by the library: the warning's number is its {@link Warning} ordinal. */
    default void warned(int kind, Watch watch) {
        warned(Warning.values()[kind], watch);
    }

    /** A saved instant: its simulated time s, its iteration, the fronts' depths m. */
    default void instant(double time, int iteration, double upper, double lower) {
    }

    /** The watch's warnings, in the library's order. */
    enum Warning {
        /** The liquid fraction first passed wetLimit. */
        WET_LIMIT,
        /** A liquid fraction first passed 1. */
        OVERFULL,
        /** The odd-even zig-zag of the explicit scheme. */
        ZIGZAG
    }
}
