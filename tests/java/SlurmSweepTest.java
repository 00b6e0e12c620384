import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A sweep submitted to a real one-node Slurm as a job array with a collect job, against the same
 * sweep run locally: the same folders, reports, tables and plots byte for byte, the same records
 * and summary but for the times and the folder's name. Skips where Slurm cannot run (not root).
 */
class SlurmSweepTest {
    /** The environment the sanitizer build gives the test's JVM is not for the daemons. */
    private static final List<String> NOT_FOR_DAEMONS = List.of("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS");

    @TempDir
    Path dir;

    @Test
    void arrayJobWritesWhatTheLocalSweepWrites() throws Exception {
        Files.writeString(dir.resolve("four.properties"), SweepCommandTest.FOUR);
        // munged's socket path must stay short, so the cluster lives under /tmp.
        Path cluster = Files.createTempDirectory(Path.of("/tmp"), "ffslurm");
        long start = System.nanoTime();
        try {
            int up = script("slurm-up.sh", cluster);
            String said = Files.readString(cluster.resolve("up.err"));
            Assumptions.assumeTrue(up != 77, "skipped: " + said.trim());
            assertEquals(0, up, said);
            double upSeconds = (System.nanoTime() - start) / 1e9;
            Map<String, String> env = Map.of("SLURM_CONF", cluster.resolve("slurm.conf").toString());

            long submitted = System.nanoTime();
            Jar.Result r = Jar.run(dir, env, "sweep", "four.properties", "--out", "slurm", "--slurm", "--jobs", "4",
                    "--slurm-opts", "--time=00:05:00");
            assertEquals(0, r.status(), r.out() + r.err());
            Matcher m = Pattern.compile("submitted array job (\\d+) \\(4 points, at most 4 at once\\) and collect job (\\d+)")
                    .matcher(r.out());
            assertTrue(m.find(), r.out());
            waitForJobs(env, m.group(1) + "," + m.group(2), dir.resolve("slurm/summary.csv"));
            double jobSeconds = (System.nanoTime() - submitted) / 1e9;

            Jar.run(dir, null, "sweep", "four.properties", "--out", "local");
            assertSameSweep(dir.resolve("local"), dir.resolve("slurm"), 4);
            for (int i = 0; i < 4; i++) {
                assertTrue(Files.readString(dir.resolve("slurm/slurm/point-" + i + ".out")).contains("foamfreeze: point " + i + " "));
            }
            System.out.printf("SlurmSweepTest: array job %s (4 tasks) and collect job %s done in %.1f s after submission; "
                    + "cluster up in %.1f s; point folders and summary equal the local sweep's%n",
                    m.group(1), m.group(2), jobSeconds, upSeconds);
        } finally {
            script("slurm-down.sh", cluster);
            try (Stream<Path> files = Files.walk(cluster)) {
                for (Path p : files.sorted(Comparator.reverseOrder()).toList()) {
                    Files.deleteIfExists(p);
                }
            }
        }
    }

    /** Two sweep folders hold the same points: every file equal, wall times aside. */
    static void assertSameSweep(Path a, Path b, int points) throws Exception {
        for (int i = 0; i < points; i++) {
            String name = String.format("point-%04d", i);
            List<String> files = names(a.resolve(name));
            assertEquals(files, names(b.resolve(name)), name);
            for (String f : files) {
                byte[] x = Files.readAllBytes(a.resolve(name).resolve(f));
                byte[] y = Files.readAllBytes(b.resolve(name).resolve(f));
                if (f.equals("result.properties")) {
                    assertEquals(withoutWallTime(new String(x)), withoutWallTime(new String(y)), name + "/" + f);
                } else if (f.endsWith(".run.properties")) {
                    // The run's record says when it ran, for how long, and where its folder is.
                    assertEquals(record(new String(x), a), record(new String(y), b), name + "/" + f);
                } else {
                    assertArrayEquals(x, y, name + "/" + f + " differs");
                }
            }
        }
        assertEquals(withoutLastColumn(a.resolve("summary.csv")), withoutLastColumn(b.resolve("summary.csv")));
    }

    private static String record(String text, Path sweep) {
        return text.replace(sweep.toString(), "DIR").replaceAll("(?m)^# (started|wall time): .*$", "");
    }

    private static String withoutWallTime(String result) {
        return result.replaceAll("(?m)^wallTime = .*$", "");
    }

    private static List<String> withoutLastColumn(Path csv) throws Exception {
        List<String> rows = new ArrayList<>();
        for (String line : Files.readAllLines(csv)) {
            rows.add(line.substring(0, line.lastIndexOf(',')));
        }
        return rows;
    }

    private static List<String> names(Path d) throws Exception {
        try (Stream<Path> s = Files.list(d)) {
            return s.map(p -> p.getFileName().toString()).sorted().toList();
        }
    }

    /** Waits until neither job is queued or running and the collect job has written the summary. */
    private static void waitForJobs(Map<String, String> env, String jobs, Path summary) throws Exception {
        long deadline = System.nanoTime() + 60_000_000_000L;
        String left = "";
        while (System.nanoTime() < deadline) {
            ProcessBuilder pb = new ProcessBuilder("squeue", "-h", "--jobs=" + jobs).redirectErrorStream(true);
            pb.environment().putAll(env);
            Process p = pb.start();
            left = new String(p.getInputStream().readAllBytes()).trim();
            assertTrue(p.waitFor(30, TimeUnit.SECONDS));
            if (left.isEmpty() && Files.exists(summary)) {
                return;
            }
            Thread.sleep(200);
        }
        throw new AssertionError("jobs " + jobs + " not done after 60 s: " + left);
    }

    private static int script(String name, Path cluster) throws Exception {
        Path script = Path.of(System.getProperty("foamfreeze.source"), "scripts", name);
        ProcessBuilder pb = new ProcessBuilder("bash", script.toString(), cluster.toString())
                .redirectOutput(cluster.resolve(name.replace("slurm-", "").replace(".sh", ".out")).toFile())
                .redirectError(cluster.resolve(name.replace("slurm-", "").replace(".sh", ".err")).toFile());
        NOT_FOR_DAEMONS.forEach(pb.environment()::remove);
        Process p = pb.start();
        if (!p.waitFor(600, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new AssertionError(name + " did not finish within 600 s");
        }
        return p.exitValue();
    }
}
