package foamfreeze.sweep;

import java.util.Locale;

/**
 * What a point keeps once it has ended: everything a run writes ({@code all}), only its fronts
 * table besides its settings and result ({@code fronts}), or only those two ({@code summary}),
 * for sweeps too large to keep every profile.
 */
public enum KeepMode {
    ALL, FRONTS, SUMMARY;

    public String text() {
        return name().toLowerCase(Locale.ROOT);
    }

    /** The mode named so, or null. */
    public static KeepMode of(String text) {
        for (KeepMode m : values()) {
            if (m.text().equals(text)) {
                return m;
            }
        }
        return null;
    }
}
