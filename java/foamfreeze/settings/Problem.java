package foamfreeze.settings;

/** A problem with one setting: its key and a message that names it, its unit and the range. */
public record Problem(String key, String message) {
}
