package foamfreeze.settings;

/**
 * A setting that cannot be used, with where it came from ("FILE:LINE", "--set" or null for a
 * default), its key and what is allowed. Runs refuse to start on it, with exit status 2.
 */
public class SettingsException extends IllegalArgumentException {
    private final String where;
    private final String key;

    public SettingsException(String where, String key, String message) {
        super((where == null ? "" : where + ": ") + message);
        this.where = where;
        this.key = key;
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
