package foamfreeze.cli;

import foamfreeze.settings.Echo;
import foamfreeze.settings.SettingsException;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * The options of a command line, read one way for every command: {@code --name value} or
 * {@code --name=value} for an option with a value, {@code --name} for a flag, {@code --help} or
 * {@code -h}, and (where the command takes them) plain arguments. What is wrong is a
 * {@link SettingsException} naming the argument.
 */
final class Options {
    /** One option given: its name and value (null for a flag). */
    record Given(String name, String value) {
    }

    /** True when --help came before anything wrong; the rest is then not read. */
    final boolean help;
    /** The options in the order given. */
    final List<Given> given;
    /** The plain arguments, in order. */
    final List<String> plain;

    private Options(boolean help, List<Given> given, List<String> plain) {
        this.help = help;
        this.given = List.copyOf(given);
        this.plain = List.copyOf(plain);
    }

    /**
     * Reads a command line.
     *
     * @param command the command's name, for messages ("see plot --help")
     * @param valued the options that take a value
     * @param flags the options without one
     * @param plainAllowed how many plain arguments the command takes
     */
    static Options parse(String command, String[] args, Set<String> valued, Set<String> flags, int plainAllowed) {
        List<Given> given = new ArrayList<>();
        List<String> plain = new ArrayList<>();
        for (int k = 0; k < args.length; k++) {
            String a = args[k];
            if (a.equals("--help") || a.equals("-h")) {
                return new Options(true, List.of(), List.of());
            }
            if (!a.startsWith("--")) {
                if (plain.size() >= plainAllowed) {
                    throw new SettingsException(null, null, plainAllowed == 0
                            ? "unknown argument \"" + Echo.of(a) + "\"; see " + command + " --help"
                            : command + " takes " + plainAllowed + " plain argument" + (plainAllowed == 1 ? "" : "s")
                            + ", found \"" + Echo.of(plain.get(plain.size() - 1)) + "\" and \"" + Echo.of(a) + "\"");
                }
                plain.add(a);
                continue;
            }
            int eq = a.indexOf('=');
            String name = eq > 0 ? a.substring(0, eq) : a;
            if (flags.contains(name)) {
                if (eq > 0) {
                    throw new SettingsException(name, null, "takes no value; see " + command + " --help");
                }
                given.add(new Given(name, null));
            } else if (valued.contains(name)) {
                String value;
                if (eq > 0) {
                    value = a.substring(eq + 1);
                } else if (k + 1 < args.length) {
                    value = args[++k];
                } else {
                    throw new SettingsException(name, null, "needs a value; see " + command + " --help");
                }
                given.add(new Given(name, value));
            } else {
                throw new SettingsException(null, null, "unknown argument \"" + Echo.of(a) + "\"; see " + command + " --help");
            }
        }
        return new Options(false, given, plain);
    }
}
