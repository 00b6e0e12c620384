package foamfreeze.cli;

import java.util.List;

/** Every command of foamfreeze.jar, in usage order. A new command is a class and a line here. */
public final class Commands {
    private static final List<Command> ALL = List.of(
            new RunCommand(),
            new SweepCommand(),
            new PlotCommand(),
            new GuiCommand(),
            new DefaultsCommand(),
            new HelpCommand());

    private Commands() {
    }

    public static List<Command> all() {
        return ALL;
    }

    /** The command with this name, or null. */
    public static Command find(String name) {
        for (Command c : ALL) {
            if (c.names().contains(name)) {
                return c;
            }
        }
        return null;
    }

    /** "run, gui or --help": the commands by their first names. */
    public static String choices() {
        StringBuilder b = new StringBuilder();
        for (int k = 0; k < ALL.size(); k++) {
            if (k > 0) {
                b.append(k == ALL.size() - 1 ? " or " : ", ");
            }
            b.append(ALL.get(k).names().get(0));
        }
        return b.toString();
    }
}
