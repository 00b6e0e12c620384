package foamfreeze.results;


import foamfreeze.engine.Figures;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NumberText;
import foamfreeze.settings.SettingsFile;
import java.io.IOException;
import java.nio.file.Path;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * The record of a run: a settings file holding every setting exactly as the run used it, so that
 * {@code run --settings RECORD} repeats the run, with where it came from as comments at the top.
 * Its "fileName" names a new report beside the original, so a rerun leaves this run's files alone.
 */
public final class RunRecord {
    /** What is known of a run once it is over. */
    public record Facts(Instant start, double wallSeconds, String outcome, String message, String commandLine) {
    }

    /** The first line of every record, which tells a record from a settings file. */
    private static final String FIRST_LINE = "foamfreeze run record: the settings of the run exactly as used, and where it came from.";

    private RunRecord() {
    }

    /** True when the file is a run record (its first line says so). */
    public static boolean isRecord(Path file) {
        try (java.io.BufferedReader in = java.nio.file.Files.newBufferedReader(file, java.nio.charset.StandardCharsets.UTF_8)) {
            String first = in.readLine();
            return first != null && first.replace("\uFEFF", "").equals("# " + FIRST_LINE);
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    /** Writes the record of a run of {@code settings} that wrote {@code files}. */
    public static void write(RunFiles files, FoamSettings settings, Facts facts) throws IOException {
        write(files, settings, facts, files.record());
    }

    /** The same, written to {@code destination} rather than to the record's own name. */
    public static void write(RunFiles files, FoamSettings settings, Facts facts, Path destination) throws IOException {
        write(files, settings, facts, destination, List.of());
    }

    /** The same with more lines of what is known of the run (the located freezing time). */
    public static void write(RunFiles files, FoamSettings settings, Facts facts, Path destination, List<String> more)
            throws IOException {
        FoamSettings used = settings.copy();
        // A name only: a rerun writes beside the record, wherever it was copied to.
        used.fileName = rerunReport(files.report()).getFileName().toString();
        List<String> c = new ArrayList<>();
        c.add(FIRST_LINE);
        c.add("Rerun: java -jar foamfreeze.jar run --settings " + files.record() + " [--report NEW.txt]");
        c.add("version: " + BuildInfo.version());
        c.add("java: " + System.getProperty("java.version") + " (" + System.getProperty("java.vendor") + ", "
                + System.getProperty("java.vm.name") + ")");
        c.add("os: " + System.getProperty("os.name") + " " + System.getProperty("os.version") + " "
                + System.getProperty("os.arch"));
        c.add("started: " + facts.start().truncatedTo(ChronoUnit.MILLIS));
        c.add(String.format(Locale.ROOT, "wall time: %.3f s", facts.wallSeconds()));
        c.add("outcome: " + facts.outcome());
        c.add("message: " + (facts.message() == null || facts.message().isEmpty() ? "-" : facts.message()));
        c.add("command: " + facts.commandLine());
        c.addAll(more);
        c.add("report: " + files.report() + " (fileName below names a new one beside this record)");
        AtomicFile.write(destination, tmp -> SettingsFile.save(used, tmp, c));
    }

    /**
     * The lines of every figure of a run's result, as the engine's table names them: a header, then
     * "figure: KEY = VALUE UNIT" each (the value exact when read back).
     */
    public static List<String> figureLines(Map<String, Double> figures) {
        List<String> out = new ArrayList<>();
        out.add("figures: every figure of the run's result, by the engine's key");
        for (Figures.Row row : Figures.rows()) {
            Double v = figures.get(row.key());
            if (v == null) {
                continue;
            }
            out.add("figure: " + row.key() + " = " + NumberText.format(v) + (row.unit().isEmpty() ? "" : " " + row.unit()));
        }
        return out;
    }

    /** "run.rerun.txt" beside "run.txt". */
    static Path rerunReport(Path report) {
        String name = report.getFileName().toString();
        int dot = name.lastIndexOf('.');
        String rerun = dot > 0 ? name.substring(0, dot) + ".rerun" + name.substring(dot) : name + ".rerun";
        return report.resolveSibling(rerun);
    }

    /** A command line as a shell reads it back. */
    public static String commandLine(String command, String[] args) {
        StringBuilder b = new StringBuilder("java -jar foamfreeze.jar ").append(command);
        for (String a : args) {
            b.append(' ').append(ShellQuote.word(a));
        }
        return b.toString();
    }
}
