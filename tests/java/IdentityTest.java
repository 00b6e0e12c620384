import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The optimised library and the same sources built without optimisation (-O0) give the same
 * bytes: report, display arrays and outcome, for runs that reach every shortcut of the kernels.
 * The plain library runs with the C library's exp and pow at every node (FOAMFREEZE_SIMD=scalar);
 * the optimised one on each instruction set of its vector exp and pow that this processor has.
 */
class IdentityTest {
    private static final List<String> CASES = List.of("freezing", "steepViscosity",
            "narrowPeak", "wideProfiles", "farFromFreezing", "unstable", "twoIntervals",
            "threeIntervals");
    private static final List<String> FILES = List.of("outcome.txt", "report.txt", "display.bin");
    /** The plain run of each case, made once: file name to bytes. */
    private static final Map<String, Map<String, byte[]>> PLAIN = new HashMap<>();

    @TempDir
    Path tmp;

    static Stream<Arguments> casesOnEveryPath() throws IOException {
        List<Arguments> all = new ArrayList<>();
        for (String path : availablePaths()) {
            for (String name : CASES) {
                all.add(Arguments.of(name, path));
            }
        }
        return all.stream();
    }

    /** The instruction sets of the vector exp and pow that this processor can run. */
    static List<String> availablePaths() throws IOException {
        Set<String> flags = new HashSet<>();
        for (String line : Files.readAllLines(Path.of("/proc/cpuinfo"))) {
            if (line.startsWith("flags")) {
                flags.addAll(Arrays.asList(line.substring(line.indexOf(':') + 1).trim().split(" ")));
                break;
            }
        }
        List<String> paths = new ArrayList<>(List.of("scalar", "sse2"));
        if (flags.containsAll(List.of("avx2", "fma"))) {
            paths.add("avx2");
            if (flags.containsAll(List.of("avx512f", "avx512dq", "avx512vl", "avx512bw"))) {
                paths.add("avx512");
            }
        }
        return paths;
    }

    @ParameterizedTest(name = "{0} on {1}")
    @MethodSource("casesOnEveryPath")
    void optimisedAndPlainBuildsAgree(String name, String path) throws Exception {
        Map<String, byte[]> plain = plainRun(name);
        Path fast = runWith(System.getProperty("foamfreeze.library"), name, path);
        for (String file : FILES) {
            assertArrayEquals(plain.get(file), Files.readAllBytes(fast.resolve(file)),
                    name + " on " + path + ": " + file + " differs");
        }
    }

    private Map<String, byte[]> plainRun(String name) throws Exception {
        Map<String, byte[]> known = PLAIN.get(name);
        if (known != null) {
            return known;
        }
        Path dir = runWith(System.getProperty("foamfreeze.plainLibrary"), name, "scalar");
        String report = Files.readString(dir.resolve("report.txt"));
        assertTrue(report.split("#time passed").length > 3, "the report holds snapshots");
        Map<String, byte[]> files = new HashMap<>();
        for (String file : FILES) {
            files.put(file, Files.readAllBytes(dir.resolve(file)));
        }
        PLAIN.put(name, files);
        return files;
    }

    private Path runWith(String library, String name, String path)
            throws IOException, InterruptedException {
        assertTrue(library != null && new File(library).isFile(), "library " + library);
        String label = (library.equals(System.getProperty("foamfreeze.plainLibrary")) ? "plain"
                : "optimised") + "-" + path;
        Path dir = Files.createDirectories(tmp.resolve(name + "-" + label));
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        ProcessBuilder builder = new ProcessBuilder(java, "-Dfoamfreeze.library=" + library,
                "-cp", System.getProperty("foamfreeze.testClasspath"), "IdentityCase", name,
                dir.toString());
        builder.environment().put("FOAMFREEZE_SIMD", path);
        Process p = builder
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
