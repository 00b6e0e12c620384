package foamfreeze.settings;

/** A value as messages repeat it: control characters made visible, and long texts cut short. */
public final class Echo {
    /** Longest echoed text, in characters. */
    public static final int LIMIT = 60;

    private Echo() {
    }

    public static String of(String text) {
        StringBuilder b = new StringBuilder();
        int shown = 0;
        for (int k = 0; k < text.length() && shown < LIMIT; k = text.offsetByCodePoints(k, 1), shown++) {
            int c = text.codePointAt(k);
            if (Character.isISOControl(c)) {
                b.append(String.format("\\u%04x", c));
            } else {
                b.appendCodePoint(c);
            }
        }
        if (shown < text.codePointCount(0, text.length())) {
            b.append("... (").append(text.length()).append(" characters)");
        }
        return b.toString();
    }
}
