package foamfreeze.cli;

import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.KeepMode;
import foamfreeze.sweep.SlurmOptions;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The arguments of {@code sweep FILE [--jobs N [--force]] [--out DIR] [--yes] [--replace]
 * [--keep all|fronts|summary] [--point I | --task T] [--collect] [--slurm [--slurm-opts "..."]
 * [--per-task K] [--dry-run]]} and {@code sweep DIR --status}, options also as
 * {@code --option=value}. Whatever is wrong with them is a {@link SettingsException}.
 */
final class SweepArguments {
    private static final List<String> VALUED = List.of("--jobs", "--out", "--point", "--task", "--slurm-opts",
            "--per-task", "--keep");
    private static final List<String> FLAGS = List.of("--yes", "--collect", "--slurm", "--dry-run", "--replace",
            "--status", "--force");

    boolean help;
    Path file;
    /** Threads of a local sweep, or tasks at once on Slurm; 0 when not given. */
    int jobs;
    /** More threads than cores. */
    boolean force;
    Path out;
    boolean yes;
    boolean replace;
    boolean status;
    KeepMode keep = KeepMode.ALL;
    /** The one point to run, or -1. */
    int point = -1;
    /** The Slurm task to run (points task x perTask on), or -1. */
    int task = -1;
    int perTask = 1;
    boolean collect;
    boolean slurm;
    List<String> slurmOptions = List.of();
    boolean dryRun;

    private SweepArguments() {
    }

    static SweepArguments parse(String[] args) {
        SweepArguments a = new SweepArguments();
        boolean slurmOpts = false;
        boolean perTask = false;
        for (int k = 0; k < args.length; k++) {
            String arg = args[k];
            int eq = arg.indexOf('=');
            boolean inline = arg.startsWith("--") && eq > 0;
            String option = inline ? arg.substring(0, eq) : arg;
            if (option.equals("--help") || option.equals("-h")) {
                a.help = true;
                return a;
            }
            if (FLAGS.contains(option) && !inline) {
                switch (option) {
                    case "--yes" -> a.yes = true;
                    case "--collect" -> a.collect = true;
                    case "--slurm" -> a.slurm = true;
                    case "--replace" -> a.replace = true;
                    case "--status" -> a.status = true;
                    case "--force" -> a.force = true;
                    default -> a.dryRun = true;
                }
                continue;
            }
            if (!VALUED.contains(option)) {
                if (arg.startsWith("-") || a.file != null) {
                    throw new SettingsException(null, null, "unknown argument \"" + arg + "\"; see sweep --help");
                }
                if (arg.isEmpty()) {
                    throw new SettingsException(null, null, "the sweep file is an empty argument; see sweep --help");
                }
                a.file = Path.of(arg);
                continue;
            }
            String value;
            if (inline) {
                value = arg.substring(eq + 1);
            } else if (k + 1 < args.length) {
                value = args[++k];
            } else {
                throw new SettingsException(null, null, arg + " needs a value; see sweep --help");
            }
            switch (option) {
                case "--jobs" -> a.jobs = whole(option, value, 1);
                case "--out" -> {
                    if (value.isEmpty()) {
                        throw new SettingsException("--out", null, "an empty folder name; give the sweep's folder");
                    }
                    a.out = Path.of(value);
                }
                case "--point" -> a.point = whole(option, value, 0);
                case "--task" -> a.task = whole(option, value, 0);
                case "--per-task" -> {
                    a.perTask = whole(option, value, 1);
                    perTask = true;
                }
                case "--keep" -> {
                    a.keep = KeepMode.of(value);
                    if (a.keep == null) {
                        throw new SettingsException("--keep", null, "\"" + value + "\" is not all, fronts or summary");
                    }
                }
                default -> {
                    a.slurmOptions = SlurmOptions.parse(value);
                    slurmOpts = true;
                }
            }
        }
        if (a.file == null) {
            throw new SettingsException(null, null, "sweep needs a sweep file: sweep FILE [options]; see sweep --help");
        }
        if ((slurmOpts || a.dryRun) && !a.slurm) {
            throw new SettingsException(null, null, (slurmOpts ? "--slurm-opts" : "--dry-run") + " goes with --slurm");
        }
        if (perTask && !a.slurm && a.task < 0) {
            throw new SettingsException(null, null, "--per-task goes with --slurm");
        }
        if (a.force && a.jobs == 0) {
            throw new SettingsException(null, null, "--force goes with --jobs");
        }
        int modes = (a.point >= 0 ? 1 : 0) + (a.task >= 0 ? 1 : 0) + (a.collect ? 1 : 0) + (a.slurm ? 1 : 0)
                + (a.status ? 1 : 0);
        if (modes > 1) {
            throw new SettingsException(null, null, "--point, --task, --collect, --slurm and --status exclude each other");
        }
        if (a.status && a.out == null && Files.isDirectory(a.file)) {
            // sweep DIR --status: the folder, whose record names the sweep file
            a.out = a.file.toAbsolutePath().normalize();
            a.file = null;
            return a;
        }
        a.file = a.file.toAbsolutePath().normalize();
        if (a.file.getFileName() == null || Files.isDirectory(a.file)) {
            throw new SettingsException(a.file.toString(), null, "is a folder, not a sweep file"
                    + (a.status ? "" : "; see sweep --help"));
        }
        if (a.out == null) {
            // Beside the sweep file: its path without the extension.
            String name = a.file.getFileName().toString();
            int dot = name.lastIndexOf('.');
            a.out = a.file.resolveSibling(dot > 0 ? name.substring(0, dot) : name + ".out");
        }
        a.out = a.out.toAbsolutePath().normalize();
        return a;
    }

    /** A whole number of plain digits 0-9, at least {@code least}. */
    private static int whole(String option, String value, int least) {
        if (value.matches("[0-9]{1,9}")) {
            int n = Integer.parseInt(value);
            if (n >= least) {
                return n;
            }
        }
        throw new SettingsException(option, null, "\"" + value + "\" is not a whole number >= " + least
                + " (digits 0-9 only)");
    }
}
