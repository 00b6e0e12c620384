import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.results.ShellQuote;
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
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Sweeps submitted to a real one-node Slurm whose MaxArraySize is 5: split into arrays, several
 * points per task, submitted again while a task runs, and what they write against the same sweep
 * run locally: the same folders, reports, tables and plots byte for byte, the same records and
 * summary but for the times and the folder's name. Skips where Slurm cannot run (not root).
 */
class SlurmSweepTest {
    /** The environment the sanitizer build gives the test's JVM is not for the daemons. */
    private static final List<String> NOT_FOR_DAEMONS = List.of("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS");

    private static Path cluster;
    private static Map<String, String> env;

    @TempDir
    Path dir;

    @BeforeAll
    static void startCluster() throws Exception {
        // munged's socket path must stay short, so the cluster lives under /tmp.
        cluster = Files.createTempDirectory(Path.of("/tmp"), "ffslurm");
        long start = System.nanoTime();
        int up = script("slurm-up.sh", cluster);
        String said = Files.readString(cluster.resolve("up.err"));
        Assumptions.assumeTrue(up != 77, "skipped: " + said.trim());
        assertEquals(0, up, said);
        env = Map.of("SLURM_CONF", cluster.resolve("slurm.conf").toString());
        System.out.printf("SlurmSweepTest: cluster up in %.1f s%n", (System.nanoTime() - start) / 1e9);
    }

    @AfterAll
    static void stopCluster() throws Exception {
        if (cluster == null) {
            return;
        }
        script("slurm-down.sh", cluster);
        try (Stream<Path> files = Files.walk(cluster)) {
            for (Path p : files.sorted(Comparator.reverseOrder()).toList()) {
                Files.deleteIfExists(p);
            }
        }
    }

    /** Eleven points, two per task: six tasks, so two arrays under a MaxArraySize of 5; a folder name sbatch must be told exactly. */
    @Test
    void arraysSplitAtMaxArraySizeWriteWhatTheLocalSweepWrites() throws Exception {
        Files.writeString(dir.resolve("eleven.properties"), SweepCommandTest.TINY + "sweep.tempTop = 250 : 260 : 1\n");
        String folder = "slurm 'dir' #%a \"q\" $HOME";
        long submitted = System.nanoTime();
        Jar.Result r = Jar.run(dir, env, "sweep", "eleven.properties", "--out", folder, "--slurm", "--per-task", "2",
                "--slurm-opts", "--time=00:05:00");
        assertEquals(0, r.status(), r.out() + r.err());
        Matcher m = Pattern.compile("submitted array jobs (\\d+), (\\d+) \\(6 tasks of up to 2 points for 11 points, "
                + "--array=0-4; --array=0 from task 5\\) and collect job (\\d+)").matcher(r.out());
        assertTrue(m.find(), r.out());
        Path out = dir.resolve(folder);
        waitForJobs(m.group(1) + "," + m.group(2) + "," + m.group(3), out.resolve("summary.csv"));
        double seconds = (System.nanoTime() - submitted) / 1e9;

        Jar.run(dir, null, "sweep", "eleven.properties", "--out", "local");
        assertSameSweep(dir.resolve("local"), out, 11);
        String logs = logs(out);
        for (int i = 0; i < 11; i++) {
            assertEquals(1, count(logs, "foamfreeze: point " + i + " "), "point " + i + " ran once:\n" + logs);
        }
        Jar.Result status = Jar.run(dir, env, "sweep", folder, "--status");
        assertTrue(status.out().contains("  done          11: 0-10"), status.out());
        System.out.printf("SlurmSweepTest: arrays %s and %s and collect job %s done in %.1f s after submission%n",
                m.group(1), m.group(2), m.group(3), seconds);
    }

    /** Submitted again while point 0 runs and 1 to 3 wait: only the point no one has goes out again. */
    @Test
    void resubmissionLeavesRunningAndQueuedPointsAlone() throws Exception {
        Files.writeString(dir.resolve("four.properties"), """
                printFreq = 100000
                sweep.mode = zip
                sweep.numSpace = 300, 20, 20, 20
                sweep.timeInterv = 0.0125, 0.05, 0.05, 0.05
                sweep.maxIter = 0, 100, 100, 100
                """);
        Jar.Result first = Jar.run(dir, env, "sweep", "four.properties", "--slurm", "--jobs", "1");
        Matcher m = Pattern.compile("submitted array job (\\d+) .*--array=0-3\\) and collect job (\\d+)").matcher(first.out());
        assertTrue(m.find(), first.out() + first.err());
        Path out = dir.resolve("four");
        long deadline = System.nanoTime() + 60_000_000_000L;
        while (!Jar.run(dir, env, "sweep", "four", "--status").out().contains("running        1: 0 (job " + m.group(1) + "_0)")) {
            assertTrue(System.nanoTime() < deadline, Files.readString(dir.resolve("out.txt")));
            Thread.sleep(100);
        }
        command("scancel", m.group(1) + "_2");
        Jar.Result again = Jar.run(dir, env, "sweep", "four.properties", "--slurm");
        assertEquals(0, again.status(), again.out() + again.err());
        assertTrue(again.err().contains("running or queued, left alone: point(s) 0 (held by java -jar foamfreeze.jar sweep "),
                again.err());
        assertTrue(again.err().contains("1 (queued as " + m.group(1) + "_1), 3 (queued as " + m.group(1) + "_3)"), again.err());
        Matcher m2 = Pattern.compile("submitted array job (\\d+) \\(1 task of up to 1 point for 1 point, --array=2\\) "
                + "and collect job (\\d+)").matcher(again.out());
        assertTrue(m2.find(), again.out());
        waitForJobs(String.join(",", m.group(1), m.group(2), m2.group(1), m2.group(2)), out.resolve("summary.csv"));
        String status = Jar.run(dir, env, "sweep", "four", "--status").out();
        assertTrue(status.contains("  done           4: 0-3"), status);
        assertTrue(status.contains("Slurm jobs:       " + m.group(1) + ", " + m2.group(1)), status);
        String logs = logs(out);
        assertEquals(1, count(logs, "foamfreeze: point 0 "), logs);
        assertEquals(1, count(logs, "foamfreeze: point 2 "), logs);
    }

    /** What the sweep refuses is what sbatch itself reads as one of the sweep's own options, and what it passes is not. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "-vo/tmp/x-%a.out | output", "-HD/tmp | chdir", "-vJevil | job-name", "-va0-3 | array", "--arr=0-3 | array",
        "--outp=/tmp/x | output", "--chd=/tmp | chdir", "--depend=afterok:1 | dependency", "--j=x | job-name",
        "--time=5 -N1 | ", "-vN1 -t5 --part=main | ", "-Hk --mem 1G --exclusive | ",
    })
    void refusedExactlyWhenSbatchReadsAnOwnOption(String options, String own) throws Exception {
        List<String> cmd = new ArrayList<>(List.of("sbatch", "--test-only", "-v"));
        cmd.addAll(List.of(options.split(" ")));
        cmd.addAll(List.of("--wrap", "true"));
        String read = command(cmd.toArray(String[]::new));
        Files.writeString(dir.resolve("s.properties"), "sweep.tempTop = 250\n");
        Jar.Result r = Jar.run(dir, env, "sweep", "s.properties", "--slurm", "--dry-run", "--slurm-opts", options);
        List<String> ownNames = List.of("array", "output", "error", "job-name", "dependency", "chdir", "parsable");
        List<String> sbatchSet = new ArrayList<>();
        for (String name : ownNames) {
            if (Pattern.compile("(?m)^sbatch: " + name + " +:").matcher(read).find()) {
                sbatchSet.add(name);
            }
        }
        if (own == null) {
            assertEquals(List.of(), sbatchSet, read);
            assertEquals(0, r.status(), r.err());
        } else {
            assertEquals(List.of(own), sbatchSet, read);
            assertEquals(2, r.status(), r.out());
            assertTrue(r.err().contains("--slurm-opts: the sweep sets -") && r.err().contains(own), r.err());
        }
    }

    private static String logs(Path out) throws Exception {
        StringBuilder b = new StringBuilder();
        try (Stream<Path> files = Files.list(out.resolve("slurm"))) {
            for (Path f : files.filter(f -> f.getFileName().toString().endsWith(".out")).sorted().toList()) {
                b.append(Files.readString(f));
            }
        }
        return b.toString();
    }

    private static int count(String text, String part) {
        int n = 0;
        for (int k = text.indexOf(part); k >= 0; k = text.indexOf(part, k + 1)) {
            n++;
        }
        return n;
    }

    /** Runs a Slurm command against the test cluster; returns what it said. */
    private static String command(String... cmd) throws Exception {
        ProcessBuilder pb = new ProcessBuilder(cmd).redirectErrorStream(true);
        pb.environment().putAll(env);
        Process p = pb.start();
        String said = new String(p.getInputStream().readAllBytes());
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        return said;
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
        // The folder's name appears as written, and quoted for the shell in the command line.
        return text.replace(sweep.toString(), "DIR").replace(ShellQuote.quote(sweep.toString()), "DIR")
                .replaceAll("--out '" + Pattern.quote(sweep.toString().replace("'", "'\\''")) + "'", "--out DIR")
                .replaceAll("(?m)^# (started|wall time): .*$", "");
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
    private static void waitForJobs(String jobs, Path summary) throws Exception {
        long deadline = System.nanoTime() + 120_000_000_000L;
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
        throw new AssertionError("jobs " + jobs + " not done after 120 s: " + left);
    }

    private static int script(String name, Path cluster) throws Exception {
        Path script = Path.of(System.getProperty("foamfreeze.source"), "scripts", name);
        ProcessBuilder pb = new ProcessBuilder("bash", script.toString(), cluster.toString())
                .redirectOutput(cluster.resolve(name.replace("slurm-", "").replace(".sh", ".out")).toFile())
                .redirectError(cluster.resolve(name.replace("slurm-", "").replace(".sh", ".err")).toFile());
        NOT_FOR_DAEMONS.forEach(pb.environment()::remove);
        pb.environment().put("SLURM_UP_CONF", "MaxArraySize=5");
        Process p = pb.start();
        if (!p.waitFor(600, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new AssertionError(name + " did not finish within 600 s");
        }
        return p.exitValue();
    }
}
