package foamfreeze.engine;

/** What hears a {@link NativeRun}, on the run's thread. */
public interface RunListener {
    /** Asked at every pass of the loop; false ends the run after the current iteration. */
    boolean keepGoing();

    /** Called after every iteration; returns when the run may go on. */
    void hold();

    /** Every profile of one instant: at the start, at every display refresh and at the end. */
    void frame(Frame frame);
}
