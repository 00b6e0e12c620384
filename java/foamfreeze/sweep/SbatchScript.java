package foamfreeze.sweep;

import foamfreeze.results.ShellQuote;
import foamfreeze.settings.SettingsException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The batch scripts of a sweep on Slurm: array jobs whose task runs {@code perTask} points with
 * the command a local sweep uses ({@code foamfreeze sweep FILE --task T --per-task K --out DIR}),
 * and a collect job that builds the summary from the point folders once every task has ended.
 * The jobs start in {@code DIR/slurm/}, where their logs go. Paths are absolute, quoted for the
 * shell in the command and for sbatch's own rules on the {@code #SBATCH} lines.
 */
public final class SbatchScript {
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
     * @throws SettingsException for a path that no script line can hold (a line break or NUL), or
     *     a folder with a backslash, which sbatch would not take as written
     */
    public SbatchScript(List<String> java, Path sweepFile, Path out, String name, List<String> options) {
        for (String word : java) {
            requirePlain(word);
        }
        requirePlain(sweepFile.toString());
        requirePlain(out.toString());
        if (out.toString().indexOf('\\') >= 0) {
            // sbatch takes a backslash anywhere in a log's path as "no patterns", and drops it.
            throw new SettingsException("--out", null, "a sweep folder for Slurm must not contain a backslash: " + out);
        }
        this.java = List.copyOf(java);
        this.sweepFile = sweepFile.toAbsolutePath();
        this.out = out.toAbsolutePath();
        this.name = name.replaceAll("[^A-Za-z0-9_.-]", "_");
        this.options = List.copyOf(options);
    }

    /** The script of array job number {@code n} of a submission. */
    public static String arrayName(int n) {
        return "array-" + n + ".sbatch";
    }

    /**
     * An array job: index i runs task {@code offset + i}, that is points (offset + i) x perTask on.
     *
     * @param indices the array's indices as sbatch reads them ("0-4,7")
     * @param parallel at most this many tasks at once
     */
    public String array(String indices, int parallel, int offset, int perTask) {
        String task = offset == 0 ? "\"${SLURM_ARRAY_TASK_ID}\"" : "\"$((SLURM_ARRAY_TASK_ID + " + offset + "))\"";
        return head(name, "--array=" + indices + "%" + Math.max(1, parallel), "%A_%a.out")
                + command(List.of("--task", task, "--per-task", String.valueOf(perTask))) + "\n";
    }

    /** The collect job, to be started when the array jobs have ended however their tasks went. */
    public String collect() {
        return head(name + "-collect", null, "collect-%j.out") + command(List.of("--collect")) + "\n";
    }

    private String head(String job, String array, String log) {
        StringBuilder b = new StringBuilder("#!/bin/sh\n");
        b.append("#SBATCH --job-name=").append(job).append('\n');
        if (array != null) {
            b.append("#SBATCH ").append(array).append('\n');
        }
        b.append("#SBATCH --chdir=").append(sbatchWord(out.resolve(LOGS).toString())).append('\n');
        // A log's whole path is a pattern in which "%" starts a field ("%a": the index), so the folder's own ones are doubled.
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

    /**
     * A word on an {@code #SBATCH} line, as sbatch reads it: blanks end a word and "#" starts a
     * comment outside double quotes, a backslash takes the next character as it is.
     */
    static String sbatchWord(String text) {
        if (text.matches("[A-Za-z0-9_.,:@%+=/-]+")) {
            return text;
        }
        return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    }

    /** A line break or a NUL would break the script's lines. */
    private static void requirePlain(String text) {
        for (char c : new char[] {'\n', '\r', '\0'}) {
            if (text.indexOf(c) >= 0) {
                throw new SettingsException("--slurm", null, "a path for Slurm must not contain line breaks: "
                        + text.replace("\n", "\\n").replace("\r", "\\r").replace("\0", "\\0"));
            }
        }
    }

    /** "0-4,7,9-11": the indices (sorted, distinct) as sbatch's --array reads them. */
    public static String ranges(List<Integer> sorted) {
        StringBuilder b = new StringBuilder();
        for (int k = 0; k < sorted.size(); ) {
            int end = k;
            while (end + 1 < sorted.size() && sorted.get(end + 1) == sorted.get(end) + 1) {
                end++;
            }
            b.append(b.length() == 0 ? "" : ",").append(sorted.get(k));
            if (end > k) {
                b.append('-').append(sorted.get(end));
            }
            k = end + 1;
        }
        return b.toString();
    }
}
