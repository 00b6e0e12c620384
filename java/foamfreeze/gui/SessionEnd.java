package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import java.util.List;

/**
 * How a run of the window ended, in the runner's words.
 *
 * @param kind whether it ran, was refused (nothing written) or failed
 * @param words the runner's line on how it ended ("column frozen after 1234 iterations"), or the refusal
 * @param cause what went wrong; null when nothing did
 * @param end the last state of the run; null when it never started
 * @param written the files written, as the runner lists them ("report:  /path")
 * @param notes what else the outputs met
 */
public record SessionEnd(Kind kind, String words, String cause, Snapshot end, List<String> written, List<String> notes,
        String estimate) {
    public enum Kind {
        /** It ran to its end: frozen, a limit, or stopped. */
        DONE,
        /** It never started; nothing was written. */
        REFUSED,
        /** It started and failed (an unstable step, an output that could not be written). */
        FAILED
    }

    public SessionEnd {
        written = List.copyOf(written);
        notes = List.copyOf(notes);
    }

    /** Without an error estimate to show. */
    public SessionEnd(Kind kind, String words, String cause, Snapshot end, List<String> written, List<String> notes) {
        this(kind, words, cause, end, written, notes, null);
    }

    /** A run that never started. */
    public static SessionEnd refused(String why) {
        return new SessionEnd(Kind.REFUSED, why, why, null, List.of(), List.of());
    }
}
