package foamfreeze.sweep;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SummaryCsvTest {
    @TempDir
    Path dir;

    static PointResult result(int index, String message, double timeToFreeze) {
        return new PointResult(index, Map.of("foamHeight", "0.0" + (index + 1)), "ab12", PointStatus.UNSTABLE, message,
                1234, timeToFreeze, 0.01, 0.09, 1e-4, 0.99e-4, 1.23456);
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', quoteCharacter = '`', value = {
        "plain                     | plain",
        "a, b                      | `\"a, b\"`",
        "say \"x\"                 | `\"say \"\"x\"\"\"`",
        "` lead`                   | `\" lead\"`",
        "``                        | ``",
    })
    void fieldsAreQuotedWhereNeeded(String field, String written) {
        assertEquals(written == null ? "" : written, SummaryCsv.field(field == null ? "" : field));
    }

    @Test
    void tableReadsBackFieldByField() throws Exception {
        SummaryFile file = new SummaryFile(dir, List.of("foamHeight"));
        file.start(List.of());
        String nasty = "node 3, \"alpha\" is NaN\nat iteration 6";
        file.append(result(2, nasty, Double.NaN));
        file.append(result(0, "plain", 3600.5));
        List<List<String>> appended = CsvRows.parse(Files.readString(file.path()));
        assertEquals(List.of("2", "0"), List.of(appended.get(1).get(0), appended.get(2).get(0)));

        file.finish(List.of(result(2, nasty, Double.NaN), result(0, "plain", 3600.5)));
        List<List<String>> rows = CsvRows.parse(Files.readString(file.path()));
        assertEquals(List.of("index", "foamHeight", "status", "message", "end_reason", "iterations", "time_to_freeze_s",
                "meeting_depth_m", "front_top_m", "front_bottom_m", "pool_depth_m", "over_wet_depth_m", "liquid_start_m",
                "liquid_end_m", "num_space", "time_interv_s", "auto", "error_estimate", "converged_time_s", "fronts_error_m", "wall_time_s"), rows.get(0));
        assertEquals(List.of("0", "0.01", "unstable", "plain", "", "1234", "3600.5", "", "0.01", "0.09", "", "", "1.0E-4",
                "9.9E-5", "", "", "", "", "", "", "1.235"), rows.get(1));
        assertEquals(nasty, rows.get(2).get(3));
        assertEquals("", rows.get(2).get(6), "not frozen: an empty field");
        assertEquals(3, rows.size());
        for (List<String> r : rows) {
            assertEquals(rows.get(0).size(), r.size());
        }
        assertEquals(List.of(SummaryFile.NAME), list(dir), "no temporary file left");
    }

    @Test
    void resultFileReadsBackExactly() throws Exception {
        Path file = dir.resolve(PointFolder.RESULT);
        PointResult r = new PointResult(7, Map.of("tempTop", "253.15"), PointHash.of("x"), PointStatus.DONE,
                "two\nlines", 99, 0.1 + 0.2, Double.MIN_VALUE, 0.05, 1e-300, 2e-4, 3.5,
                new PointResult.Detail("column frozen after 99 iterations", 0.046, Double.NaN, 0, 150, 0.05, 0.002, 3600.5, 1e-4,
                        "numSpace = auto: 150 (a, b; c); timeInterv = auto: 0.05 s (d)"));
        ResultFile.write(file, r);
        PointResult back = ResultFile.read(file);
        assertEquals(new PointResult(7, Map.of("tempTop", "253.15"), r.hash(), PointStatus.DONE, "two lines", 99,
                0.1 + 0.2, Double.MIN_VALUE, 0.05, 1e-300, 2e-4, 3.5, r.detail()), back);
        assertNull(ResultFile.read(dir.resolve("none")));
        Files.writeString(file, "index = 7\nstatus = done\n");
        assertNull(ResultFile.read(file), "a result without its hash is no result");
    }

    @Test
    void hashIsTheSha256OfTheText() {
        assertEquals("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", PointHash.of("abc"));
    }

    static List<String> list(Path d) throws Exception {
        try (var s = Files.list(d)) {
            return s.map(p -> p.getFileName().toString()).sorted().toList();
        }
    }
}
