import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * {@code foamfreeze run [--settings FILE] [--set key=value]... [--report FILE] [--plot FILE.png]}:
 * one run with live progress on stderr, a summary on stdout and a PNG of the final profiles.
 * Exit status 0 when done, 2 for invalid settings or arguments, 1 for a run that failed; after
 * Ctrl-C the run ends cleanly and the JVM exits with the signal's status (130, 143 for SIGTERM).
 */
public final class RunCommand {
    public static final int OK = 0;
    public static final int FAILED = 1;
    public static final int INVALID = 2;

    private final PrintStream out;
    private final PrintStream err;
    private final boolean terminal;
    private final CountDownLatch done = new CountDownLatch(1);
    private volatile Simulation simulation;
    private volatile boolean stopRequested;
    private volatile ProgressLine progress;

    public RunCommand(PrintStream out, PrintStream err, boolean terminal) {
        this.out = out;
        this.err = err;
        this.terminal = terminal;
    }

    /** Entry from the jar's main: Ctrl-C stops the run cleanly and waits for its summary. */
    public static int main(String[] args) {
        RunCommand command = new RunCommand(System.out, System.err, System.console() != null);
        Thread hook = new Thread(() -> {
            command.requestStop();
            command.awaitDone(120_000);
        }, "foamfreeze-stop");
        Runtime.getRuntime().addShutdownHook(hook);
        int status = command.execute(args);
        try {
            Runtime.getRuntime().removeShutdownHook(hook);
        } catch (IllegalStateException shuttingDown) {
            // Ctrl-C came: the hook is waiting for this run, which is over now.
        }
        return status;
    }

    /** Asks the run to end after its current iteration, as Ctrl-C does. */
    public void requestStop() {
        stopRequested = true;
        Simulation s = simulation;
        if (s != null) {
            s.stop();
        }
    }

    /** Waits until {@link #execute} has finished; true when it has. */
    public boolean awaitDone(long millis) {
        try {
            return done.await(millis, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    /** The progress display of the running run, or null before it starts. */
    public ProgressLine progress() {
        return progress;
    }

    /** Runs the command; returns the exit status. */
    public int execute(String[] args) {
        try {
            return executeOrThrow(args);
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return INVALID;
        } finally {
            done.countDown();
        }
    }

    private int executeOrThrow(String[] args) {
        FoamSettings settings = new FoamSettings();
        String plot = null;
        List<String[]> sets = new ArrayList<>();
        String settingsFile = null;
        String report = null;
        for (int k = 0; k < args.length; k++) {
            String a = args[k];
            String value = null;
            int eq = a.indexOf('=');
            boolean inline = a.startsWith("--") && eq > 0;
            String option = inline ? a.substring(0, eq) : a;
            if (option.equals("--help") || option.equals("-h")) {
                out.print(help());
                return OK;
            }
            if (!List.of("--settings", "--set", "--report", "--plot").contains(option)) {
                throw new SettingsException(null, null, "unknown argument \"" + a + "\"; see --help");
            }
            if (inline) {
                value = a.substring(eq + 1);
            } else if (k + 1 < args.length) {
                value = args[++k];
            } else {
                throw new SettingsException(null, null, a + " needs a value; see --help");
            }
            switch (option) {
                case "--settings" -> settingsFile = value;
                case "--report" -> report = value;
                case "--plot" -> plot = value;
                default -> {
                    int e = value.indexOf('=');
                    if (e <= 0) {
                        throw new SettingsException("--set", null, "\"" + value + "\" is not key=value");
                    }
                    sets.add(new String[] {value.substring(0, e).trim(), value.substring(e + 1)});
                }
            }
        }
        if (settingsFile != null) {
            try {
                settings.load(Path.of(settingsFile));
            } catch (NoSuchFileException e) {
                throw new SettingsException(settingsFile, null, "no such settings file");
            } catch (IOException e) {
                throw new SettingsException(settingsFile, null, "cannot read the settings file: " + e.getMessage());
            }
        }
        for (String[] kv : sets) {
            settings.set(kv[0], kv[1], "--set " + kv[0]);
        }
        if (report != null) {
            settings.set("fileName", report, "--report");
        }
        settings.validate();
        Path reportPath = Path.of(settings.fileName).toAbsolutePath();
        Path plotPath = Path.of(plot != null ? plot : withExtension(settings.fileName, ".png")).toAbsolutePath();
        writableFile(reportPath, "report", settings.origin("fileName"));
        writableFile(plotPath, "plot", plot != null ? "--plot" : null);

        StabilityAdvice advice = new StabilityAdvice(settings);
        for (FoamSettings.Problem p : advice.warnings) {
            err.println("foamfreeze: warning: " + p.message());
        }
        return run(settings, reportPath, plotPath);
    }

    private int run(FoamSettings settings, Path reportPath, Path plotPath) {
        ProgressLine line = new ProgressLine(err, terminal);
        Simulation sim = new Simulation(settings, line, new Simulation.NoDisplay());
        line.watch(sim::snapshot);
        progress = line;
        simulation = sim;
        if (stopRequested) {
            sim.stop();
        }
        long start = System.nanoTime();
        String failure = null;
        int status = OK;
        try {
            sim.run();
        } catch (IllegalArgumentException e) {
            failure = "the run was refused: " + e.getMessage();
            status = INVALID;
        } catch (ArithmeticException e) {
            failure = "the run failed: " + e.getMessage();
            status = FAILED;
        } catch (IOException | RuntimeException e) {
            failure = "the run failed: " + e;
            status = FAILED;
        }
        double wall = (System.nanoTime() - start) / 1e9;
        line.finish();
        Snapshot end = sim.snapshot();
        if (failure != null) {
            err.println("foamfreeze: " + failure);
            if (status == INVALID) {
                return status;
            }
        }
        try {
            ProfileCharts.writePng(end, plotPath);
        } catch (IOException | RuntimeException e) {
            err.println("foamfreeze: cannot write the plots " + plotPath + ": " + e.getMessage());
            status = FAILED;
        }
        summary(sim.settings, end, wall, reportPath, plotPath, failure != null);
        return status;
    }

    private void summary(FoamSettings s, Snapshot end, double wall, Path reportPath, Path plotPath, boolean failed) {
        int iterations = end.iteration;
        String how;
        if (failed) {
            how = "run ended by instability after " + iterations + " iterations";
        } else if (stopRequested) {
            how = "run stopped after " + iterations + " iterations";
        } else if (s.maxIter > 0 && iterations > s.maxIter) {
            how = "iteration limit reached after " + iterations + " iterations";
        } else {
            how = "column frozen after " + iterations + " iterations";
        }
        boolean frozen = end.frozenShare() >= 1;
        out.println("foamfreeze: " + how);
        out.printf(Locale.ROOT, "  simulated time%s: %.0f s (%s)%n", frozen ? " to full freezing" : "",
                end.simulatedTime(), Snapshot.duration(end.simulatedTime()));
        out.printf(Locale.ROOT, "  frozen share:   %.0f %% (fronts at %.2f cm and %.2f cm from the top)%n",
                100 * end.frozenShare(), 100 * end.frontTop, 100 * end.frontBottom);
        out.printf(Locale.ROOT, "  wall time:      %.2f s (%.0f iterations/s)%n", wall, iterations / Math.max(wall, 1e-9));
        out.printf(Locale.ROOT, "  total liquid:   %.6g mm at the start, %.6g mm at the end (volume per unit cross-section)%n",
                1000 * end.totalLiquid(end.liquidStart), 1000 * end.totalLiquid(end.liquidNow));
        out.println("  report:         " + reportPath);
        out.println("  plots:          " + plotPath);
        out.flush();
    }

    private static void writableFile(Path file, String what, String where) {
        Path dir = file.getParent();
        if (dir == null || !Files.isDirectory(dir)) {
            throw new SettingsException(where, null, "the folder of the " + what + " " + file + " does not exist");
        }
        if (Files.isDirectory(file)) {
            throw new SettingsException(where, null, "the " + what + " " + file + " is a folder");
        }
    }

    static String withExtension(String name, String extension) {
        int slash = name.lastIndexOf('/');
        int dot = name.lastIndexOf('.');
        return (dot > slash + 1 ? name.substring(0, dot) : name) + extension;
    }

    /** The usage text with every setting, its unit and default. */
    public static String help() {
        StringBuilder b = new StringBuilder();
        b.append("usage: java -jar foamfreeze.jar run [--settings FILE] [--set key=value]... [--report FILE] [--plot FILE.png]\n")
                .append("       java -jar foamfreeze.jar [gui]\n\n")
                .append("Simulates a foam column that freezes from both ends while it drains. The run prints its\n")
                .append("progress on stderr, writes the report (default report.txt) and a PNG of the final profiles\n")
                .append("(default: the report's name with .png). Ctrl-C stops the run; the report still ends with\n")
                .append("its final snapshot. Exit status: 0 done, 2 invalid settings, 1 failed run,\n")
                .append("130 stopped by Ctrl-C.\n\n")
                .append("Settings (key, unit, default):\n");
        FoamSettings defaults = new FoamSettings();
        for (String group : FoamSettings.GROUPS) {
            b.append("  ").append(group).append('\n');
            for (FoamSettings.Setting s : FoamSettings.SETTINGS) {
                if (s.group().equals(group)) {
                    b.append(String.format(Locale.ROOT, "    %-12s %-9s %-12s %s%n", s.key(), s.unit().isEmpty() ? "-" : s.unit(),
                            defaults.text(s.key()), s.help()));
                }
            }
        }
        return b.toString();
    }
}
