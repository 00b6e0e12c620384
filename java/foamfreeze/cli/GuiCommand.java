package foamfreeze.cli;

import foamfreeze.gui.MainWindow;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import java.awt.AWTError;
import java.awt.GraphicsEnvironment;
import java.awt.HeadlessException;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Set;

/**
 * {@code foamfreeze gui [--settings FILE] [--open RESULT] [--screenshot FILE.png]}: the window on
 * the settings or on a finished run, or with --screenshot a run of the settings (or the opened
 * run) in the window, saved as an image, then the exit. Its runs go through the runner's session.
 */
final class GuiCommand implements Command {
    @Override
    public List<String> names() {
        return List.of("gui");
    }

    @Override
    public String usage() {
        return "[gui [--settings FILE] [--open RESULT] [--screenshot FILE.png]]";
    }

    @Override
    public int main(String[] args) {
        FoamSettings settings = new FoamSettings();
        String shot = null;
        Path results = null;
        try {
            Options o = Options.parse("gui", args, Set.of("--settings", "--open", "--screenshot"), Set.of(), 0);
            if (o.help) {
                System.out.println("usage: java -jar foamfreeze.jar gui [--settings FILE] [--open RESULT] [--screenshot FILE.png]");
                System.out.println("Opens the window on the settings (the defaults without --settings), or with --open on a");
                System.out.println("finished run (its report or any file beside it). With --screenshot it runs the settings in");
                System.out.println("the window (or shows the opened run), saves an image of the window and exits.");
                return ExitStatus.OK;
            }
            for (Options.Given g : o.given) {
                if (g.name().equals("--settings")) {
                    RunArguments.load(settings, g.value());
                } else if (g.name().equals("--open")) {
                    results = RunArguments.path(g.value(), "results", "--open");
                } else {
                    shot = g.value();
                }
            }
        } catch (SettingsException e) {
            System.err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        }
        if (GraphicsEnvironment.isHeadless()) {
            return noDisplay();
        }
        MainWindow window;
        try {
            window = MainWindow.create(settings, new WindowSession());
        } catch (HeadlessException | AWTError e) {
            return noDisplay();
        } catch (IllegalStateException e) {
            if (e.getCause() instanceof HeadlessException || e.getCause() instanceof AWTError) {
                return noDisplay();
            }
            throw e;
        }
        if (shot == null) {
            if (results != null) {
                try {
                    window.open(results);
                } catch (IOException | RuntimeException e) {
                    System.err.println("foamfreeze: " + e.getMessage());
                    return ExitStatus.FAILED;
                }
            }
            window.showUntilClosed();
            return ExitStatus.KEEP_RUNNING;
        }
        try {
            if (results != null) {
                window.screenshotOfResults(results, Path.of(shot).toAbsolutePath());
            } else {
                window.screenshotOfRun(Path.of(shot).toAbsolutePath());
            }
            return ExitStatus.OK;
        } catch (IOException | RuntimeException e) {
            System.err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.FAILED;
        }
    }

    private static int noDisplay() {
        String display = System.getenv("DISPLAY");
        System.err.println("foamfreeze: no display to open the window on (" + (display == null || display.isEmpty()
                ? "DISPLAY is not set" : "cannot reach DISPLAY " + display)
                + "); run a simulation without a window with: java -jar foamfreeze.jar run --help");
        return ExitStatus.INVALID;
    }
}
