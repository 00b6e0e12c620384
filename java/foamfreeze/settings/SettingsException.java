package foamfreeze.settings;

/**
 * A setting that cannot be used, with where it came from ("FILE:LINE", "--set" or null for a
 * default), its key and what is allowed. Runs refuse to start on it, with exit status 2.
 */
public class SettingsException extends IllegalArgumentException {
    private final String where;
    private final String bare;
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
        if (problems.size() == 1) {
            return problems.get(0);
        }
        SettingsException first = problems.get(0);
        StringBuilder m = new StringBuilder(first.bare);
        for (SettingsException e : problems.subList(1, problems.size())) {
            m.append('\n').append(e.getMessage());
        }
        return new SettingsException(first.where, first.key, m.toString());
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
