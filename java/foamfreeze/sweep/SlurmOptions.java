package foamfreeze.sweep;

import foamfreeze.settings.SettingsException;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;

/**
 * The user's extra {@code sbatch} options ({@code --slurm-opts "--time=01:00:00 -p main"}), each
 * to become one {@code #SBATCH} line. Only options pass: option names and values of plain
 * characters (no blanks, quotes, line breaks or shell syntax), so no text can turn into a line of
 * its own. Options are read as sbatch reads them (getopt): short options cluster ("-vJname" is
 * -v and -J name), and a long option may be shortened to any prefix ("--outp" is --output); every
 * form of an option the sweep sets itself is refused.
 */
public final class SlurmOptions {
    private static final Pattern LONG = Pattern.compile("--[A-Za-z][A-Za-z0-9-]*(=[A-Za-z0-9_.,:@%+=/\\[\\]-]*)?");
    private static final Pattern SHORT = Pattern.compile("-[A-Za-z][A-Za-z0-9_.,:@%+=/\\[\\]-]*");
    private static final Pattern VALUE = Pattern.compile("[A-Za-z0-9_.,:@%+=/\\[\\]-]+");
    /** The long options the sweep writes itself, with their short forms. */
    private static final String[][] OWN = {{"array", "a"}, {"output", "o"}, {"error", "e"}, {"job-name", "J"},
        {"dependency", "d"}, {"wrap", null}, {"parsable", null}, {"chdir", "D"}};
    /** sbatch's short options that take an argument, which is the rest of a cluster or the next word. */
    private static final String SHORT_WITH_VALUE = "aAbBcCdDeFGiIJkLmMnNopqStwx";
    private SlurmOptions() {
    }

    /** The options of the text, one string per {@code #SBATCH} line. */
    public static List<String> parse(String text) {
        List<String> options = new ArrayList<>();
        if (text.indexOf('\n') >= 0 || text.indexOf('\r') >= 0 || text.indexOf('\0') >= 0) {
            throw refuse("line breaks and NUL characters are not allowed");
        }
        boolean takesValue = false;
        for (String token : text.trim().split("\\s+")) {
            if (token.isEmpty()) {
                continue;
            }
            if (!token.startsWith("-")) {
                if (!takesValue || !VALUE.matcher(token).matches()) {
                    throw refuse("\"" + token + "\" is not an option or the plain value of one");
                }
                int last = options.size() - 1;
                options.set(last, options.get(last) + " " + token);
                takesValue = false;
                continue;
            }
            boolean isLong = token.startsWith("--");
            if (!(isLong ? LONG : SHORT).matcher(token).matches()) {
                throw refuse("\"" + token + "\" is not an option of plain characters");
            }
            takesValue = isLong ? checkLong(token) : checkShort(token);
            options.add(token);
        }
        return options;
    }

    /** Refuses a long option that is, or may be read as, one of the sweep's; true when a value may follow. */
    private static boolean checkLong(String token) {
        // No other sbatch option's full name begins one of the sweep's, so every name that does
        // is one of them or a prefix sbatch would read as one.
        String name = token.substring(2).split("=", 2)[0];
        for (String[] o : OWN) {
            if (o[0].startsWith(name)) {
                throw refuse("the sweep sets --" + o[0] + " itself" + (o[0].equals(name) ? "" : " (sbatch may read --"
                        + name + " as --" + o[0] + ")"));
            }
        }
        return !token.contains("=");
    }

    /** Refuses a cluster of short options that holds one of the sweep's; true when a value follows. */
    private static boolean checkShort(String token) {
        for (int k = 1; k < token.length(); k++) {
            char c = token.charAt(k);
            for (String[] o : OWN) {
                if (o[1] != null && o[1].charAt(0) == c) {
                    throw refuse("the sweep sets -" + c + " (--" + o[0] + ") itself"
                            + (token.length() > 2 ? " (\"" + token + "\" holds it)" : ""));
                }
            }
            if (SHORT_WITH_VALUE.indexOf(c) >= 0) {
                return k == token.length() - 1 && c != 'k' && c != 'I';
            }
        }
        return false;
    }

    private static SettingsException refuse(String why) {
        return new SettingsException("--slurm-opts", null, why + " (give sbatch options such as "
                + "\"--time=01:00:00 --partition=main --mem=2G\")");
    }
}
