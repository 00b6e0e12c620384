package foamfreeze.results;

/**
 * Text as one word for a POSIX shell, the one quoter of the program (command lines in run
 * records, the commands of batch scripts): in single quotes, each quote written as '\''.
 */
public final class ShellQuote {
    private ShellQuote() {
    }

    /** Always quoted: safe wherever a word goes. */
    public static String quote(String text) {
        return "'" + text.replace("'", "'\\''") + "'";
    }

    /** Quoted only when the shell would read the text otherwise; plain words stay as they are, for people to read. */
    public static String word(String text) {
        return text.matches("[A-Za-z0-9_@%+=:,./-]+") ? text : quote(text);
    }
}
