import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A grid too large for the memory left: the profiles cannot be allocated. The run happens in a
 * child JVM whose address space is limited, so that the Java arrays fit and the profiles do not.
 */
class OutOfMemoryTest {
    @TempDir
    Path dir;

    /** Child process: one run on a huge grid; prints how it ended. */
    public static final class Probe {
        public static void main(String[] args) throws Exception {
            TestSettings s = new TestSettings(args[0]);
            s.numSpace = 20_000_000;
            s.maxIter = 1;
            try {
                new Run(s).call();
                System.out.println("completed");
            } catch (OutOfMemoryError e) {
                System.out.println("refused: " + e.getMessage());
            }
        }
    }

    @Test
    void profilesThatDoNotFitAreRefused() throws Exception {
        Path report = dir.resolve("report.txt");
        byte[] earlier = "an earlier report\n".getBytes(StandardCharsets.UTF_8);
        Files.write(report, earlier);
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        String command = "ulimit -v 2900000 && exec \"$0\" -Xmx1400m -XX:+UseSerialGC"
                + " -XX:CompressedClassSpaceSize=64m -XX:ReservedCodeCacheSize=32m"
                + " -Dfoamfreeze.library=\"$1\" -cp \"$2\" 'OutOfMemoryTest$Probe' \"$3\"";
        Process child = new ProcessBuilder(List.of("bash", "-c", command, java,
                System.getProperty("foamfreeze.library"), System.getProperty("foamfreeze.testClasspath"),
                report.toString())).redirectErrorStream(true).start();
        assertTrue(child.waitFor(120, TimeUnit.SECONDS));
        String out = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assumeTrue(out.startsWith("refused") || out.startsWith("completed"),
                "the limited JVM could not start: " + out);
        assertTrue(out.startsWith("refused: no memory for the profiles of 20000001 nodes"), out);
        assertArrayEquals(earlier, Files.readAllBytes(report));
    }
}
