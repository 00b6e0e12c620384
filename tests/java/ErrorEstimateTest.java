import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.results.CsvTable;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Every run with accuracy > 0 says the estimated error of its time to full freezing, the same
 * line in the summary, the run record and the fronts table; accuracy = 0 turns it off, and the
 * explicit scheme's own report is the same either way.
 */
class ErrorEstimateTest {
    @TempDir
    Path dir;

    static final Pattern LINE = Pattern.compile("time to full freezing: \\S+ \\S+ \\(grid (\\d+); estimated error (\\S+) %, "
            + "converged value \\S+ \\S+ from (\\d+)/(\\d+)/(\\d+)[^\\n]*\\); fronts: estimated error (\\S+) mm[^\\n]*");

    Jar.Result run(String... args) throws Exception {
        Jar.Result r = Jar.run(dir, null, args);
        assertEquals(0, r.status(), r.err());
        return r;
    }

    static String example(String name) {
        return Path.of(System.getProperty("foamfreeze.source"), "examples", name + ".properties").toString();
    }

    @Test
    void theWetColumnSaysItsErrorEverywhere() throws Exception {
        Jar.Result r = run("run", "--settings", example("wet-foam"), "--report", "w.txt");
        Matcher m = LINE.matcher(r.out());
        assertTrue(m.find(), r.out());
        assertEquals(java.util.List.of("100", "25", "50", "100"), java.util.List.of(m.group(1), m.group(3), m.group(4),
                m.group(5)));
        double error = Double.parseDouble(m.group(2));
        assertTrue(error > 0.05 && error < 3, "a wet column on 1 mm cells is a few tenths of a percent off: " + error);
        double frontsError = Double.parseDouble(m.group(6));
        assertTrue(frontsError > 0.01 && frontsError < 1, "its fronts a tenth of a millimetre or so: " + frontsError);
        assertFalse(m.group().contains(" alone"), "the run's own grid is solved again: " + m.group());
        String line = m.group();
        assertTrue(Files.readString(dir.resolve("w.run.properties")).contains("# " + line), "the record says it");
        String fronts = Files.readString(dir.resolve("w.fronts.csv"));
        assertTrue(fronts.contains("\n# " + line + "\n"), "the fronts table's comments say it");
        assertTrue(CsvTable.read(dir.resolve("w.fronts.csv")).rows() > 10, "and it still reads as a table");

        Jar.Result off = run("run", "--settings", example("wet-foam"), "--set", "accuracy=0", "--report", "o.txt");
        assertFalse(off.out().contains("estimate"), off.out());
        assertFalse(Files.readString(dir.resolve("o.fronts.csv")).contains("estimate"));
    }

    @Test
    void theExplicitRunStaysAsItIsAndIsEstimatedFromItsGridsOrAgainstTheImplicit() throws Exception {
        // The default column's coarser grids cannot hold the drainage at any step: against the implicit scheme.
        Jar.Result d = run("run", "--settings", example("default"), "--report", "d.txt");
        assertTrue(Pattern.compile("\n  time to full freezing: 5\\.10 h \\(grid 150; estimated error 0\\.0\\d+ %, converged "
                + "value 5\\.11 h from the implicit scheme on \\d+/\\d+/\\d+ \\(within 0\\.00\\d+ %\\)\\); fronts: no error "
                + "estimate \\(not made against the implicit scheme\\)\n").matcher(d.out()).find(), d.out());
        // A fine 2 cm column: an estimate from 10/30/90, and the report byte for byte as without.
        String[] column = {"--settings", example("default"), "--set", "foamHeight=0.02", "--set", "numSpace=90",
                "--set", "timeInterv=0.01"};
        Jar.Result e = run(concat(new String[] {"run"}, column, new String[] {"--report", "e.txt"}));
        Matcher m = LINE.matcher(e.out());
        assertTrue(m.find(), e.out());
        assertEquals("10", m.group(3));
        // The described run is not solved again for the fronts: they come from 10 and 30 alone.
        assertTrue(m.group().endsWith(" mm (from 10/30 alone)"), m.group());
        run(concat(new String[] {"run"}, column, new String[] {"--set", "accuracy=0", "--report", "z.txt"}));
        assertEquals(-1L, Files.mismatch(dir.resolve("e.txt"), dir.resolve("z.txt")), "the report is the same");
    }

    static String[] concat(String[]... parts) {
        return java.util.Arrays.stream(parts).flatMap(java.util.Arrays::stream).toArray(String[]::new);
    }
}
