import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * What a golden case that no longer gives its stored line wrote, kept for a person to read, and
 * where it departs from the same case run by the plain build (-O0, the C library's exp and pow
 * at every node) in a child JVM. Only digests are stored, so the plain build's run is the
 * nearest thing to the expectation a report can be compared with line by line.
 */
final class GoldenDifference {
    private static final List<String> FILES = List.of("outcome.txt", "report.txt", "display.txt");
    private static final String[] PARTS = {"name", "outcome", "report", "display arrays"};

    private GoldenDifference() {
    }

    /**
     * Saves what the case gave under root/NAME/optimised, runs it with the plain library into
     * root/NAME/plain, and says which parts differ from the stored line, where the files are and
     * their first differing line.
     */
    static String explain(String stored, GoldenCases.Result actual, Path root)
            throws IOException, InterruptedException {
        Path dir = root.resolve(actual.name()).toAbsolutePath();
        clear(dir); // nothing left from an earlier departure
        Path mine = dir.resolve("optimised");
        GoldenCases.save(actual, mine);
        String line = actual.line();
        StringBuilder m = new StringBuilder("golden case " + actual.name() + ": "
                + partsDiffering(stored, line) + " no longer as stored\n  stored: " + stored
                + "\n  now:    " + line + "\n  what this build gave is in " + mine);
        String plain = System.getProperty("foamfreeze.plainLibrary");
        if (plain == null || !new File(plain).isFile()) {
            return m.append("\n  (no plain library to compare with)").toString();
        }
        Path reference = dir.resolve("plain");
        String failure = runPlain(plain, actual.name(), reference);
        if (failure != null) {
            return m.append("\n  the plain build's run failed: ").append(failure).toString();
        }
        String plainLine = Files.readString(reference.resolve("line.tsv")).strip();
        String first = firstDifference(reference, mine);
        if (plainLine.equals(stored)) {
            m.append("\n  the plain build, in ").append(reference)
                    .append(", still gives the stored line: the optimised build departs from it");
        } else if (plainLine.equals(line)) {
            m.append("\n  the plain build, in ").append(reference).append(", gives the same new")
                    .append(" line: the sources changed what the case writes, not the")
                    .append(" optimisation");
        } else {
            m.append("\n  the plain build, in ").append(reference).append(", gives neither line");
        }
        if (first != null) {
            m.append("\n  first difference from the plain build: ").append(first);
        }
        return m.toString();
    }

    /** The parts of two lines of runs.tsv that differ: "report and display arrays". */
    static String partsDiffering(String stored, String now) {
        String[] a = stored.split("\t", -1);
        String[] b = now.split("\t", -1);
        StringBuilder parts = new StringBuilder();
        for (int k = 0; k < PARTS.length; k++) {
            String x = k < a.length ? a[k] : "";
            String y = k < b.length ? b[k] : "";
            if (!x.equals(y)) {
                parts.append(parts.length() == 0 ? "" : " and ").append(PARTS[k]);
            }
        }
        return parts.length() == 0 ? "nothing" : parts.toString();
    }

    /** The first differing line of two saved runs, the files in the order of FILES; or null. */
    static String firstDifference(Path expected, Path actual) throws IOException {
        for (String file : FILES) {
            String d = firstDifference(read(expected.resolve(file)), read(actual.resolve(file)));
            if (d != null) {
                return file + " " + d;
            }
        }
        return null;
    }

    /** "line N: expected «A», found «B»" for the first differing line; null for equal texts. */
    static String firstDifference(String expected, String actual) {
        if (expected.equals(actual)) {
            return null;
        }
        String[] a = expected.split("\n", -1);
        String[] b = actual.split("\n", -1);
        for (int i = 0; i < Math.max(a.length, b.length); i++) {
            String x = i < a.length ? "«" + a[i] + "»" : "no line";
            String y = i < b.length ? "«" + b[i] + "»" : "no line";
            if (!x.equals(y)) {
                return "line " + (i + 1) + ": expected " + x + ", found " + y;
            }
        }
        return null;
    }

    private static void clear(Path dir) throws IOException {
        if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
            return;
        }
        try (Stream<Path> all = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) all.sorted(Comparator.reverseOrder())::iterator) {
                Files.delete(p);
            }
        }
    }

    private static String read(Path file) throws IOException {
        return Files.exists(file) ? Files.readString(file) : "";
    }

    /** Runs the case with the plain library into dir; null, or why it failed. */
    private static String runPlain(String library, String name, Path dir)
            throws IOException, InterruptedException {
        Files.createDirectories(dir);
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        Path console = dir.resolve("console.txt");
        Process p = new ProcessBuilder(java, "-Dfoamfreeze.library=" + library, "-cp",
                System.getProperty("foamfreeze.testClasspath"), "GoldenCases", "--case", name,
                dir.toString())
                .redirectErrorStream(true)
                .redirectOutput(console.toFile())
                .start();
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            return "timed out";
        }
        return p.exitValue() == 0 ? null
                : "exit " + p.exitValue() + ": " + Files.readString(console);
    }
}
