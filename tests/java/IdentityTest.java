import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The optimised library and the same sources built without optimisation (-O0) give the same
 * bytes: report, display arrays and outcome, for runs that reach every shortcut of the kernels.
 */
class IdentityTest {
    @TempDir
    Path tmp;

    @ParameterizedTest
    @ValueSource(strings = {"freezing", "steepViscosity", "narrowPeak", "farFromFreezing",
        "unstable", "twoIntervals", "threeIntervals"})
    void optimisedAndPlainBuildsAgree(String name) throws Exception {
        Path plain = runWith(System.getProperty("foamfreeze.plainLibrary"), name, "plain");
        Path fast = runWith(System.getProperty("foamfreeze.library"), name, "optimised");
        String report = Files.readString(plain.resolve("report.txt"));
        assertTrue(report.split("#time passed").length > 3, "the report holds snapshots");
        for (String file : List.of("outcome.txt", "report.txt", "display.bin")) {
            assertArrayEquals(Files.readAllBytes(plain.resolve(file)),
                    Files.readAllBytes(fast.resolve(file)), name + ": " + file + " differs");
        }
    }

    private Path runWith(String library, String name, String label)
            throws IOException, InterruptedException {
        assertTrue(library != null && new File(library).isFile(), "library " + library);
        Path dir = Files.createDirectories(tmp.resolve(name + "-" + label));
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        Process p = new ProcessBuilder(java, "-Dfoamfreeze.library=" + library,
                "-cp", System.getProperty("foamfreeze.testClasspath"), "IdentityCase", name,
                dir.toString())
                .redirectErrorStream(true)
                .redirectOutput(dir.resolve("console.txt").toFile())
                .start();
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), name + " with " + label + " timed out");
        assertEquals(0, p.exitValue(),
                () -> label + " run failed: " + readQuietly(dir.resolve("console.txt")));
        return dir;
    }

    private static String readQuietly(Path file) {
        try {
            return Files.readString(file);
        } catch (IOException e) {
            return e.toString();
        }
    }
}
