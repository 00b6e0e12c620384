package foamfreeze.sweep;

/** Text as one word for the shell: in single quotes, each quote written as '\''. */
public final class ShellQuote {
    private ShellQuote() {
    }

    public static String quote(String text) {
        return "'" + text.replace("'", "'\\''") + "'";
    }
}
