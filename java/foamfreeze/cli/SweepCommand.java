package foamfreeze.cli;

import foamfreeze.plot.PlotWarmUp;
import foamfreeze.results.RunRecord;
import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.HeldLock;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.Relocation;
import foamfreeze.sweep.SummaryFile;
import foamfreeze.sweep.Sweep;
import foamfreeze.sweep.SweepFile;
import foamfreeze.sweep.SweepFolder;
import foamfreeze.sweep.SweepSummary;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;

/**
 * {@code foamfreeze sweep FILE}: every point of a sweep file, on a pool of threads, each in its
 * own folder under {@code --out}, with {@code summary.csv} at the end; the sweep holds its
 * folder's lock meanwhile. {@code --point I} runs one point and {@code --task T} the points of a
 * Slurm task, {@code --collect} builds the summary from the folders, {@code --slurm} submits what
 * is missing as job arrays with a collect job after them, {@code sweep DIR --status} tells each
 * point's state. Exit status 0 when every point is done, 1 when some point is not, 2 for an
 * invalid sweep file or arguments or a folder that is in use or another sweep's; Ctrl-C stops the
 * runs cleanly and keeps what finished.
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
        return "sweep FILE [--jobs N [--force]] [--out DIR] [--yes] [--replace] [--keep all|fronts|summary] [--point I | "
                + "--collect | --slurm [--slurm-opts \"...\"] [--per-task K] [--dry-run]] | sweep DIR --status";
    }

    @Override
    protected int run(String[] args) {
        try {
            SweepArguments a = SweepArguments.parse(args);
            if (a.help) {
                out.print(help());
                return ExitStatus.OK;
            }
            if (a.status) {
                return SweepStatus.print(out, a.file, a.out);
            }
            Sweep sweep = SweepFile.read(a.file);
            if (a.point >= 0) {
                return point(sweep, a, a.point);
            }
            if (a.task >= 0) {
                return task(sweep, a);
            }
            if (a.collect) {
                return collect(sweep, a.out);
            }
            sweep.requireSize(Sweep.DEFAULT_LIMIT, a.yes);
            String me = HeldLock.me(RunRecord.commandLine("sweep", args));
            if (a.slurm) {
                return new SweepSlurm(out, err, sweep, a).submit(me);
            }
            return local(sweep, a, me);
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        } catch (IOException e) {
            err.println("foamfreeze: " + PointRun.describe(e));
            return ExitStatus.FAILED;
        }
    }

    private int local(Sweep sweep, SweepArguments a, String me) throws IOException {
        int cores = Runtime.getRuntime().availableProcessors();
        int jobs = a.jobs > 0 ? a.jobs : cores;
        if (jobs > cores && !a.force) {
            err.printf(Locale.ROOT, "foamfreeze: note: --jobs %d is more than the %d cores; using %d (add --force to run "
                    + "%d at once)%n", jobs, cores, cores, jobs);
            jobs = cores;
        }
        long start = System.nanoTime();
        List<String> hashes = hashes(sweep);
        try (SweepFolder folder = SweepFolder.open(a.out, a.file, a.replace, me, new HashSet<>(hashes))) {
            relocate(err, hashes, folder.dir());
            if (Math.min(jobs, sweep.size()) > 1) {
                PlotWarmUp.start(); // many threads plotting at once, each in the interpreter, cost more than the runs
            }
            SweepPool pool = new SweepPool(sweep, a.out, jobs, new SweepProgress(err, terminal, sweep.size(), jobs), a.keep);
            stopWith(pool::stop);
            List<PointResult> results = pool.run();
            SweepSummary.write(a.out, sweep, results);
            double wall = (System.nanoTime() - start) / 1e9;
            boolean allDone = SweepTotals.print(out, sweep.size(), Math.min(jobs, sweep.size()), results, pool.skipped(),
                    pool.elsewhere(), wall);
            out.println("  summary:        " + a.out.resolve(SummaryFile.NAME));
            out.flush();
            return allDone ? ExitStatus.OK : ExitStatus.FAILED;
        }
    }

    /** Finished points whose index changed go to their new folders; the renames are said on stderr. */
    static void relocate(PrintStream err, Sweep sweep, Path dir) throws IOException {
        relocate(err, hashes(sweep), dir);
    }

    private static void relocate(PrintStream err, List<String> hashes, Path dir) throws IOException {
        List<Relocation.Move> moves = Relocation.apply(dir, hashes);
        if (!moves.isEmpty()) {
            err.println("foamfreeze: finished points found under other indices, renamed: " + shortList(
                    moves.stream().map(Relocation.Move::toString).toList()));
        }
    }

    /** The settings hash of every point, by index. */
    private static List<String> hashes(Sweep sweep) {
        List<String> hashes = new ArrayList<>(sweep.size());
        for (int i = 0; i < sweep.size(); i++) {
            hashes.add(PreparedPoint.of(sweep.point(i)).hash());
        }
        return hashes;
    }

    /** A Slurm task: the points task x perTask to the next task's first, one after the other. */
    private int task(Sweep sweep, SweepArguments a) throws IOException {
        long first = (long) a.task * a.perTask;
        if (first >= sweep.size()) {
            throw new SettingsException("--task", null, a.task + " is not a task of this sweep; with --per-task "
                    + a.perTask + " it has tasks 0 to " + ((sweep.size() - 1) / a.perTask));
        }
        int status = ExitStatus.OK;
        for (long i = first; i < Math.min(sweep.size(), first + a.perTask) && !stopRequested(); i++) {
            status = Math.max(status, point(sweep, a, (int) i));
        }
        return status;
    }

    private int point(Sweep sweep, SweepArguments a, int index) throws IOException {
        if (index >= sweep.size()) {
            throw new SettingsException("--point", null, index + " is not a point of this sweep; it has points 0 to "
                    + (sweep.size() - 1));
        }
        SweepFolder.forPoint(a.out, sweep.file());
        try (PointRun run = new PointRun(PreparedPoint.of(sweep.point(index)), sweep.file(), a.out, sweep.size())) {
            stopWith(run::stop);
            PointResult r = run.previous();
            boolean earlier = r != null;
            if (!earlier && !run.claim()) {
                out.printf(Locale.ROOT, "foamfreeze: point %d is running elsewhere (held by %s); left alone%n", index,
                        run.holder());
                out.flush();
                return ExitStatus.FAILED;
            }
            if (!earlier) {
                r = run.previous();
                earlier = r != null;
            }
            if (!earlier) {
                r = run.run(a.keep);
            }
            out.printf(Locale.ROOT, "foamfreeze: %s: %s: %s%s%n", r.describe(), r.status().text(), r.message(),
                    earlier ? " (from an earlier sweep)" : "");
            out.flush();
            return r.status() == PointStatus.DONE ? ExitStatus.OK : ExitStatus.FAILED;
        }
    }

    private int collect(Sweep sweep, Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            throw new SettingsException("--out", null, "no sweep folder " + dir);
        }
        List<Integer> missing = new ArrayList<>();
        List<PointResult> found;
        try (SweepFolder folder = SweepFolder.open(dir, sweep.file(), false, HeldLock.me("sweep " + sweep.file()
                + " --collect --out " + dir))) {
            found = SweepSummary.collect(folder.dir(), sweep, missing);
        }
        long done = found.stream().filter(r -> r.status() == PointStatus.DONE).count();
        out.printf(Locale.ROOT, "foamfreeze: collected %d of %d points (%d done)%n", found.size(), sweep.size(), done);
        if (!missing.isEmpty()) {
            err.println("foamfreeze: no result for the settings of point(s) " + shortList(missing));
        }
        out.println("  summary:        " + dir.resolve(SummaryFile.NAME));
        out.flush();
        return done == sweep.size() ? ExitStatus.OK : ExitStatus.FAILED;
    }

    static String shortList(List<?> indices) {
        List<String> s = new ArrayList<>();
        for (int k = 0; k < indices.size() && k < 20; k++) {
            s.add(String.valueOf(indices.get(k)));
        }
        return String.join(", ", s) + (indices.size() > 20 ? " and " + (indices.size() - 20) + " more" : "");
    }

    static String help() {
        return "usage: java -jar foamfreeze.jar sweep FILE [--jobs N [--force]] [--out DIR] [--yes] [--replace]\n"
                + "           [--keep all|fronts|summary] [--point I | --collect | --slurm [--slurm-opts \"...\"]\n"
                + "           [--per-task K] [--dry-run]]\n"
                + "       java -jar foamfreeze.jar sweep DIR --status\n\n"
                + "Runs every point of a sweep file: a settings file plus lines\n"
                + "  sweep.KEY = v1, v2, ...           the values of KEY\n"
                + "  sweep.KEY = start : stop : step   a range, stop included\n"
                + "  sweep.mode = grid | zip           every combination (default), or the n-th values together\n"
                + "Each point runs in DIR/point-NNNN/ (settings, report, plots, result); DIR/summary.csv has\n"
                + "a row per point, DIR/summary.png the time to full freezing for a sweep of one or two settings.\n"
                + "numSpace = auto and timeInterv = auto choose a grid and step for each point as run does\n"
                + "(stable, refined until \"accuracy\" holds); the summary's auto column says what they chose.\n"
                + "A second sweep into the same DIR skips the points already finished with the same settings,\n"
                + "whatever their index, and leaves alone the points another process is running.\n\n"
                + "  --jobs N       threads (default and at most: the machine's cores); with --slurm, tasks at once\n"
                + "  --force        with --jobs: more threads than cores\n"
                + "  --out DIR      the sweep's folder (default: the file's path without its extension)\n"
                + "  --yes          run a sweep of more than " + Sweep.DEFAULT_LIMIT + " points\n"
                + "  --replace      run in a folder that holds another sweep's results (its points are replaced)\n"
                + "  --keep WHAT    all outputs (default), fronts (the fronts table), or summary (settings and result)\n"
                + "  --point I      run point I only\n"
                + "  --task T       run points T x K to T x K + K - 1 (K from --per-task): what a Slurm task runs\n"
                + "  --collect      build the summary from the point folders\n"
                + "  --status       each point's state: done, running, queued on Slurm, failed, not run\n"
                + "  --slurm        submit job arrays (split at the cluster's MaxArraySize) and a collect job\n"
                + "  --slurm-opts   extra sbatch options, e.g. \"--time=02:00:00 --partition=main\"\n"
                + "  --per-task K   with --slurm: K points per array task (for short points)\n"
                + "  --dry-run      with --slurm: write and print the batch scripts, submit nothing\n\n"
                + "Exit status:\n"
                + "  0    every point done (--slurm: submitted; --status: shown)\n"
                + "  1    some point not done (unstable, refused, failed, stopped or running elsewhere), or a\n"
                + "       file could not be written\n"
                + "  2    invalid sweep file or arguments, or the folder is another sweep's or in use (nothing written)\n"
                + "  130  stopped by Ctrl-C, 143 by SIGTERM (the finished points and the summary are kept)\n";
    }
}
