package foamfreeze.sweep;

import java.util.Locale;

/** How the axes combine: every combination, or the n-th value of each with the n-th of the others. */
public enum SweepMode {
    GRID, ZIP;

    /** The name a sweep file uses. */
    public String text() {
        return name().toLowerCase(Locale.ROOT);
    }

    /** The mode a sweep file names, or null. */
    static SweepMode of(String text) {
        for (SweepMode m : values()) {
            if (m.text().equals(text)) {
                return m;
            }
        }
        return null;
    }
}
