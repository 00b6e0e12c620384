package foamfreeze.cli;

import java.util.Arrays;

/** The main class of foamfreeze.jar: picks the command (the window when none is given) and runs it. */
public final class FoamFreeze {
    private FoamFreeze() {
    }

    public static void main(String[] args) {
        String name = args.length == 0 ? "gui" : args[0];
        String[] rest = args.length == 0 ? args : Arrays.copyOfRange(args, 1, args.length);
        Command command = Commands.find(name);
        int status;
        if (command == null) {
            System.err.println("foamfreeze: unknown command \"" + name + "\"; use " + Commands.choices());
            status = ExitStatus.INVALID;
        } else {
            status = command.main(rest);
        }
        if (status != ExitStatus.KEEP_RUNNING) {
            System.exit(status);
        }
    }
}
