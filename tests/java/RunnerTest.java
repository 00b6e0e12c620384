import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.cli.RunCommand;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The command-line runner, through a real JVM running the jar. */
class RunnerTest {
    /** A 2 cm column: freezes completely in some 20000 iterations. */
    static final String[] SHORT = {"--set", "foamHeight=0.02", "--set", "numSpace=40", "--set", "printFreq=5000"};

    @TempDir
    Path dir;

    record Result(int status, String out, String err) {
    }

    Result jar(String... args) throws Exception {
        List<String> cmd = new ArrayList<>(List.of(javaBin(), "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar"), "run"));
        cmd.addAll(List.of(args));
        Process p = new ProcessBuilder(cmd).directory(dir.toFile())
                .redirectOutput(dir.resolve("out.txt").toFile()).redirectError(dir.resolve("err.txt").toFile()).start();
        assertTrue(p.waitFor(120, TimeUnit.SECONDS));
        return new Result(p.exitValue(), Files.readString(dir.resolve("out.txt")), Files.readString(dir.resolve("err.txt")));
    }

    static String javaBin() {
        return Path.of(System.getProperty("java.home"), "bin", "java").toString();
    }

    static String[] with(String[] base, String... more) {
        String[] all = new String[base.length + more.length];
        System.arraycopy(base, 0, all, 0, base.length);
        System.arraycopy(more, 0, all, base.length, more.length);
        return all;
    }

    /** The iteration count in the title of the report's last snapshot. */
    static int lastSnapshot(String report) {
        Matcher m = Pattern.compile("#time passed: \\S+ s iterations: (-?\\d+) total liquid").matcher(report);
        int last = Integer.MIN_VALUE;
        while (m.find()) {
            last = Integer.parseInt(m.group(1));
        }
        return last;
    }

    /** Waits until the run writes its report under a temporary name, and it holds this many bytes. */
    static Path awaitTemporary(Path dir, String report, long bytes) throws Exception {
        long deadline = System.nanoTime() + 60_000_000_000L;
        while (System.nanoTime() < deadline) {
            try (var list = Files.list(dir)) {
                for (Path p : (Iterable<Path>) list::iterator) {
                    String name = p.getFileName().toString();
                    if (name.startsWith("." + report + ".") && name.endsWith(".part") && Files.size(p) > bytes) {
                        return p;
                    }
                }
            } catch (java.nio.file.NoSuchFileException renamedMeanwhile) {
                // the run ended while the folder was read
            }
            Thread.sleep(20);
        }
        throw new AssertionError("the run never wrote " + bytes + " bytes of " + report);
    }

    @Test
    void shortRunFreezesAndLeavesReportAndPlots() throws Exception {
        Result r = jar(with(SHORT, "--report", "r.txt", "--plot", "p.png"));
        assertEquals(0, r.status, r.err);
        Matcher iterations = Pattern.compile("column frozen after (\\d+) iterations").matcher(r.out);
        assertTrue(iterations.find(), r.out);
        int n = Integer.parseInt(iterations.group(1));
        assertTrue(r.out.contains("simulated time to full freezing"), r.out);
        assertTrue(r.out.contains("frozen share:   100 %"), r.out);
        String report = Files.readString(dir.resolve("r.txt"));
        assertTrue(report.startsWith("#parameters in real world:\n"));
        assertTrue(report.contains("#number of space intervals =             40\n"));
        assertEquals(n - 1, lastSnapshot(report), "the final snapshot shows k - 1 iterations");
        assertEquals(List.of(), otherWarnings(r.err), r.err);

        BufferedImage png = ImageIO.read(dir.resolve("p.png").toFile());
        assertNotNull(png);
        assertEquals(1500, png.getWidth(), "three panels of 500 pixels");
        Set<Integer> colours = new HashSet<>();
        for (int y = 0; y < png.getHeight(); y += 3) {
            for (int x = 0; x < png.getWidth(); x += 3) {
                colours.add(png.getRGB(x, y));
            }
        }
        assertTrue(colours.size() > 20, "the plot is blank: " + colours.size() + " colours");
        assertTrue(colours.contains(0xffc02020), "no current profile drawn");
    }

    @Test
    void settingsFileAndDefaultPlotName() throws Exception {
        Path settings = dir.resolve("col.properties");
        Files.writeString(settings, "foamHeight = 0.02\nnumSpace = 40\nfileName = col.txt\n");
        Result r = jar("--settings", "col.properties");
        assertEquals(0, r.status, r.err);
        assertTrue(Files.size(dir.resolve("col.txt")) > 0);
        assertTrue(Files.size(dir.resolve("col.png")) > 0);
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "--set numSpace=0                  | \"numSpace\" is 0; it must be a whole number >= 1",
        "--set timeInterv=fast             | --set timeInterv: \"timeInterv\" (s): \"fast\" is not a number",
        "--set colour=blue                 | --set colour: unknown setting \"colour\"",
        "--settings bad.properties         | bad.properties:2: unknown setting \"numSpaces\"",
        "--settings missing.properties     | missing.properties: no such settings file",
        "--report nowhere/r.txt            | --report: the folder of the report",
        "--plot nowhere/p.png              | --plot: the folder of the plot",
        "--frobnicate                      | unknown argument \"--frobnicate\"",
        "--report /                        | --report: the report / is a folder",
        "--settings /                      | --settings: the settings file / is a folder",
        "--set numSpace=20 --set timeInterv=auto | --set timeInterv: \"timeInterv\" = auto: no time step is stable with numSpace = 20",
        "--set scheme=implict              | --set scheme: \"scheme\": \"implict\" is not allowed; it must be explicit or implicit",
        "--set bottom=pool                 | \"bottom\" is pool, which only the implicit scheme offers",
        "--set scheme=implicit --set relTol=1 | \"relTol\" is 1; it must be a number > 0 and < 1",
        // Sizes that cannot fit are refused at once, with the memory they need.
        "--set numSpace=2147483647         | the profiles of 2147483648 nodes need",
        "--set numSpace=2147483646         | the profiles of 2147483647 nodes need",
        "--set numSpace=1000000000         | the profiles of 1000000001 nodes need",
        "--settings /dev/zero              | /dev/zero: the settings file is larger than 1 MiB",
        // A column that cannot freeze, and temperatures typed in degrees Celsius.
        "--set tempTop=300 --set tempBottom=300 | the column cannot freeze",
        "--set tempFreeze=-5               | temperatures are in kelvin (-5 °C is 268.15 K)",
        // Derived scales and factors that vanish or overflow.
        "--set foamHeight=4.9e-324         | the scaled grid spacing from \"foamHeight\"",
        "--set etaMax=1e308                | the rise of the viscosity \"etaMax\"/\"etaMin\" - 1 is Infinity",
        "--set tempInitial=1e308           | the scaled viscosity width from \"etaC\"",
        "--set phiD=0                      | (m^2) is 0 at node 1",
        // Plain decimal numbers only.
        "--set timeInterv=0.05f            | \"0.05f\" is not a number",
        "--set timeInterv=5d               | \"5d\" is not a number",
        "--set timeInterv=0x1p-4           | \"0x1p-4\" is not a number",
        "--set timeInterv=٠٫٠٥             | is not a number",
        "--set timeInterv=０.０５           | is not a number",
        "--set numSpace=2147483648         | 2147483648 is out of range",
        "--set maxTime=-1                  | \"maxTime\" (s) is -1",
        // Outputs that share a file.
        "--report out.png                  | the plots would be written to",
        "--report r.txt --plot r.txt       | which is also the report",
        "--report r.txt --plot ./x/../r.txt | which is also the report",
        "--plot report.txt.lock            | is the lock file of the report",
    })
    void invalidInputExitsWithTwoAndTouchesNothing(String args, String message) throws Exception {
        Files.writeString(dir.resolve("bad.properties"), "numSpace = 40\nnumSpaces = 3\n");
        Files.createDirectories(dir.resolve("x"));
        Path report = dir.resolve("report.txt");
        Files.writeString(report, "keep me");
        Result r = jar(args.split(" "));
        assertEquals(2, r.status, r.err);
        assertTrue(r.err.contains(message), r.err);
        assertEquals("keep me", Files.readString(report));
        assertFalse(Files.exists(dir.resolve("report.png")));
    }

    /** The 2 cm column that the default grid and step blow up at once runs on the chosen ones. */
    /** The warnings but the explicit scheme's odd-even zig-zag, which such short columns show from their start. */
    static List<String> otherWarnings(String err) {
        return err.lines().filter(l -> l.contains("warning") && !l.contains("odd-even zig-zag")).toList();
    }

    @Test
    void autoGridAndStepArePrintedAndUsed() throws Exception {
        Result r = jar("--set", "foamHeight=0.02", "--set", "numSpace=auto", "--set", "timeInterv=auto", "--report", "a.txt");
        assertEquals(0, r.status, r.err);
        Matcher grid = Pattern.compile("foamfreeze: numSpace = auto: (\\d+) \\(").matcher(r.err);
        Matcher step = Pattern.compile("foamfreeze: timeInterv = auto: (\\S+) s \\(").matcher(r.err);
        assertTrue(grid.find() && step.find(), r.err);
        assertEquals(List.of(), otherWarnings(r.err), r.err);
        // The grid auto chose is fine enough to keep the explicit scheme's zig-zag away (once it
        // chose 10 intervals, which ended with 264.95, 262.01, 273.15, 260.36, 270.76 K).
        assertFalse(r.err.contains("warning: odd-even zig-zag"), r.err);
        assertTrue(r.out.contains("column frozen after"), r.out);
        String report = Files.readString(dir.resolve("a.txt"));
        assertTrue(report.contains(String.format("#number of space intervals = %14s\n", grid.group(1))), report.substring(0, 800));
        assertTrue(report.contains(String.format(java.util.Locale.ROOT, "#length of time interval   = %14.6f s\n",
                Double.parseDouble(step.group(1)))), report.substring(0, 800));
    }

    @Test
    void unstableSettingsWarnAndFailWithOne() throws Exception {
        Result r = jar(with(SHORT, "--set", "phiD=3e-8", "--set", "foamHeight=0.1", "--set", "numSpace=100"));
        assertEquals(1, r.status, r.err);
        assertTrue(r.err.contains("warning: \"numSpace\" is 100; the grid is too coarse"), r.err);
        assertTrue(r.err.contains("the run failed: iteration"), r.err);
        // The grid is the cause the advice found, so the failure names it rather than the step.
        assertTrue(r.err.contains("the cause: \"numSpace\" is 100; the grid is too coarse"), r.err);
        assertFalse(r.err.contains("use a smaller \"timeInterv\""), r.err);
        assertTrue(r.out.contains("run failed at iteration"), r.out);
        assertFalse(r.out.contains("freezing"), r.out);
        // The way out: the warning and the failure both name the scheme whose steps the grid does not limit.
        for (String line : List.of("warning: \"numSpace\"", "the run failed: ")) {
            String said = r.err.lines().filter(l -> l.contains(line)).findFirst().orElse("");
            assertTrue(said.contains("set scheme=implicit"), said);
        }
        assertTrue(lastSnapshot(Files.readString(dir.resolve("report.txt"))) >= 0, "no final snapshot");
    }

    /** The summary says what happened, and a failed run never claims freezing. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "0 | column frozen after                             | failed          | ",
        "1 | run failed at iteration                          | freezing        | --set timeInterv=5",
        "0 | no iteration: the limit is negative (\"maxIter\" is -1) | freezing | --set maxIter=-1",
        "0 | no iteration: the column is already frozen at the start | freezing | --set tempInitial=260",
        "0 | iteration limit reached after 101 iterations     | freezing        | --set maxIter=100",
        "0 | time limit reached after 200 iterations          | freezing        | --set maxTime=10",
        "0 | time limit reached after 500 iterations          | freezing        | --set tempTop=300 --set tempBottom=300 --set maxTime=25",
    })
    void summarySaysWhatHappened(int status, String says, String never, String args) throws Exception {
        String[] more = args == null ? new String[0] : args.trim().split(" ");
        Result r = jar(with(SHORT, more));
        assertEquals(status, r.status, r.err);
        assertTrue(r.out.contains("foamfreeze: " + says.trim()), r.out);
        if (never != null) {
            assertFalse(r.out.contains(never.trim()), r.out);
        }
    }

    @Test
    void summaryThatCannotBeWrittenFailsTheRun() throws Exception {
        List<String> cmd = new ArrayList<>(List.of(javaBin(), "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar"), "run"));
        cmd.addAll(List.of(SHORT));
        Process p = new ProcessBuilder(cmd).directory(dir.toFile()).redirectOutput(new File("/dev/full"))
                .redirectError(dir.resolve("err.txt").toFile()).start();
        assertTrue(p.waitFor(120, TimeUnit.SECONDS));
        assertEquals(1, p.exitValue());
        assertTrue(Files.readString(dir.resolve("err.txt")).contains("cannot write the summary"));
    }

    @Test
    void theWindowWithoutADisplaySaysSoInOneLine() throws Exception {
        ProcessBuilder b = new ProcessBuilder(javaBin(), "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar")).directory(dir.toFile())
                .redirectOutput(dir.resolve("out.txt").toFile()).redirectError(dir.resolve("err.txt").toFile());
        b.environment().remove("DISPLAY");
        Process p = b.start();
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        String err = Files.readString(dir.resolve("err.txt"));
        assertEquals(2, p.exitValue(), err);
        assertEquals(1, err.lines().count(), err);
        assertTrue(err.startsWith("foamfreeze: no display") && err.contains("foamfreeze.jar run"), err);
    }

    @Test
    void helpListsEveryExitStatus() throws Exception {
        Result r = jar("--help");
        assertEquals(0, r.status);
        for (String status : List.of("0", "1", "2", "129", "130", "143")) {
            assertTrue(Pattern.compile("\\n  " + status + " +\\S").matcher(r.out).find(), status + " missing in\n" + r.out);
        }
        // The two settings that take auto say so.
        assertTrue(r.out.contains("\"numSpace\" and \"timeInterv\" also take auto"), r.out);
    }

    @Test
    void wetFoamFreezesWithTheImplicitSchemeIntoAPool() throws Exception {
        Path example = Path.of(System.getProperty("foamfreeze.source"), "examples", "wet-foam.properties");
        Result r = jar("--settings", example.toString(), "--report", "wet.txt");
        assertEquals(0, r.status, r.err);
        assertTrue(r.out.contains("column frozen after "), r.out);
        assertTrue(r.out.contains("frozen share:   100 %"), r.out);
        String report = Files.readString(dir.resolve("wet.txt"));
        assertTrue(report.contains("\n#scheme implicit (finite volumes, CVODE BDF with error control): relTol 1e-06, "
                + "absTol 1e-09, bottom pool, wetLimit 0.36\n"), report.substring(0, 2000));

        // Warned once, with the time and the depth, when the liquid first passed the wet limit.
        // The breakdown where the liquid fraction passes 1, once, after it.
        List<String> warnings = r.err.lines().filter(l -> l.contains("warning:")).toList();
        assertTrue(warnings.size() <= 2, r.err);
        assertTrue(warnings.isEmpty() || warnings.get(0).matches("foamfreeze: warning: after \\d+(\\.\\d+)? s the liquid fraction reached \\d\\.\\d+ "
                + "at \\d+\\.\\d\\d cm from the top, above wetLimit 0\\.36: .*"), r.err);
        if (warnings.size() == 2) {
            assertTrue(warnings.get(1).matches("foamfreeze: warning: liquid fraction 1\\.\\d+ at \\d+\\.\\d\\d cm after "
                    + "\\S+ s: more liquid than volume, the foam model does not hold there"), warnings.get(1));
            assertTrue(r.out.contains("\n  breakdown:      liquid fraction 1."), r.out);
        }

        Matcher pool = Pattern.compile("\n  pool: +(\\d+\\.\\d+) mm of liquid below the foam\n").matcher(r.out);
        assertTrue(pool.find(), r.out);
        double depth = Double.parseDouble(pool.group(1));
        assertTrue(depth > 8 && depth < 10.1, "the pool holds most of the 10.1 mm of liquid: " + depth);
        double[] pools = foamfreeze.results.CsvTable.read(dir.resolve("wet.fronts.csv")).column("pool_depth_m");
        assertEquals(0, pools[0]);
        assertEquals(depth, 1000 * pools[pools.length - 1], 0.005, "the fronts table ends with the summary's pool");
        assertTrue(r.out.contains("  scheme:         implicit, relTol 1e-6, bottom pool, "), r.out);
        // Measured after every step; none over the pool only when every step stayed below the limit.
        assertTrue(warnings.isEmpty() ? r.out.contains("\n  over-wet layer: none (after every step the liquid fraction stayed at "
                + "most wetLimit 0.36; largest ") : r.out.contains("\n  over-wet layer: at most "), r.out);
        assertTrue(Pattern.compile("\n  total liquid: +10\\.0000 mm at the start; at the end (\\S+) mm in the foam \\+ (\\S+) mm in "
                + "the pool = (\\S+) mm").matcher(r.out).find(), r.out);
    }

    @Test
    void helpListsEverySettingWithUnitAndDefault() throws Exception {
        Result r = jar("--help");
        assertEquals(0, r.status);
        FoamSettings d = new FoamSettings();
        for (Setting s : SettingsTable.SETTINGS) {
            Pattern row = Pattern.compile("\\n +" + s.key() + " +" + Pattern.quote(s.unit().isEmpty() ? "-" : s.unit())
                    + " +" + Pattern.quote(d.text(s.key())) + " ");
            assertTrue(row.matcher(r.out).find(), s.key() + " missing in\n" + r.out);
        }
    }

    @Test
    void stopRequestEndsTheRunWithAFinalSnapshot() throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        RunCommand command = new RunCommand(new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8), false);
        Path report = dir.resolve("long.txt");
        int[] status = {-1};
        Thread t = new Thread(() -> status[0] = command.execute(new String[] {"--report", report.toString(),
            "--set", "numSpace=300", "--set", "timeInterv=0.01", "--set", "plotFreq=50"}));
        t.start();
        long deadline = System.nanoTime() + 60_000_000_000L;
        while ((command.progress() == null || command.progress().latest() == null) && System.nanoTime() < deadline) {
            Thread.sleep(10);
        }
        assertNotNull(command.progress().latest(), "the run never refreshed");
        command.requestStop();
        assertTrue(command.awaitDone(60_000));
        t.join();
        assertEquals(0, status[0], err.toString());
        String o = out.toString(StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("run stopped after (\\d+) iterations").matcher(o);
        assertTrue(m.find(), o);
        assertEquals(Integer.parseInt(m.group(1)) - 1, lastSnapshot(Files.readString(report)));
    }

    @Test
    void terminationSignalStopsTheRunCleanly() throws Exception {
        List<String> cmd = List.of(javaBin(), "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar"), "run", "--set", "numSpace=300", "--set", "timeInterv=0.01");
        File out = dir.resolve("out.txt").toFile();
        Process p = new ProcessBuilder(cmd).directory(dir.toFile()).redirectOutput(out)
                .redirectError(dir.resolve("err.txt").toFile()).start();
        Path report = dir.resolve("report.txt");
        awaitTemporary(dir, "report.txt", 2000);
        Thread.sleep(300);
        p.destroy(); // SIGTERM runs the same hook as Ctrl-C
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        assertEquals(143, p.exitValue(), "the status of the signal, after the clean end");
        String o = Files.readString(out.toPath());
        Matcher m = Pattern.compile("run stopped after (\\d+) iterations").matcher(o);
        assertTrue(m.find(), o + Files.readString(dir.resolve("err.txt")));
        assertEquals(Integer.parseInt(m.group(1)) - 1, lastSnapshot(Files.readString(report)));
        assertTrue(Files.size(dir.resolve("report.png")) > 0);
    }
}
