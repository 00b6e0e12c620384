package foamfreeze.settings;

/**
 * A setting that cannot be used, with where it came from ("FILE:LINE", "--set" or null for a
 * default), its key and what is allowed. Runs refuse to start on it, with exit status 2.
 */
public class SettingsException extends IllegalArgumentException {
    private final String where;
    private final String bare;
    private java.util.List<SettingsException> parts;
    private final String key;

    public SettingsException(String where, String key, String message) {
        super((where == null ? "" : where + ": ") + message);
        this.bare = message;
        this.where = where;
        this.key = key;
    }

    /**
     * One exception for several problems: the first one's place and key, and a message with one
     * line per problem, each with its own place.
     */
    public static SettingsException all(java.util.List<SettingsException> problems) {
        java.util.List<SettingsException> flat = new java.util.ArrayList<>();
        for (SettingsException e : problems) {
            flat.addAll(e.parts());
        }
        flat = byLine(flat);
        if (flat.size() == 1) {
            return flat.get(0);
        }
        SettingsException first = flat.get(0);
        StringBuilder m = new StringBuilder(first.bare);
        for (SettingsException e : flat.subList(1, flat.size())) {
            m.append('\n').append(e.getMessage());
        }
        SettingsException all = new SettingsException(first.where, first.key, m.toString());
        all.parts = java.util.List.copyOf(flat);
        return all;
    }

    /** The problems this one reports: itself, or each of several. */
    public java.util.List<SettingsException> parts() {
        return parts == null ? java.util.List.of(this) : parts;
    }

    /** The problems in the order of their lines where they come from files, the others after them in their order. */
    public static java.util.List<SettingsException> byLine(java.util.List<SettingsException> problems) {
        java.util.List<SettingsException> out = new java.util.ArrayList<>(problems);
        out.sort(java.util.Comparator.comparingLong(SettingsException::line));
        return out;
    }

    /** The line number of "FILE:LINE"; Long.MAX_VALUE for another place. */
    private long line() {
        int colon = where == null ? -1 : where.lastIndexOf(':');
        if (colon < 0 || colon == where.length() - 1 || !where.substring(colon + 1).chars().allMatch(c -> c >= '0' && c <= '9')) {
            return Long.MAX_VALUE;
        }
        try {
            return Long.parseLong(where.substring(colon + 1));
        } catch (NumberFormatException e) {
            return Long.MAX_VALUE;
        }
    }

    /** "FILE:LINE", "--set", or null when the value is a default or was set in code. */
    public String where() {
        return where;
    }

    /** The setting's key, or null for a line that names none. */
    public String key() {
        return key;
    }
}
