import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * What the runner does to the files it writes, through real processes: an earlier report survives
 * a killed run and a run whose report cannot be written, two runs never write one report, and
 * names outside the ASCII range come out as given.
 */
class RunnerOutputsTest {
    static final byte[] EARLIER = "an earlier report\n".getBytes(StandardCharsets.UTF_8);
    /** A run of some seconds, long enough to be caught while it writes. */
    static final String[] LONG = {"--set", "numSpace=300", "--set", "timeInterv=0.01", "--set", "printFreq=500"};

    @TempDir
    Path dir;

    Process start(Map<String, String> env, String... args) throws Exception {
        List<String> cmd = new ArrayList<>(List.of(RunnerTest.javaBin(),
                "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar"), "run"));
        cmd.addAll(List.of(args));
        ProcessBuilder b = new ProcessBuilder(cmd).directory(dir.toFile());
        b.environment().putAll(env);
        String name = "p" + System.nanoTime();
        return b.redirectOutput(dir.resolve(name + ".out").toFile()).redirectError(dir.resolve(name + ".err").toFile())
                .start();
    }

    RunnerTest.Result finish(Process p) throws Exception {
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), "the runner did not end");
        String name = null;
        try (var list = Files.list(dir)) {
            for (Path f : (Iterable<Path>) list::iterator) {
                String n = f.getFileName().toString();
                if (n.endsWith(".out") && (name == null || n.compareTo(name) > 0)) {
                    name = n.substring(0, n.length() - 4);
                }
            }
        }
        return new RunnerTest.Result(p.exitValue(), Files.readString(dir.resolve(name + ".out")),
                Files.readString(dir.resolve(name + ".err")));
    }

    RunnerTest.Result run(String... args) throws Exception {
        return finish(start(Map.of(), args));
    }

    List<String> leftovers() throws Exception {
        try (var list = Files.list(dir)) {
            return list.map(p -> p.getFileName().toString()).filter(n -> n.endsWith(".part") || n.endsWith(".lock"))
                    .toList();
        }
    }

    @Test
    void aKilledRunLeavesTheEarlierReportIntactAndTheNextRunTidiesUp() throws Exception {
        Path report = dir.resolve("report.txt");
        Files.write(report, EARLIER);
        Process p = start(Map.of(), LONG);
        RunnerTest.awaitTemporary(dir, "report.txt", 2000);
        p.destroyForcibly();
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        assertArrayEquals(EARLIER, Files.readAllBytes(report));

        RunnerTest.Result r = run(RunnerTest.SHORT);
        assertEquals(0, r.status(), r.err());
        assertTrue(Files.size(report) > EARLIER.length);
        assertEquals(List.of(), leftovers(), "temporary files of the killed run, or the lock, are left");
    }

    @Test
    void aSignalledRunThatCannotEndInTimeDropsItsFilesAndSaysSo() throws Exception {
        Path report = dir.resolve("report.txt");
        Files.write(report, EARLIER);
        List<String> cmd = new ArrayList<>(List.of(RunnerTest.javaBin(), "-Dfoamfreeze.stopWaitMillis=0",
                "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"),
                "-jar", System.getProperty("foamfreeze.jar"), "run"));
        cmd.addAll(List.of(LONG));
        Process p = new ProcessBuilder(cmd).directory(dir.toFile()).redirectErrorStream(true)
                .redirectOutput(dir.resolve("abandoned.log").toFile()).start();
        RunnerTest.awaitTemporary(dir, "report.txt", 2000);
        p.destroy();
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        assertEquals(143, p.exitValue());
        String log = Files.readString(dir.resolve("abandoned.log"));
        assertTrue(log.contains("foamfreeze: the run did not end within 0.0 s of the signal; its new files were dropped"),
                log);
        assertArrayEquals(EARLIER, Files.readAllBytes(report));
        assertEquals(List.of(), leftovers(), "the dropped run left its temporaries or its lock");
    }

    @Test
    void aSecondRunOfTheSameReportIsRefusedWhileTheFirstHoldsIt() throws Exception {
        Process first = start(Map.of(), LONG);
        RunnerTest.awaitTemporary(dir, "report.txt", 2000);
        RunnerTest.Result second = run(RunnerTest.SHORT);
        assertEquals(2, second.status(), second.out() + second.err());
        assertTrue(second.err().contains("another run is writing the report " + dir.resolve("report.txt")), second.err());

        first.destroy(); // it ends cleanly, and keeps its complete report
        assertEquals(143, finish(first).status());
        assertTrue(RunnerTest.lastSnapshot(Files.readString(dir.resolve("report.txt"))) > 0);
        assertEquals(List.of(), leftovers());
    }

    @Test
    void aFullDiskNamesTheCauseAndKeepsTheEarlierPlots() throws Exception {
        Path png = dir.resolve("p.png");
        Files.write(png, EARLIER);
        RunnerTest.Result r = run(RunnerTest.with(RunnerTest.SHORT, "--report", "/dev/full", "--plot", "p.png"));
        assertEquals(1, r.status(), r.err());
        assertTrue(r.out().contains("No space left on device"), r.out());
        assertTrue(r.out().contains("its output could not be written"), r.out());
        assertFalse(r.out().contains("instability") || r.out().contains("unstable"), r.out());
        assertFalse(r.out().contains("plots:"), "lists plots that were not written: " + r.out());
        assertArrayEquals(EARLIER, Files.readAllBytes(png));
    }

    @Test
    void aReadOnlyFolderNamesTheCauseAndChangesNothing() throws Exception {
        Path ro = dir.resolve("ro");
        Files.createDirectories(ro);
        Files.write(ro.resolve("r.txt"), EARLIER);
        Files.write(ro.resolve("r.png"), EARLIER);
        // Root ignores permission bits, so the folder is made read-only by a read-only bind mount.
        boolean mounted = exec("mount", "--bind", ro.toString(), ro.toString()) == 0;
        assumeTrue(mounted, "no read-only bind mount here (needs mount privileges)");
        try {
            assumeTrue(exec("mount", "-o", "remount,ro,bind", ro.toString()) == 0, "cannot remount read-only");
            RunnerTest.Result r = run(RunnerTest.with(RunnerTest.SHORT, "--report", "ro/r.txt"));
            assertEquals(1, r.status(), r.err());
            assertTrue(r.out().contains("Read-only file system"), r.out());
            assertTrue(r.out().contains("none written"), r.out());
        } finally {
            assertEquals(0, exec("umount", ro.toString()));
        }
        assertArrayEquals(EARLIER, Files.readAllBytes(ro.resolve("r.txt")));
        assertArrayEquals(EARLIER, Files.readAllBytes(ro.resolve("r.png")));
    }

    static int exec(String... cmd) throws Exception {
        Process p = new ProcessBuilder(cmd).redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.DISCARD)
                .start();
        assertTrue(p.waitFor(30, TimeUnit.SECONDS));
        return p.exitValue();
    }

    @Test
    void anUnstableRunKeepsItsReportAndDrawsWhatIsFinite() throws Exception {
        RunnerTest.Result r = run(RunnerTest.with(RunnerTest.SHORT, "--set", "timeInterv=5"));
        assertEquals(1, r.status(), r.err());
        assertTrue(r.out().contains("report:"), r.out());
        assertTrue(r.out().contains("plots:"), r.out());
        assertTrue(r.out().contains("run record:"), r.out());
        assertTrue(Files.exists(dir.resolve("report.run.properties")));
        assertNotNull(ImageIO.read(dir.resolve("report.png").toFile()));
    }

    /** The name reaches the file system as given: standard UTF-8, characters beyond the BMP too. */
    @ParameterizedTest
    @ValueSource(strings = {"r-😀.txt", "résumé ✓.txt"})
    void aNameOutsideAsciiIsTheFileName(String name) throws Exception {
        Process p = start(Map.of("LC_ALL", "C.UTF-8"), RunnerTest.with(RunnerTest.SHORT, "--report", name));
        RunnerTest.Result r = finish(p);
        assertEquals(0, r.status(), r.err());
        assertTrue(names().contains(name), names().toString());
        String base = name.substring(0, name.lastIndexOf('.'));
        assertTrue(names().contains(base + ".png"), names().toString());
    }

    List<String> names() throws Exception {
        try (var list = Files.list(dir)) {
            return list.map(f -> f.getFileName().toString()).toList();
        }
    }

    @Test
    void aNameTheLocaleCannotHoldIsRefusedNamingTheSetting() throws Exception {
        Files.writeString(dir.resolve("s.properties"), "fileName = r-é.txt\n", StandardCharsets.UTF_8);
        RunnerTest.Result r = finish(start(Map.of("LC_ALL", "C", "LANG", "C"), "--settings", "s.properties"));
        assertEquals(2, r.status(), r.err());
        assertTrue(r.err().contains("s.properties:1: the report name"), r.err());
        assertTrue(r.err().contains("UTF-8 locale"), r.err());
        assertFalse(r.err().contains("Exception"), r.err());
    }

    @Test
    void aNulInTheNameIsRefusedNamingTheSetting() throws Exception {
        Files.writeString(dir.resolve("s.properties"), "fileName = a\u0000b.txt\n", StandardCharsets.UTF_8);
        RunnerTest.Result r = run("--settings", "s.properties");
        assertEquals(2, r.status(), r.err());
        assertTrue(r.err().contains("s.properties:1: the report name \"a\\u0000b.txt\" is not a usable file name: "
                + "it contains a NUL character"), r.err());
        assertEquals(List.of(), leftovers());
        assertFalse(new File(dir.toFile(), "a").exists());
    }
}
