package foamfreeze.gui;

import foamfreeze.engine.Simulation;
import foamfreeze.settings.FoamSettings;

/**
 * How the window runs a simulation: the runner's own session (the lock beside the report,
 * temporary names replaced only by complete files, the record, NAME.png and the runner's outcome
 * words), handed to the window by whoever opens it, so that the window holds no second copy.
 */
public interface RunSession {
    /** What the window hears of a run while it lasts; called on the run's thread. */
    interface View {
        /** What each refresh of the run calls on the run's thread, once its frame is published. */
        Runnable firstPanel();

        Runnable secondPanel();

        /** The run is about to start: pause and snapshots go through {@code simulation}, Stop through {@code stop}. */
        void started(Simulation simulation, Runnable stop);

        /** A warning during the run, such as the liquid passing "wetLimit". */
        void warning(String text);
    }

    /** Runs checked settings to the end on this thread; whatever happens, the end says it. */
    SessionEnd run(FoamSettings settings, View view);
}
