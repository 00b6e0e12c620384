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
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * plot on a finished run and on files that are not one: it never replaces a file of the run, and
 * whatever is wrong is one line naming the file or the option, with exit 2 or 1.
 */
class PlotCommandTest {
    @TempDir
    static Path dir;

    record Result(int status, String out, String err) {
    }

    static Result plot(String... args) {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        ByteArrayOutputStream e = new ByteArrayOutputStream();
        PrintStream out = new PrintStream(o, true, StandardCharsets.UTF_8);
        PrintStream err = new PrintStream(e, true, StandardCharsets.UTF_8);
        int status = new PlotCommand(out, err).main(args);
        return new Result(status, o.toString(StandardCharsets.UTF_8), e.toString(StandardCharsets.UTF_8));
    }

    static Result run(String... args) {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        PrintStream out = new PrintStream(o, true, StandardCharsets.UTF_8);
        int status = new RunCommand(out, out, false).execute(args);
        return new Result(status, o.toString(StandardCharsets.UTF_8), "");
    }

    static Path s(String name) {
        return dir.resolve(name);
    }

    /** A 2 cm column frozen through (after 1263 s), saved every 250 s of simulated time. */
    @BeforeAll
    static void aFinishedRun() {
        Result r = run("--set", "foamHeight=0.02", "--set", "numSpace=40", "--set", "printFreq=5000", "--set",
                "plotFreq=5000", "--set", "saveEvery=250", "--report", s("s.txt").toString());
        assertEquals(0, r.status, r.out);
    }

    @Test
    void neverReplacesAFileOfTheRunInAnySpelling() throws Exception {
        List<String> names = List.of("s.txt", "s.profiles.csv", "s.fronts.csv", "s.run.properties", "s.txt.lock");
        List<byte[]> before = new ArrayList<>();
        for (String n : List.of("s.txt", "s.profiles.csv", "s.fronts.csv", "s.run.properties", "s.png")) {
            before.add(Files.readAllBytes(s(n)));
        }
        Files.writeString(s("notes.txt"), "mine");
        Files.createSymbolicLink(s("link.png"), s("s.profiles.csv"));
        List<String> spellings = new ArrayList<>();
        for (String n : names) {
            spellings.add(s(n).toString());
            spellings.add(dir + "/./" + n);
            spellings.add(dir + "/../" + dir.getFileName() + "/" + n);
        }
        spellings.add(s("link.png").toString());
        spellings.add(s("notes.txt").toString());
        for (String result : List.of("s.txt", "s.fronts.csv")) {
            for (String out : spellings) {
                Result r = plot(s(result).toString(), "--out", out);
                assertEquals(2, r.status, out + ": " + r.out);
                assertTrue(r.err.startsWith("foamfreeze: --out: ") && r.err.lines().count() == 1, r.err);
            }
        }
        assertEquals("mine", Files.readString(s("notes.txt")));

        // Without --out the PNG is named after the instant: the run's own PNG stays the run's.
        Result r = plot(s("s.txt").toString(), "--time", "600");
        assertEquals(0, r.status, r.err);
        assertTrue(r.out.startsWith("foamfreeze: " + s("s-at-500s.png") + ": instant 3 of "), r.out);
        int k = 0;
        for (String n : List.of("s.txt", "s.profiles.csv", "s.fronts.csv", "s.run.properties", "s.png")) {
            assertArrayEquals(before.get(k++), Files.readAllBytes(s(n)), n + " was touched");
        }
    }

    @Test
    void aPipeAsOutReceivesThePngAndStaysAPipe() throws Exception {
        Path fifo = s("plot.pipe");
        assertEquals(0, new ProcessBuilder("mkfifo", fifo.toString()).start().waitFor());
        byte[][] read = new byte[1][];
        Thread reader = new Thread(() -> {
            try {
                read[0] = Files.readAllBytes(fifo);
            } catch (java.io.IOException e) {
                read[0] = new byte[0];
            }
        });
        reader.start();
        Result r = plot(s("s.txt").toString(), "--out", fifo.toString());
        reader.join(30_000);
        assertEquals(0, r.status, r.err);
        assertTrue(read[0].length > 1000 && read[0][1] == 'P' && read[0][2] == 'N' && read[0][3] == 'G');
        assertTrue(Files.readAttributes(fifo, java.nio.file.attribute.BasicFileAttributes.class).isOther(),
                "the pipe was replaced by a file");
    }

    @Test
    void aTimeOutsideTheSavedRangeTakesTheNearestEndAndSaysSo() {
        String[][] cases = {
            {"1e20", "after the last", "instant 7 of 7"},
            {"1e300", "after the last", "instant 7 of 7"},
            {"-5", "before the first", "instant 1 of 7"},
            {"1000", null, "instant 5 of 7"},
        };
        for (String[] c : cases) {
            Result r = plot(s("s.txt").toString(), "--time", c[0], "--out", s("t.png").toString());
            assertEquals(0, r.status, r.err);
            assertTrue(r.out.contains(c[2]), c[0] + ": " + r.out);
            assertEquals(c[1] != null, r.err.contains("saved instant; showing " + c[2]), c[0] + ": " + r.err);
            if (c[1] != null) {
                assertTrue(r.err.contains(c[1]), r.err);
            }
        }
    }

    @Test
    void aTableCutWithinAnInstantIsReportedAndThatInstantLeftOut() throws Exception {
        byte[] table = Files.readAllBytes(s("s.profiles.csv"));
        int head = headLines(Files.readAllLines(s("s.profiles.csv")));
        // The first two instants of 41 rows and part of the third: cut within a row, and cut
        // at the end of a row.
        int third = nthLine(table, head + 2 * 41);
        int[] cuts = {third + 10 * 30 + 7, nthLine(table, head + 2 * 41 + 20)};
        for (int cut : cuts) {
            Files.write(s("cut.profiles.csv"), java.util.Arrays.copyOf(table, cut));
            Result r = plot(s("cut.profiles.csv").toString(), "--out", s("cut.png").toString());
            assertEquals(0, r.status, r.err);
            assertTrue(r.out.contains("instant 2 of 2"), r.out);
            assertTrue(r.err.contains("cut.profiles.csv ends within instant 3 (") && r.err.contains("it is left out"), r.err);
        }
    }

    /** The header and comment lines before the first row. */
    static int headLines(List<String> lines) {
        int k = 1;
        while (lines.get(k).startsWith("#")) {
            k++;
        }
        return k;
    }

    /** The offset just past the n-th line break. */
    static int nthLine(byte[] text, int n) {
        for (int i = 0, seen = 0; i < text.length; i++) {
            if (text[i] == '\n' && ++seen == n) {
                return i + 1;
            }
        }
        throw new IllegalArgumentException("fewer lines");
    }

    @Test
    void whateverIsWrongIsOneLineNamingTheFileOrOption() throws Exception {
        Files.write(s("latin.profiles.csv"), "iteration,time_s,depth_m\n1,0,0.0\n# caf\u00e9\n".getBytes(StandardCharsets.ISO_8859_1));
        Files.writeString(s("cols.profiles.csv"), "iteration,time\n1,0\n");
        List<String> rows = Files.readAllLines(s("s.profiles.csv"));
        int h = headLines(rows);
        List<String> swapped = new ArrayList<>(rows);
        swapped.set(h + 3, rows.get(h + 4));
        swapped.set(h + 4, rows.get(h + 3));
        Files.write(s("order.profiles.csv"), swapped);
        List<String> back = new ArrayList<>(rows.subList(0, h));
        back.addAll(rows.subList(h + 41, h + 82));
        back.addAll(rows.subList(h, h + 41));
        Files.write(s("again.profiles.csv"), back);
        Files.createDirectories(s("folder.profiles.csv"));
        Files.createDirectories(s("out.png"));
        String[][] cases = {
            // arguments, exit status, what the line says
            {"s.txt --panels ,", "2", "--panels: \",\" has an empty panel name"},
            {"s.txt --panels liquid,,fronts", "2", "--panels: "},
            {"s.txt --out " + s("out.png"), "2", "--out: " + s("out.png") + " is a folder"},
            {"s.txt --out " + s("none").resolve("p.png"), "2", "--out: the folder of "},
            {"latin.profiles.csv", "1", s("latin.profiles.csv") + ":3: not UTF-8 text"},
            {"cols.profiles.csv", "1", s("cols.profiles.csv") + ": no column \"time_s\""},
            {"order.profiles.csv", "1", s("order.profiles.csv") + ":9: depth "},
            {"again.profiles.csv", "1", s("again.profiles.csv") + ":46: iteration 0 comes after iteration 5000; the rows are out of order"},
            {"folder.profiles.csv", "2", s("folder.profiles.csv") + " is a folder"},
            {"/", "2", "foamfreeze: / is a folder"},
            {".", "2", " is a folder"},
        };
        for (String[] c : cases) {
            String[] args = c[0].split(" ");
            args[0] = args[0].equals("/") || args[0].equals(".") ? args[0] : s(args[0]).toString();
            Result r = plot(args);
            assertEquals(Integer.parseInt(c[1]), r.status, c[0] + ": " + r.err);
            assertTrue(r.err.startsWith("foamfreeze: ") && r.err.contains(c[2]), c[0] + ": " + r.err);
            assertEquals(1, r.err.lines().count(), c[0] + ": " + r.err);
            assertFalse(r.err.contains("Exception") || r.err.contains("\tat "), r.err);
        }
    }

    /** Pixels of the failure's red in the band across the top of an image. */
    static int redAtTheTop(Path png) throws Exception {
        java.awt.image.BufferedImage image = javax.imageio.ImageIO.read(png.toFile());
        int red = 0;
        for (int y = 0; y < 24; y++) {
            for (int x = 0; x < image.getWidth(); x++) {
                red += image.getRGB(x, y) == 0xffc02020 ? 1 : 0;
            }
        }
        return red;
    }

    @Test
    void thePlotsOfAFailedRunSayItFailed() throws Exception {
        Result failed = run("--set", "foamHeight=0.02", "--set", "numSpace=40", "--set", "timeInterv=3", "--report",
                s("f.txt").toString());
        assertEquals(1, failed.status, failed.out);
        assertTrue(redAtTheTop(s("f.png")) > 50, "the PNG of a failed run does not say so");
        Result again = plot(s("f.txt").toString(), "--out", s("f-again.png").toString());
        assertEquals(0, again.status, again.err);
        assertTrue(redAtTheTop(s("f-again.png")) > 50, "plot of a failed run does not say so");
        assertEquals(0, redAtTheTop(s("s.png")), "a run that froze has no failure line");
    }

    @Test
    void aSizeTheMemoryCannotHoldIsRefusedBeforeDrawing() throws Exception {
        List<String> cmd = List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xmx256m", "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"), "-Djava.awt.headless=true",
                "-jar", System.getProperty("foamfreeze.jar"), "plot", s("s.txt").toString(), "--size", "20000x20000",
                "--out", s("huge.png").toString());
        Process p = new ProcessBuilder(cmd).redirectErrorStream(true).start();
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        String text = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(2, p.exitValue(), text);
        assertTrue(text.startsWith("foamfreeze: --size: 20000x20000 needs about 1589 MB") && text.lines().count() == 1, text);
        assertFalse(Files.exists(s("huge.png")));
    }
}
