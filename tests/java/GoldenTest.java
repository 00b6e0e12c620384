import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.function.Function;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every case of {@link GoldenCases} gives, byte for byte, the report, display arrays and
 * outcome stored in tests/golden/runs.tsv: what the library wrote before its run loop was
 * restructured, and must go on writing.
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

    @ParameterizedTest(name = "{index}")
    @MethodSource("storedLines")
    void runGivesTheStoredResult(String stored) throws Exception {
        Map<String, GoldenCases.Case> cases = GoldenCases.all().stream()
                .collect(Collectors.toMap(GoldenCases.Case::name, Function.identity()));
        String name = stored.substring(0, stored.indexOf('\t'));
        GoldenCases.Case c = cases.get(name);
        assertEquals(name, c == null ? null : c.name(), "no case of that name");
        assertEquals(stored, GoldenCases.describe(c, dir));
    }

    @org.junit.jupiter.api.Test
    void everyCaseHasAStoredResult() throws IOException {
        assertEquals(GoldenCases.all().stream().map(GoldenCases.Case::name).toList(),
                storedLines().map(l -> l.substring(0, l.indexOf('\t'))).toList());
    }
}
