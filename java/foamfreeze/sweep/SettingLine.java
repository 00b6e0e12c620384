package foamfreeze.sweep;

/** A setting's value as text and where it came from ("FILE:LINE"). */
public record SettingLine(String key, String value, String where) {
}
