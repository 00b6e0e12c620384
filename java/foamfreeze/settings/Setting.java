package foamfreeze.settings;

/**
 * One setting: its key (the name of the field the library reads), JNI type, unit, rule, how the
 * library scales it, its default, and the group, label and help the form and the usage show.
 */
public record Setting(String key, Type type, String unit, Rule rule, Scale scale, Object defaultValue,
        String group, String label, String help) {
    public Setting {
        if (!type.boxed.isInstance(defaultValue)) {
            throw new IllegalArgumentException("the default of \"" + key + "\" is not of type " + type);
        }
    }

    /** The unit in brackets, or an empty string for pure numbers. */
    public String unitText() {
        return unit.isEmpty() ? "" : " (" + unit + ")";
    }
}
