package foamfreeze.cli;

import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.SlurmOptions;
import java.nio.file.Path;
import java.util.List;

/**
 * The arguments of {@code sweep FILE [--jobs N] [--out DIR] [--yes] [--point I] [--collect]
 * [--slurm [--slurm-opts "..."] [--dry-run]]}, options also as {@code --option=value}. Whatever
 * is wrong with them is a {@link SettingsException}.
 */
final class SweepArguments {
    private static final List<String> VALUED = List.of("--jobs", "--out", "--point", "--slurm-opts");
    private static final List<String> FLAGS = List.of("--yes", "--collect", "--slurm", "--dry-run");

    boolean help;
    Path file;
    /** Threads of a local sweep, or tasks at once on Slurm; 0 when not given. */
    int jobs;
    Path out;
    boolean yes;
    /** The one point to run (a Slurm task), or -1. */
    int point = -1;
    boolean collect;
    boolean slurm;
    List<String> slurmOptions = List.of();
    boolean dryRun;

    private SweepArguments() {
    }

    static SweepArguments parse(String[] args) {
        SweepArguments a = new SweepArguments();
        boolean slurmOpts = false;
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
                    default -> a.dryRun = true;
                }
                continue;
            }
            if (!VALUED.contains(option)) {
                if (arg.startsWith("-") || a.file != null) {
                    throw new SettingsException(null, null, "unknown argument \"" + arg + "\"; see sweep --help");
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
                case "--out" -> a.out = Path.of(value);
                case "--point" -> a.point = whole(option, value, 0);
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
        if (a.point >= 0 && (a.collect || a.slurm) || a.collect && a.slurm) {
            throw new SettingsException(null, null, "--point, --collect and --slurm exclude each other");
        }
        if (a.out == null) {
            String name = a.file.getFileName().toString();
            int dot = name.lastIndexOf('.');
            a.out = Path.of(dot > 0 ? name.substring(0, dot) : name + ".out");
        }
        a.out = a.out.toAbsolutePath().normalize();
        // Messages in the results name the file; a Slurm task gets it by its absolute path, so
        // every run of the sweep does.
        a.file = a.file.toAbsolutePath().normalize();
        return a;
    }

    private static int whole(String option, String value, int least) {
        try {
            int n = Integer.parseInt(value.trim());
            if (n >= least) {
                return n;
            }
        } catch (NumberFormatException e) {
            // the message below says what is allowed
        }
        throw new SettingsException(option, null, "\"" + value + "\" is not a whole number >= " + least);
    }
}
