import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** What a caller sees when something is wrong: refused runs leave no trace. */
class ErrorsTest {
    private static final byte[] EARLIER = "an earlier report\n".getBytes(StandardCharsets.UTF_8);

    @TempDir
    Path dir;

    /** Settings with only the control fields: the intake finds nothing to read. */
    public static class ControlsOnly {
        public String fileName;
        public volatile boolean threadStop = true;
        public volatile boolean threadPause = true;
    }

    private static Arguments refused(String what, Class<? extends Throwable> type,
            String message, Consumer<TestSettings> change) {
        return Arguments.of(what, type, message, change);
    }

    static Stream<Arguments> refusedSettings() {
        return Stream.of(
                refused("no file name", IllegalArgumentException.class, "\"fileName\" is null",
                        s -> s.fileName = null),
                refused("empty file name", IllegalArgumentException.class, "\"fileName\" is empty",
                        s -> s.fileName = ""),
                refused("no interval", IllegalArgumentException.class, "\"numSpace\" is 0",
                        s -> s.numSpace = 0),
                refused("plot period", IllegalArgumentException.class, "\"plotFreq\" is 0",
                        s -> s.plotFreq = 0),
                refused("print period", IllegalArgumentException.class, "\"printFreq\" is -3",
                        s -> s.printFreq = -3),
                refused("limit too large", IllegalArgumentException.class,
                        "\"maxIter\" is 2147483648", s -> s.maxIter = 1L << 31),
                refused("limit too small", IllegalArgumentException.class,
                        "\"maxIter\" is -2147483649", s -> s.maxIter = -(1L << 31) - 1),
                refused("viscosity", IllegalArgumentException.class, "\"etaMin\" is 0",
                        s -> s.etaMin = 0),
                refused("surface tension", IllegalArgumentException.class, "\"surfTens\" is -0.03",
                        s -> s.surfTens = -0.03),
                refused("density", IllegalArgumentException.class, "\"density\" is 0",
                        s -> s.density = 0),
                refused("conductivity", IllegalArgumentException.class, "\"thermCond\" is -1",
                        s -> s.thermCond = -1),
                refused("time step", IllegalArgumentException.class, "\"timeInterv\" is 0",
                        s -> s.timeInterv = 0),
                refused("height", IllegalArgumentException.class, "\"foamHeight\" is 0",
                        s -> s.foamHeight = 0),
                refused("temperatures", IllegalArgumentException.class, "largest of \"tempInitial\"",
                        s -> {
                            s.tempInitial = -1;
                            s.tempTop = s.tempBottom = s.tempFreeze = -2;
                        }),
                refused("viscosity width", IllegalArgumentException.class, "\"etaC\" is 0",
                        s -> s.etaC = 0),
                refused("peak width", IllegalArgumentException.class, "\"cW\" is 0",
                        s -> s.cW = 0),
                refused("heat capacity", IllegalArgumentException.class, "\"cp\" is 0",
                        s -> s.cp = 0),
                refused("not a number", IllegalArgumentException.class, "\"gravity\" is nan",
                        s -> s.gravity = Double.NaN),
                refused("infinite", IllegalArgumentException.class, "\"phiA\" is inf",
                        s -> s.phiA = Double.POSITIVE_INFINITY),
                refused("no Plateau borders", IllegalArgumentException.class,
                        "count from \"bubbleA\"..\"bubbleE\" is 0 at node 0", s -> s.bubbleD = 0),
                // the area falls with depth and turns negative at node 31
                refused("negative area", IllegalArgumentException.class,
                        "area from \"phiA\"..\"phiE\" is -|m^2 at node 31 ",
                        s -> s.phiC = -1e-7 * 0.00219946),
                refused("scale overflow", IllegalArgumentException.class, "time scale",
                        s -> {
                            s.surfTens = 1e300;
                            s.density = 1e300;
                        }),
                refused("zero area where there are borders", IllegalArgumentException.class,
                        "is 0 m^2 at node 1 ", s -> s.phiD = 0),
                refused("vanishing grid spacing", IllegalArgumentException.class,
                        "the scaled grid spacing from \"foamHeight\"|too small to compute with",
                        s -> s.foamHeight = 4.9e-324),
                refused("overflowing viscosity rise", IllegalArgumentException.class,
                        "the rise of the viscosity", s -> s.etaMax = 1e308),
                refused("vanishing viscosity width", IllegalArgumentException.class,
                        "the scaled viscosity width", s -> s.tempInitial = 1e308),
                refused("negative time limit", IllegalArgumentException.class,
                        "\"maxTime\" is -1 s; it must not be negative", s -> s.maxTime = -1),
                refused("unpaired high surrogate", IllegalArgumentException.class,
                        "\"fileName\" holds an unpaired high surrogate",
                        s -> s.fileName = s.fileName + "\ud83d.txt"),
                refused("unpaired low surrogate", IllegalArgumentException.class,
                        "\"fileName\" holds an unpaired low surrogate",
                        s -> s.fileName = s.fileName + "\ude00"),
                refused("NUL in the name", IllegalArgumentException.class,
                        "\"fileName\" holds a NUL character", s -> s.fileName = s.fileName + "\u0000x"),
                refused("name too long", IllegalArgumentException.class,
                        "\"fileName\" is longer than 4095 bytes", s -> s.fileName = "r".repeat(5000)));
    }

    private Path earlierReport() throws IOException {
        Path report = dir.resolve("report.txt");
        Files.write(report, EARLIER);
        return report;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedSettings")
    void refusedRunLeavesTheReportAlone(String what, Class<? extends Throwable> type,
            String message, Consumer<TestSettings> change) throws Exception {
        Path report = earlierReport();
        TestSettings s = new TestSettings(report.toString());
        change.accept(s);
        Run r = new Run(s);
        Throwable e = assertThrows(type, r::call);
        for (String part : message.split("\\|")) {
            assertTrue(e.getMessage().contains(part), e.getMessage());
        }
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
        assertEquals(0, r.first.repaints.get());
    }

    /** The library creates the report under exactly the name given, as standard UTF-8. */
    @Test
    void reportNamesOutsideTheBmpReachTheFileSystemAsGiven() throws Exception {
        for (String name : List.of("r-\ud83d\ude00.txt", "r-\u00e9\u4e2d.txt")) {
            TestSettings s = new TestSettings(dir.resolve(name).toString());
            s.maxIter = 2;
            new Run(s).call();
            try (var files = Files.list(dir)) {
                assertTrue(files.anyMatch(f -> f.getFileName().toString().equals(name)), name);
            }
        }
    }

    /** Settings objects of callers that predate the time limit run as before, without one. */
    @Test
    void aSettingsObjectWithoutTheTimeLimitRuns() throws Exception {
        WithoutTimeLimit s = new WithoutTimeLimit();
        s.fileName = dir.resolve("old.txt").toString();
        Run r = new Run(new TestSettings(s.fileName));
        CallCalc.cppCalc(s, r.first, r.second, r.liquidStart, r.liquidPrev, r.liquidNow, r.tempStart,
                r.tempPrev, r.tempNow, r.heightAxis, r.liquidRange, r.tempRange, r.frontInfo);
        assertEquals(21, r.iterations());
    }

    /** The settings of TestSettings but the time limit. */
    public static class WithoutTimeLimit {
        public double tempInitial = 293.15, tempFreeze = 273.15, tempBottom = 253.15, tempTop = 253.15,
                foamHeight = 0.1, gravity = 9.81, density = 1000, thermCond = 0.5, surfTens = 0.03,
                timeInterv = 0.01, bubbleA, bubbleB, bubbleC, bubbleD = 1e6, bubbleE, phiA, phiB, phiC,
                phiD = 3e-9, phiE, etaMax = 1, etaMin = 0.001, etaC = 1, latent = 334000, cW = 1, cp = 4000;
        public int numSpace = 100, plotFreq = 10, printFreq = 50;
        public long maxIter = 20;
        public String fileName;
        public volatile boolean threadStop = true;
        public volatile boolean threadPause = true;
    }

    @Test
    void nullArgumentsAreNamed() throws Exception {
        Path report = earlierReport();
        TestSettings s = new TestSettings(report.toString());
        Run r = new Run(s);
        double[] a = r.liquidStart;
        double[] two = new double[2];
        double[] three = new double[3];
        Object p = r.first;
        NullPointerException e = assertThrows(NullPointerException.class, () -> CallCalc.cppCalc(
                null, p, p, a, a, a, a, a, a, a, two, two, three));
        assertTrue(e.getMessage().contains("\"settings\""));
        e = assertThrows(NullPointerException.class, () -> CallCalc.cppCalc(
                s, p, null, a, a, a, a, a, a, a, two, two, three));
        assertTrue(e.getMessage().contains("\"secondPanel\""));
        e = assertThrows(NullPointerException.class, () -> CallCalc.cppCalc(
                s, p, p, a, a, a, a, null, a, a, two, two, three));
        assertTrue(e.getMessage().contains("\"tempPrev\""));
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
    }

    @Test
    void shortArraysAreNamedWithTheLengthNeeded() throws Exception {
        Path report = earlierReport();
        TestSettings s = new TestSettings(report.toString());
        Run r = new Run(s);
        double[] a = r.liquidStart;
        double[] shortNodes = new double[100];
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> CallCalc.cppCalc(s, r.first, r.second, a, a, shortNodes, a, a, a, a,
                        new double[2], new double[2], new double[3]));
        assertTrue(e.getMessage().contains("\"liquidNow\" has length 100; it needs at least 101"),
                e.getMessage());
        e = assertThrows(IllegalArgumentException.class,
                () -> CallCalc.cppCalc(s, r.first, r.second, a, a, a, a, a, a, a,
                        new double[2], new double[2], new double[2]));
        assertTrue(e.getMessage().contains("\"frontInfo\" has length 2; it needs at least 3"));
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
    }

    @Test
    void missingFieldsAndMethodsRaiseTheLookupErrors() throws Exception {
        Path report = earlierReport();
        Run r = new Run(new TestSettings(report.toString()));
        double[] a = r.liquidStart;
        ControlsOnly controls = new ControlsOnly();
        controls.fileName = report.toString();
        NoSuchFieldError field = assertThrows(NoSuchFieldError.class, () -> CallCalc.cppCalc(
                controls, r.first, r.second, a, a, a, a, a, a, a, new double[2], new double[2],
                new double[3]));
        assertTrue(field.getMessage().contains("tempInitial"), field.getMessage());
        assertThrows(NoSuchFieldError.class, () -> CallCalc.cppCalc(new Object(), r.first,
                r.second, a, a, a, a, a, a, a, new double[2], new double[2], new double[3]));
        NoSuchMethodError method = assertThrows(NoSuchMethodError.class, () -> CallCalc.cppCalc(
                r.settings, r.first, new Object(), a, a, a, a, a, a, a, new double[2],
                new double[2], new double[3]));
        assertTrue(method.getMessage().contains("repaint"));
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
    }

    @Test
    void reportThatCannotBeOpenedNamesTheFileAndTheReason() {
        String missing = dir.resolve("no/such/dir/report.txt").toString();
        IOException e = assertThrows(IOException.class, () -> new Run(new TestSettings(missing))
                .call());
        assertTrue(e.getMessage().contains(missing), e.getMessage());
        assertTrue(e.getMessage().contains("No such file or directory"), e.getMessage());
    }

    @Test
    void failingRepaintEndsTheRunAtOnce() throws Exception {
        Path report = dir.resolve("report.txt");
        TestSettings s = new TestSettings(report.toString());
        s.plotFreq = 2;
        s.maxIter = 20;
        Run r = new Run(s);
        r.first.onRepaint = () -> {
            throw new IllegalStateException("panel broke");
        };
        IllegalStateException e = assertThrows(IllegalStateException.class, r::call);
        assertEquals("panel broke", e.getMessage());
        assertEquals(0, r.second.repaints.get(), "the second panel is not asked after the first");
        assertEquals(3.0, r.frontInfo[2]);
        assertEquals(List.of(0), Reports.snapshotIterations(report), "closed, no final snapshot");
    }

    @Test
    void unstableStepEndsTheRunWithAFinalSnapshot() throws Exception {
        Path report = dir.resolve("report.txt");
        TestSettings s = new TestSettings(report.toString());
        s.timeInterv = 5;
        s.maxIter = 1000;
        Run r = new Run(s);
        ArithmeticException e = assertThrows(ArithmeticException.class, r::call);
        int iteration = r.iterations();
        assertTrue(iteration >= 1 && iteration < 1000);
        assertTrue(e.getMessage().startsWith("iteration " + iteration + ": "), e.getMessage());
        assertTrue(e.getMessage().contains("at node"), e.getMessage());
        assertTrue(e.getMessage().contains("smaller \"timeInterv\""), e.getMessage());
        List<Integer> counts = Reports.snapshotIterations(report);
        assertEquals(iteration - 1, counts.get(counts.size() - 1));
        assertEquals(1, r.first.repaints.get());
    }

    @Test
    void failedWritesAreReportedAfterTheRun() {
        TestSettings s = new TestSettings("/dev/full");
        s.maxIter = 30;
        s.printFreq = 2;
        Run r = new Run(s);
        IOException e = assertThrows(IOException.class, r::call);
        assertTrue(e.getMessage().contains("/dev/full"), e.getMessage());
        assertEquals(31, r.iterations(), "the run went on to its end");
    }
}
