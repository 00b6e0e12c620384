package foamfreeze.sweep;

import java.util.Locale;

/** How a point ended. */
public enum PointStatus {
    /** The run went to its end: frozen, or at its iteration limit. */
    DONE(true),
    /** The explicit step became unstable; the report ends at that iteration. */
    UNSTABLE(true),
    /** The settings were refused before the run started; nothing but the settings was written. */
    REFUSED(true),
    /** Ctrl-C ended the run; a later sweep runs it again. */
    STOPPED(false),
    /** Its files could not be written; a later sweep runs it again. */
    FAILED(false);

    /** True when the same settings would end the same way, so a later sweep may skip the point. */
    public final boolean finished;

    PointStatus(boolean finished) {
        this.finished = finished;
    }

    public String text() {
        return name().toLowerCase(Locale.ROOT);
    }

    /** The status a result file names, or null. */
    public static PointStatus of(String text) {
        for (PointStatus s : values()) {
            if (s.text().equals(text)) {
                return s;
            }
        }
        return null;
    }
}
