package foamfreeze.cli;

import foamfreeze.plot.PlotWarmUp;
import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.SbatchScript;
import foamfreeze.sweep.SlurmSubmit;
import foamfreeze.sweep.SummaryFile;
import foamfreeze.sweep.Sweep;
import foamfreeze.sweep.SweepFile;
import foamfreeze.sweep.SweepSummary;
import java.io.IOException;
import java.io.PrintStream;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * {@code foamfreeze sweep FILE}: every point of a sweep file, on a pool of threads, each in its
 * own folder under {@code --out}, with {@code summary.csv} at the end. {@code --point I} runs one
 * point (a Slurm task), {@code --collect} builds the summary from the folders, {@code --slurm}
 * submits the sweep as a job array with a collect job after it. Exit status 0 when every point is
 * done, 1 when some point is not, 2 for an invalid sweep file or arguments; Ctrl-C stops the runs
 * cleanly and keeps what finished.
 */
public final class SweepCommand extends StoppableCommand {
    public SweepCommand() {
        this(System.out, System.err, System.console() != null);
    }

    public SweepCommand(PrintStream out, PrintStream err, boolean terminal) {
        super(out, err, terminal);
    }

    @Override
    public List<String> names() {
        return List.of("sweep");
    }

    @Override
    public String usage() {
        return "sweep FILE [--jobs N] [--out DIR] [--yes] [--point I | --collect | --slurm [--slurm-opts \"...\"] [--dry-run]]";
    }

    @Override
    protected int run(String[] args) {
        try {
            SweepArguments a = SweepArguments.parse(args);
            if (a.help) {
                out.print(help());
                return ExitStatus.OK;
            }
            Sweep sweep = SweepFile.read(a.file);
            if (a.point >= 0) {
                return point(sweep, a);
            }
            if (a.collect) {
                return collect(sweep, a.out);
            }
            sweep.requireSize(Sweep.DEFAULT_LIMIT, a.yes);
            createFolder(a.out);
            return a.slurm ? slurm(sweep, a) : local(sweep, a);
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        } catch (IOException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.FAILED;
        }
    }

    private int local(Sweep sweep, SweepArguments a) throws IOException {
        int jobs = a.jobs > 0 ? a.jobs : Runtime.getRuntime().availableProcessors();
        long start = System.nanoTime();
        if (Math.min(jobs, sweep.size()) > 1) {
            PlotWarmUp.start(); // many threads plotting at once, each in the interpreter, cost more than the runs
        }
        SweepPool pool = new SweepPool(sweep, a.out, jobs, new SweepProgress(err, terminal, sweep.size(), jobs));
        stopWith(pool::stop);
        List<PointResult> results = pool.run();
        SweepSummary.write(a.out, sweep, results);
        double wall = (System.nanoTime() - start) / 1e9;
        boolean allDone = SweepTotals.print(out, sweep.size(), Math.min(jobs, sweep.size()), results, pool.skipped(), wall);
        out.println("  summary:        " + a.out.resolve(SummaryFile.NAME));
        out.flush();
        return allDone ? ExitStatus.OK : ExitStatus.FAILED;
    }

    private int point(Sweep sweep, SweepArguments a) throws IOException {
        if (a.point >= sweep.size()) {
            throw new SettingsException("--point", null, a.point + " is not a point of this sweep; it has points 0 to "
                    + (sweep.size() - 1));
        }
        createFolder(a.out);
        PointRun run = new PointRun(PreparedPoint.of(sweep.point(a.point)), sweep.file(), a.out, sweep.size());
        stopWith(run::stop);
        PointResult r = run.previous();
        boolean earlier = r != null;
        if (!earlier) {
            r = run.run();
        }
        out.printf(Locale.ROOT, "foamfreeze: %s: %s: %s%s%n", r.describe(), r.status().text(), r.message(),
                earlier ? " (from an earlier sweep)" : "");
        out.flush();
        return r.status() == PointStatus.DONE ? ExitStatus.OK : ExitStatus.FAILED;
    }

    private int collect(Sweep sweep, Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            throw new SettingsException("--out", null, "no sweep folder " + dir);
        }
        List<Integer> missing = new ArrayList<>();
        List<PointResult> found = SweepSummary.collect(dir, sweep, missing);
        long done = found.stream().filter(r -> r.status() == PointStatus.DONE).count();
        out.printf(Locale.ROOT, "foamfreeze: collected %d of %d points (%d done)%n", found.size(), sweep.size(), done);
        if (!missing.isEmpty()) {
            err.println("foamfreeze: no result for the settings of point(s) " + shortList(missing));
        }
        out.println("  summary:        " + dir.resolve(SummaryFile.NAME));
        out.flush();
        return done == sweep.size() ? ExitStatus.OK : ExitStatus.FAILED;
    }

    private int slurm(Sweep sweep, SweepArguments a) throws IOException {
        String name = a.file.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        SbatchScript scripts = new SbatchScript(javaCommand(), a.file.toAbsolutePath(), a.out, "foamfreeze-" + name,
                a.slurmOptions);
        int parallel = a.jobs > 0 ? Math.min(a.jobs, sweep.size()) : sweep.size();
        Path array = a.out.resolve(SbatchScript.ARRAY);
        Path collect = a.out.resolve(SbatchScript.COLLECT);
        Files.createDirectories(a.out.resolve(SbatchScript.LOGS));
        Files.writeString(array, scripts.array(sweep.size(), parallel), StandardCharsets.UTF_8);
        Files.writeString(collect, scripts.collect(), StandardCharsets.UTF_8);
        if (a.dryRun) {
            out.print("# " + array + "\n" + Files.readString(array) + "\n# " + collect + "\n" + Files.readString(collect));
            out.flush();
            return ExitStatus.OK;
        }
        String job = SlurmSubmit.submit(array, null);
        String collector = SlurmSubmit.submit(collect, job);
        out.printf(Locale.ROOT, "foamfreeze: submitted array job %s (%d points, at most %d at once) and collect job %s%n",
                job, sweep.size(), parallel, collector);
        out.println("  points:         " + a.out + "/point-*");
        out.println("  summary:        " + a.out.resolve(SummaryFile.NAME) + " (when job " + collector + " has run)");
        out.flush();
        return ExitStatus.OK;
    }

    /** The Java program running this jar, as a node of the same cluster starts it. */
    private static List<String> javaCommand() {
        List<String> cmd = new ArrayList<>();
        cmd.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        String library = System.getProperty("foamfreeze.library");
        if (library != null) {
            cmd.add("-Dfoamfreeze.library=" + Path.of(library).toAbsolutePath());
        }
        cmd.add("-jar");
        try {
            Path jar = Path.of(SweepCommand.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            if (!Files.isRegularFile(jar)) {
                throw new SettingsException("--slurm", null, "the tasks need foamfreeze.jar, but this runs from " + jar);
            }
            cmd.add(jar.toAbsolutePath().toString());
        } catch (URISyntaxException e) {
            throw new SettingsException("--slurm", null, "cannot find foamfreeze.jar: " + e.getMessage());
        }
        return cmd;
    }

    private static void createFolder(Path dir) {
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            throw new SettingsException("--out", null, "cannot create the folder " + dir + ": " + e.getMessage());
        }
    }

    private static String shortList(List<Integer> indices) {
        List<String> s = new ArrayList<>();
        for (int k = 0; k < indices.size() && k < 20; k++) {
            s.add(String.valueOf(indices.get(k)));
        }
        return String.join(", ", s) + (indices.size() > 20 ? " and " + (indices.size() - 20) + " more" : "");
    }

    static String help() {
        return "usage: java -jar foamfreeze.jar sweep FILE [--jobs N] [--out DIR] [--yes]\n"
                + "           [--point I | --collect | --slurm [--slurm-opts \"...\"] [--dry-run]]\n\n"
                + "Runs every point of a sweep file: a settings file plus lines\n"
                + "  sweep.KEY = v1, v2, ...           the values of KEY\n"
                + "  sweep.KEY = start : stop : step   a range, stop included\n"
                + "  sweep.mode = grid | zip           every combination (default), or the n-th values together\n"
                + "Each point runs in DIR/point-NNNN/ (settings, report, plots, result); DIR/summary.csv has\n"
                + "a row per point, DIR/summary.png the time to full freezing for a sweep of one setting.\n"
                + "numSpace = auto and timeInterv = auto choose a stable grid and step for each point.\n"
                + "A second sweep into the same DIR skips the points already finished with the same settings.\n\n"
                + "  --jobs N       threads (default: the machine's cores); with --slurm, tasks at once\n"
                + "  --out DIR      the sweep's folder (default: the file's name without its extension)\n"
                + "  --yes          run a sweep of more than " + Sweep.DEFAULT_LIMIT + " points\n"
                + "  --point I      run point I only (what each Slurm task does)\n"
                + "  --collect      build the summary from the point folders\n"
                + "  --slurm        submit a job array and a collect job with sbatch\n"
                + "  --slurm-opts   extra sbatch options, e.g. \"--time=02:00:00 --partition=main\"\n"
                + "  --dry-run      with --slurm: write and print the batch scripts, submit nothing\n\n"
                + "Exit status: 0 every point done, 1 some point not done, 2 invalid sweep file or arguments,\n"
                + "130 stopped by Ctrl-C (the finished points and the summary are kept).\n";
    }
}
