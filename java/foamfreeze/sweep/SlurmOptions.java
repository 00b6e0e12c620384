package foamfreeze.sweep;

import foamfreeze.settings.SettingsException;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * The user's extra {@code sbatch} options ({@code --slurm-opts "--time=01:00:00 -p main"}), each
 * to become one {@code #SBATCH} line. Only options pass: a long or short option name and a value
 * of plain characters (no blanks, quotes, line breaks or shell syntax), so no text can turn into
 * a line of its own; the options the sweep sets itself are refused.
 */
public final class SlurmOptions {
    private static final Pattern LONG = Pattern.compile("--[A-Za-z][A-Za-z0-9-]*(=[A-Za-z0-9_.,:@%+=/\\[\\]-]+)?");
    private static final Pattern SHORT = Pattern.compile("-[A-Za-z]([A-Za-z0-9_.,:@%+=/\\[\\]-]+)?");
    private static final Pattern VALUE = Pattern.compile("[A-Za-z0-9_.,:@%+=/\\[\\]-]+");
    /** The sweep writes these itself. */
    private static final Set<String> OWN = Set.of("--array", "-a", "--output", "-o", "--error", "-e", "--job-name",
            "-J", "--dependency", "-d", "--wrap", "--parsable", "--chdir", "-D");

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
            String name = isLong ? token.split("=", 2)[0] : token.substring(0, 2);
            if (OWN.contains(name)) {
                throw refuse("the sweep sets " + name + " itself");
            }
            options.add(token);
            takesValue = isLong ? !token.contains("=") : token.length() == 2;
        }
        return options;
    }

    private static SettingsException refuse(String why) {
        return new SettingsException("--slurm-opts", null, why + " (give sbatch options such as "
                + "\"--time=01:00:00 --partition=main --mem=2G\")");
    }
}
