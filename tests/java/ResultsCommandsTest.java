import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.results.RunFiles;
import foamfreeze.results.SavedRun;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The files of a run through the jar in a real JVM: its record reruns it, and plot draws it again. */
class ResultsCommandsTest {
    /** A 2 cm column that freezes through in some 25000 iterations. */
    static final String[] SHORT = {"--set", "foamHeight=0.02", "--set", "numSpace=40", "--set", "printFreq=5000",
            "--set", "plotFreq=500", "--set", "timeInterv=0.05"};

    @TempDir
    Path dir;

    record Result(int status, String out, String err) {
    }

    Result jar(String command, String... args) throws Exception {
        List<String> cmd = new ArrayList<>(List.of(RunnerTest.javaBin(),
                "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"), "-Djava.awt.headless=true",
                "-jar", System.getProperty("foamfreeze.jar"), command));
        cmd.addAll(List.of(args));
        Process p = new ProcessBuilder(cmd).directory(dir.toFile())
                .redirectOutput(dir.resolve("out.txt").toFile()).redirectError(dir.resolve("err.txt").toFile()).start();
        assertTrue(p.waitFor(120, TimeUnit.SECONDS));
        return new Result(p.exitValue(), Files.readString(dir.resolve("out.txt")), Files.readString(dir.resolve("err.txt")));
    }

    @Test
    void theRecordOfARunRerunsItByteForByte() throws Exception {
        Result first = jar("run", RunnerTest.with(SHORT, "--report", "a.txt"));
        assertEquals(0, first.status, first.err);
        assertTrue(first.out.contains("the fronts met "), first.out);
        String record = Files.readString(dir.resolve("a.run.properties"));
        assertTrue(record.startsWith("# foamfreeze run record"), record);
        for (String line : List.of("# version: ", "# java: ", "# os: ", "# started: ", "# wall time: ",
                "# outcome: column frozen after ", "# command: java -jar foamfreeze.jar run --set foamHeight=0.02",
                "\nfoamHeight = 0.02\n", "\nphiD = 1e-9\n", "\nmaxIter = 0\n")) {
            assertTrue(record.contains(line), "no \"" + line + "\" in\n" + record);
        }

        // Its own report name points beside the original, so the rerun keeps the first run's files.
        Result again = jar("run", "--settings", "a.run.properties");
        assertEquals(0, again.status, again.err);
        for (String suffix : List.of(".txt", ".profiles.csv", ".fronts.csv")) {
            assertArrayEquals(Files.readAllBytes(dir.resolve("a" + suffix)), Files.readAllBytes(dir.resolve("a.rerun" + suffix)),
                    suffix + " differs");
        }
        assertTrue(Files.readString(dir.resolve("a.run.properties")).equals(record), "the first record was touched");
    }

    @Test
    void plotDrawsAFinishedRunAgainAtTheChosenInstant() throws Exception {
        assertEquals(0, jar("run", RunnerTest.with(SHORT, "--report", "b.txt")).status);
        Result r = jar("plot", "b.fronts.csv", "--time", "10min", "--size", "900x400", "--panels", "fronts,liquid",
                "--log", "--out", "again.png");
        assertEquals(0, r.status, r.err);
        assertTrue(r.out.contains("10.0 min (iteration 12000)"), r.out);
        BufferedImage image = ImageIO.read(dir.resolve("again.png").toFile());
        assertEquals(900, image.getWidth());
        assertEquals(400, image.getHeight());
        Set<Integer> colours = new HashSet<>();
        for (int y = 0; y < image.getHeight(); y += 3) {
            for (int x = 0; x < image.getWidth(); x += 3) {
                colours.add(image.getRGB(x, y));
            }
        }
        assertTrue(colours.size() > 50, "a blank image: " + colours.size() + " colours");
        assertTrue(colours.contains(0xff2060c0), "no upper front drawn");

        // Only the instants from the moment the fronts met on say so; earlier ones show their own fronts.
        SavedRun saved = SavedRun.load(RunFiles.find(dir.resolve("b.txt")));
        int last = saved.size() - 1;
        assertTrue(saved.snapshot(last).frontsMet() && saved.snapshot(last).describe().contains("fronts met"));
        for (int k = 0; k < last; k++) {
            assertTrue(!saved.snapshot(k).frontsMet() && !saved.snapshot(k).describe().contains("fronts met"),
                    "instant " + k + ": " + saved.snapshot(k).describe());
        }

        Result bad = jar("plot", "b.txt", "--panels", "liquid,pressure");
        assertEquals(2, bad.status);
        assertTrue(bad.err.contains("unknown panel \"pressure\""), bad.err);
        Result missing = jar("plot", "nothing.txt");
        assertEquals(1, missing.status);
        assertTrue(missing.err.contains("no profile table"), missing.err);
    }
}
