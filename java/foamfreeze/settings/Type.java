package foamfreeze.settings;

/** The Java type of a setting's field, named by its JNI signature, and how its text is read. */
public enum Type {
    D(double.class, Double.class, "D"),
    I(int.class, Integer.class, "I"),
    J(long.class, Long.class, "J"),
    STRING(String.class, String.class, "Ljava/lang/String;");

    /** The type of the field the library reads. */
    public final Class<?> field;
    /** The class of the values {@link FoamSettings#get} returns for it. */
    public final Class<?> boxed;
    /** The signature the library looks the field up with. */
    public final String signature;

    Type(Class<?> field, Class<?> boxed, String signature) {
        this.field = field;
        this.boxed = boxed;
        this.signature = signature;
    }

    /**
     * The value of a text from a file, the command line or the form (already trimmed).
     *
     * @throws NumberFormatException when a number type does not read it
     */
    Object parse(String text) {
        return switch (this) {
            case D -> Double.parseDouble(text);
            case I -> Integer.parseInt(text);
            case J -> Long.parseLong(text);
            case STRING -> text;
        };
    }
}
