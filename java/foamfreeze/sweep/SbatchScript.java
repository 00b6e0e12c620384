package foamfreeze.sweep;

import foamfreeze.settings.SettingsException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The batch scripts of a sweep on Slurm: an array job whose task i runs point i with the same
 * command a local sweep uses ({@code foamfreeze sweep FILE --point i --out DIR}), and a collect
 * job that builds the summary from the point folders once every task has ended. Logs go to
 * {@code DIR/slurm/}. Paths are absolute and quoted for the shell.
 */
public final class SbatchScript {
    public static final String ARRAY = "sweep.sbatch";
    public static final String COLLECT = "collect.sbatch";
    public static final String LOGS = "slurm";

    /** The command that starts foamfreeze.jar on a node: the Java program and its options up to the jar. */
    private final List<String> java;
    private final Path sweepFile;
    private final Path out;
    private final String name;
    private final List<String> options;

    /**
     * @param java the Java program and its options, the jar last ({@code java -jar foamfreeze.jar})
     * @param options extra {@code #SBATCH} options, already checked ({@link SlurmOptions})
     */
    public SbatchScript(List<String> java, Path sweepFile, Path out, String name, List<String> options) {
        for (String word : java) {
            requirePlain(word);
        }
        requirePlain(sweepFile.toString());
        requirePlain(out.toString());
        this.java = List.copyOf(java);
        this.sweepFile = sweepFile.toAbsolutePath();
        this.out = out.toAbsolutePath();
        this.name = name.replaceAll("[^A-Za-z0-9_.-]", "_");
        this.options = List.copyOf(options);
    }

    /** The array job: {@code points} tasks, at most {@code parallel} of them at once. */
    public String array(int points, int parallel) {
        String range = "--array=0-" + (points - 1) + "%" + Math.max(1, parallel);
        return head(name, range, "point-%a.out") + command(List.of("--point", "\"${SLURM_ARRAY_TASK_ID}\"")) + "\n";
    }

    /** The collect job, to be started when the array job has ended however its tasks went. */
    public String collect() {
        return head(name + "-collect", null, "collect.out") + command(List.of("--collect")) + "\n";
    }

    private String head(String job, String array, String log) {
        StringBuilder b = new StringBuilder("#!/bin/sh\n");
        b.append("#SBATCH --job-name=").append(job).append('\n');
        if (array != null) {
            b.append("#SBATCH ").append(array).append('\n');
        }
        // In a log name "%" starts a pattern ("%a": the task), so the folder's own ones are doubled.
        String logs = out.resolve(LOGS).toString().replace("%", "%%") + "/" + log;
        b.append("#SBATCH --output=").append(sbatchWord(logs)).append('\n');
        for (String o : options) {
            b.append("#SBATCH ").append(o).append('\n');
        }
        return b.toString();
    }

    private String command(List<String> tail) {
        List<String> words = new ArrayList<>();
        words.add("exec");
        for (String w : java) {
            words.add(ShellQuote.quote(w));
        }
        words.add("sweep");
        words.add(ShellQuote.quote(sweepFile.toString()));
        words.addAll(tail);
        words.add("--out");
        words.add(ShellQuote.quote(out.toString()));
        return String.join(" ", words);
    }

    /** A word on an {@code #SBATCH} line, which sbatch splits at blanks unless it is in double quotes. */
    private static String sbatchWord(String text) {
        return text.matches("[A-Za-z0-9_.,:@%+=/-]+") ? text : "\"" + text + "\"";
    }

    /** A line break, a NUL or a double quote in a path would break the script's lines. */
    private static void requirePlain(String text) {
        for (char c : new char[] {'\n', '\r', '\0', '"'}) {
            if (text.indexOf(c) >= 0) {
                throw new SettingsException(null, null, "a path for Slurm must not contain line breaks or double quotes: "
                        + text.replace("\n", "\\n").replace("\r", "\\r"));
            }
        }
    }
}
