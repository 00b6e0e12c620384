import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The scheme settings through the entry point: which fields it reads, refusals, failures, figures. */
class SchemeTest {
    private static final byte[] EARLIER = "an earlier report\n".getBytes(StandardCharsets.UTF_8);

    @TempDir
    Path dir;

    /** Only the scheme, as a caller that knows nothing of its tolerances might hold it. */
    public static class SchemeOnly extends TestSettings {
        public String scheme = "implicit";

        public SchemeOnly(String fileName) {
            super(fileName);
        }
    }

    @Test
    void theExplicitSchemeReadsNoneOfTheImplicitFields() throws Exception {
        TestSettings plain = new TestSettings(dir.resolve("plain.txt").toString());
        SchemeSettings chosen = new SchemeSettings(dir.resolve("chosen.txt").toString());
        chosen.scheme = "explicit";
        chosen.relTol = Double.NaN; // refused, were it read
        chosen.wetLimit = 7;
        Run a = new Run(plain).call();
        Run b = new Run(chosen).call();
        assertArrayEquals(Files.readAllBytes(Path.of(plain.fileName)), Files.readAllBytes(Path.of(chosen.fileName)));
        assertArrayEquals(a.liquidNow, b.liquidNow);
        assertArrayEquals(a.tempNow, b.tempNow);
        assertArrayEquals(a.frontInfo, b.frontInfo);
        assertArrayEquals(new double[2], chosen.runFigures, "no figures for the explicit scheme");
    }

    @Test
    void aWetFoamFreezesIntoItsPoolWithTheSchemeLineAfterTheHeader() throws Exception {
        Path report = dir.resolve("wet.txt");
        SchemeSettings s = SchemeSettings.wetFoam(report.toString());
        Run r = new Run(s).call();
        String text = Reports.read(report);
        assertTrue(text.contains("e                          =       0.000000\n"
                + "#scheme implicit (finite volumes, CVODE BDF with error control): relTol 1e-06, absTol 1e-09, "
                + "bottom pool, wetLimit 0.36\n\n\n\n#time passed: 0.000000 s iterations: 0 "), text.substring(0, 2000));
        assertTrue(r.tempNow[s.numSpace / 2] < s.tempFreeze, "frozen through");
        assertTrue(r.iterations() > 100 && r.iterations() < 6 * 360, "frozen in " + r.iterations());
        // The pool holds what the foam lost: liquid per unit cross-section, in metres, over the
        // nodes' cells (half cells at the two ends).
        double cell = s.foamHeight / s.numSpace;
        int last = s.numSpace;
        double lost = (Arrays.stream(r.liquidStart).sum() - Arrays.stream(r.liquidNow).sum()
                - 0.5 * (r.liquidStart[0] + r.liquidStart[last] - r.liquidNow[0] - r.liquidNow[last])) * cell;
        assertTrue(s.runFigures[0] > 0.005 && s.runFigures[0] < 0.010, "pool " + s.runFigures[0]);
        assertEquals(lost, s.runFigures[0], 1e-6 * lost, "pool against the liquid the foam lost");
        assertTrue(s.runFigures[1] >= r.iterations(), "solver steps " + s.runFigures[1]);
        for (double fraction : r.liquidNow) {
            assertTrue(fraction >= 0 && fraction <= 0.36 * 1.001, "liquid fraction " + fraction);
        }
    }

    @Test
    void theTolerancesKeepTheirDefaultsWhenTheObjectHasNone() throws Exception {
        SchemeOnly s = new SchemeOnly(dir.resolve("r.txt").toString());
        new Run(s).call();
        assertTrue(Reports.read(dir.resolve("r.txt")).contains("relTol 1e-06, absTol 1e-09, bottom closed, wetLimit 0.36\n"));
    }

    @Test
    void aSolverThatGivesUpEndsTheRunThroughItsEndAndSaysWhatToChange() throws Exception {
        Path report = dir.resolve("r.txt");
        SchemeSettings s = new SchemeSettings(report.toString());
        s.etaMax = -1; // the viscosity passes through zero near freezing: no step converges
        s.timeInterv = 1;
        s.maxIter = 2000;
        Run r = new Run(s);
        ArithmeticException e = assertThrows(ArithmeticException.class, r::call);
        int iteration = r.iterations();
        assertTrue(e.getMessage().startsWith("iteration " + iteration + ": the implicit solver gave up at "), e.getMessage());
        for (String change : List.of("\"timeInterv\"", "\"relTol\"", "\"numSpace\"")) {
            assertTrue(e.getMessage().contains(change), e.getMessage());
        }
        List<Integer> counts = Reports.snapshotIterations(report);
        assertEquals(iteration - 1, counts.get(counts.size() - 1), "the final snapshot");
        assertEquals(iteration, (int) r.frontInfo[2], "the final refresh");
    }

    private static Arguments refused(String what, String message, Consumer<SchemeSettings> change) {
        return Arguments.of(what, message, change);
    }

    static Stream<Arguments> refusedSchemes() {
        return Stream.of(
                refused("no scheme", "\"scheme\" is null; it must be explicit or implicit", s -> s.scheme = null),
                refused("unknown scheme", "\"scheme\" is \"Implicit\"; it must be explicit or implicit",
                        s -> s.scheme = "Implicit"),
                refused("long word", "\"scheme\" is \"" + "implicit".repeat(5) + "...\"",
                        s -> s.scheme = "implicit".repeat(9)),
                refused("unknown bottom", "\"bottom\" is \"sea\"; it must be closed or pool", s -> s.bottom = "sea"),
                refused("pool without the implicit scheme", "\"bottom\" is pool, which only the implicit scheme offers",
                        s -> {
                            s.scheme = "explicit";
                            s.bottom = "pool";
                        }),
                refused("no tolerance", "\"relTol\" is 0; it must lie between 0 and 1", s -> s.relTol = 0),
                refused("wet limit of one", "\"wetLimit\" is 1; it must lie between 0 and 1", s -> s.wetLimit = 1),
                refused("no liquid", "the column holds no liquid", s -> s.phiD = 0));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedSchemes")
    void refusedSchemeSettingsLeaveTheReportAlone(String what, String message, Consumer<SchemeSettings> change)
            throws Exception {
        Path report = dir.resolve("report.txt");
        Files.write(report, EARLIER);
        SchemeSettings s = new SchemeSettings(report.toString());
        change.accept(s);
        Run r = new Run(s);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, r::call);
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
        assertEquals(0, r.first.repaints.get());
    }
}
