import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.function.Function;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every case of {@link GoldenCases} gives, byte for byte, the report, display arrays and
 * outcome stored in tests/golden/runs.tsv: what the library wrote before its run loop was
 * restructured, and must go on writing. A case that departs leaves what it wrote under
 * golden-differences/NAME in the test's working directory, and the failure says where and
 * which line first differs from the plain build's run of the same case.
 */
class GoldenTest {
    @TempDir
    Path dir;

    static Path fixture() {
        return Path.of(System.getProperty("foamfreeze.source"), "tests", "golden", "runs.tsv");
    }

    static Stream<String> storedLines() throws IOException {
        return Files.readAllLines(fixture()).stream().filter(line -> !line.isBlank());
    }

    static GoldenCases.Case named(String name) {
        Map<String, GoldenCases.Case> cases = GoldenCases.all().stream()
                .collect(Collectors.toMap(GoldenCases.Case::name, Function.identity()));
        return cases.get(name);
    }

    @ParameterizedTest(name = "{index}")
    @MethodSource("storedLines")
    void runGivesTheStoredResult(String stored) throws Exception {
        String name = stored.substring(0, stored.indexOf('\t'));
        GoldenCases.Case c = named(name);
        assertEquals(name, c == null ? null : c.name(), "no case of that name");
        GoldenCases.Result result = GoldenCases.result(c, dir);
        if (!stored.equals(result.line())) {
            fail(GoldenDifference.explain(stored, result, Path.of("golden-differences")));
        }
    }

    @Test
    void everyCaseHasAStoredResult() throws IOException {
        assertEquals(GoldenCases.all().stream().map(GoldenCases.Case::name).toList(),
                storedLines().map(l -> l.substring(0, l.indexOf('\t'))).toList());
    }

    /** A stored line with a wrong report digest: the run is kept and the message leads to it. */
    @Test
    void aDepartureKeepsWhatTheRunWroteAndSaysWhere() throws Exception {
        GoldenCases.Result result = GoldenCases.result(named("workedExample"),
                Files.createDirectories(dir.resolve("run")));
        String[] f = result.line().split("\t");
        String stored = f[0] + "\t" + f[1] + "\t" + "0".repeat(64) + "\t" + f[3];
        Path root = dir.resolve("differences");
        String message = GoldenDifference.explain(stored, result, root);

        Path kept = root.resolve("workedExample").resolve("optimised").toAbsolutePath();
        assertArrayEquals(result.report(), Files.readAllBytes(kept.resolve("report.txt")));
        assertTrue(Files.readString(kept.resolve("display.txt")).startsWith("liquidStart[0]\t"));
        assertTrue(message.startsWith("golden case workedExample: report no longer as stored"),
                message);
        assertTrue(message.contains(kept.toString()), message);
        // The plain build writes the same bytes, so nothing but the stored digest is off.
        assertTrue(message.contains("gives the same new line"), message);
        assertEquals(result.line(), Files.readString(
                root.resolve("workedExample").resolve("plain").resolve("line.tsv")).strip());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "equal texts      | a;b;c | a;b;c | ",
        "a changed line   | a;b;c | a;x;c | line 2: expected «b», found «x»",
        "a line too many  | a;b   | a;b;c | line 3: expected no line, found «c»",
        "a line missing   | a;b;c | a;b   | line 3: expected «c», found no line",
        "the first line   | 1 2   | 1 3   | line 1: expected «1 2», found «1 3»"})
    void theFirstDifferingLineIsNamed(String what, String expected, String actual, String said) {
        assertEquals(said, GoldenDifference.firstDifference(expected.replace(';', '\n'),
                actual.replace(';', '\n')), what);
    }

    @Test
    void thePartsThatDifferAreNamed() {
        assertEquals("report and display arrays",
                GoldenDifference.partsDiffering("c\tcompleted\tr1\td1", "c\tcompleted\tr2\td2"));
        assertEquals("outcome", GoldenDifference.partsDiffering("c\tx\tr\td", "c\ty\tr\td"));
        assertNotEquals("nothing", GoldenDifference.partsDiffering("c\tx", "c\tx\tr"));
    }
}
