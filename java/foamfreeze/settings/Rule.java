package foamfreeze.settings;

/** What a value must satisfy before a run may start. */
public enum Rule {
    ANY("a finite number"),
    POSITIVE("a finite number > 0"),
    NONZERO("a finite number, not 0"),
    NONNEGATIVE("a finite number >= 0 (0: no limit)"),
    COUNT("a whole number >= 1"),
    LIMIT("a whole number from -2147483648 to 2147483647 (0: no limit)"),
    NAME("a file name"),
    /** One of the words the setting lists; {@link Setting#allowed} names them. */
    CHOICE("one of the listed words"),
    FRACTION("a number > 0 and < 1");

    /** The allowed values, as messages and tooltips name them. */
    public final String allowed;

    Rule(String allowed) {
        this.allowed = allowed;
    }
}
