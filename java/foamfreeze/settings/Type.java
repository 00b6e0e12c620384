package foamfreeze.settings;

import java.math.BigInteger;
import java.util.regex.Pattern;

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

    /** The type of a JNI signature. */
    static Type of(String signature) {
        for (Type t : values()) {
            if (t.signature.equals(signature)) {
                return t;
            }
        }
        throw new IllegalArgumentException("no setting type has the signature " + signature);
    }

    /** Plain decimal numbers: sign, digits, point, exponent; the words the rules refuse by name. */
    private static final Pattern REAL = Pattern.compile(
            "[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[+-]?Infinity|NaN");
    private static final Pattern WHOLE = Pattern.compile("[+-]?[0-9]+");

    /** A text that has the form of a number of the type, but lies outside its range. */
    static final class OutOfRange extends NumberFormatException {
        OutOfRange(String message) {
            super(message);
        }
    }

    /**
     * The value of a text from a file, the command line or the form (already trimmed).
     *
     * @throws NumberFormatException when the text is not a plain number of the type; an
     *     {@link OutOfRange} when it is one, but too large for the type
     */
    Object parse(String text) {
        switch (this) {
            case D:
                if (!REAL.matcher(text).matches()) {
                    throw new NumberFormatException(text);
                }
                return Double.parseDouble(text);
            case I:
            case J:
                if (!WHOLE.matcher(text).matches()) {
                    throw new NumberFormatException(text);
                }
                BigInteger v = new BigInteger(text);
                BigInteger min = BigInteger.valueOf(this == I ? Integer.MIN_VALUE : Long.MIN_VALUE);
                BigInteger max = BigInteger.valueOf(this == I ? Integer.MAX_VALUE : Long.MAX_VALUE);
                if (v.compareTo(min) < 0 || v.compareTo(max) > 0) {
                    throw new OutOfRange("out of range: a whole number setting holds " + min + " to " + max);
                }
                return this == I ? (Object) v.intValue() : (Object) v.longValue();
            default:
                return text;
        }
    }
}
