import java.util.Arrays;

/** Command-line entry of foamfreeze.jar: "run" for the command-line runner, else the GUI. */
public final class FoamFreeze {
    private FoamFreeze() {
    }

    public static void main(String[] args) {
        String command = args.length == 0 ? "gui" : args[0];
        String[] rest = args.length == 0 ? args : Arrays.copyOfRange(args, 1, args.length);
        switch (command) {
            case "run" -> System.exit(RunCommand.main(rest));
            case "gui" -> MainWindow.open(rest);
            case "--help", "-h", "help" -> System.out.print(RunCommand.help());
            default -> {
                System.err.println("foamfreeze: unknown command \"" + command + "\"; use run, gui or --help");
                System.exit(RunCommand.INVALID);
            }
        }
    }
}
