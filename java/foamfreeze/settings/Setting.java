package foamfreeze.settings;

import java.util.List;

/**
 * One setting: its key (the name of the field the library reads), JNI type, unit, rule, its
 * default, the group, label and help the form and the usage show, for a choice its words (the
 * default first), and the schemes that read it.
 */
public record Setting(String key, Type type, String unit, Rule rule, Object defaultValue,
        String group, String label, String help, List<String> choices, List<String> schemes) {
    public Setting {
        choices = List.copyOf(choices);
        schemes = List.copyOf(schemes);
        if (!type.boxed.isInstance(defaultValue)) {
            throw new IllegalArgumentException("the default of \"" + key + "\" is not of type " + type);
        }
        if ((rule == Rule.CHOICE) != !choices.isEmpty() || rule == Rule.CHOICE && !choices.get(0).equals(defaultValue)) {
            throw new IllegalArgumentException("\"" + key + "\": a choice lists its words, the default first");
        }
    }

    /** What the value must be, as messages and tooltips say it. */
    public String allowed() {
        if (rule != Rule.CHOICE) {
            return rule.allowed();
        }
        int last = choices.size() - 1;
        return last == 0 ? choices.get(0) : String.join(", ", choices.subList(0, last)) + " or " + choices.get(last);
    }

    /** The rule as the library's table names it: "POSITIVE", "CHOICE(explicit|implicit)". */
    public String ruleName() {
        return rule == Rule.CHOICE ? rule.name() + "(" + String.join("|", choices) + ")" : rule.name();
    }

    /** The unit in brackets, or an empty string for pure numbers. */
    public String unitText() {
        return unit.isEmpty() ? "" : " (" + unit + ")";
    }
}
