package foamfreeze.cli;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** A run record reruns its run only when complete and writes beside itself; a report never takes a table's name. */
class RunRecordRerunTest {
    @TempDir
    static Path dir;

    record Result(int status, String text) {
    }

    static Result run(String... args) {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        PrintStream out = new PrintStream(o, true, StandardCharsets.UTF_8);
        int status = new RunCommand(out, out, false).execute(args);
        return new Result(status, o.toString(StandardCharsets.UTF_8));
    }

    static final String[] SHORT = {"--set", "foamHeight=0.02", "--set", "numSpace=40", "--set", "plotFreq=5000",
        "--set", "printFreq=5000"};

    static String[] with(String... more) {
        String[] all = java.util.Arrays.copyOf(SHORT, SHORT.length + more.length);
        System.arraycopy(more, 0, all, SHORT.length, more.length);
        return all;
    }

    @BeforeAll
    static void aFinishedRun() {
        Result r = run(with("--report", dir.resolve("r.txt").toString()));
        assertEquals(0, r.status, r.text);
    }

    /** The record with the lines of these keys taken out. */
    static Path without(String name, String... keys) throws Exception {
        List<String> lines = Files.readAllLines(dir.resolve("r.run.properties"));
        Path p = dir.resolve(name);
        Files.write(p, lines.stream().filter(l -> List.of(keys).stream().noneMatch(k -> l.startsWith(k + " = ")))
                .collect(Collectors.toList()));
        return p;
    }

    @Test
    void anIncompleteRecordIsRefusedNamingWhatItLacks() throws Exception {
        String[][] cases = {{"numSpace"}, {"fileName"}, {"relTol", "tempTop"}};
        for (String[] keys : cases) {
            Path record = without("cut.run.properties", keys);
            Result r = run("--settings", record.toString());
            assertEquals(2, r.status, r.text);
            assertTrue(r.text.startsWith("foamfreeze: " + record + ": this run record lacks " + String.join(", ", keys) + "; "),
                    r.text);
            assertFalse(Files.exists(dir.resolve("r.rerun.txt")), "a refused rerun wrote its report");
        }
    }

    @Test
    void aCopiedRecordWritesBesideItself() throws Exception {
        for (String where : List.of("copy", "copy/deeper")) {
            Path folder = Files.createDirectories(dir.resolve(where));
            Path copy = folder.resolve("r.run.properties");
            Files.copy(dir.resolve("r.run.properties"), copy);
            // Records written before held the whole path of the first run's folder: only the name counts.
            String old = Files.readString(copy).replace("fileName = r.rerun.txt", "fileName = " + dir.resolve("r.rerun.txt"));
            Files.writeString(copy, old);
            Result r = run("--settings", copy.toString());
            assertEquals(0, r.status, r.text);
            assertTrue(r.text.contains("report:         " + folder.resolve("r.rerun.txt")), r.text);
            assertArrayEquals(Files.readAllBytes(dir.resolve("r.profiles.csv")),
                    Files.readAllBytes(folder.resolve("r.rerun.profiles.csv")));
            assertFalse(Files.exists(dir.resolve("r.rerun.txt")), "the rerun wrote into the first run's folder");
        }
    }

    @Test
    void aReportOrPlotNamedAsARunsTableIsRefused() throws Exception {
        byte[] fronts = Files.readAllBytes(dir.resolve("r.fronts.csv"));
        String[][] cases = {
            {"--report", "r.fronts.csv", "the report ", "fronts table"},
            {"--report", "r.profiles.csv", "the report ", "profiles table"},
            {"--report", "r.run.properties", "the report ", "run record"},
            {"--plot", "r.fronts.csv", "the plot ", "fronts table"},
            {"--report", "r.txt.lock", "the report ", "lock"},
        };
        for (String[] c : cases) {
            String[] args = c[0].equals("--plot") ? with("--report", dir.resolve("other.txt").toString(), c[0],
                    dir.resolve(c[1]).toString()) : with(c[0], dir.resolve(c[1]).toString());
            Result r = run(args);
            assertEquals(2, r.status, r.text);
            assertTrue(r.text.startsWith("foamfreeze: " + c[0] + ": " + c[2] + dir.resolve(c[1]) + " is named as the " + c[3]),
                    r.text);
        }
        assertArrayEquals(fronts, Files.readAllBytes(dir.resolve("r.fronts.csv")));
        assertFalse(Files.exists(dir.resolve("other.txt")));
    }
}
