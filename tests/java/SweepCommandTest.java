import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsFile;
import foamfreeze.sweep.CsvRows;
import foamfreeze.sweep.HeldLock;
import foamfreeze.sweep.PointHash;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** {@code foamfreeze sweep} through a real JVM running the jar. */
class SweepCommandTest {
    /** Four tiny points: two that run to their limit, one that blows up, one the library would refuse. */
    static final String FOUR = """
            numSpace = 40
            maxIter = 3000
            printFreq = 1000
            plotFreq = 500
            sweep.mode = zip
            sweep.foamHeight = 0.02, 0.03, 0.02, -0.02
            sweep.timeInterv = 0.05, 0.05, 5, 0.05     # 5 s is far beyond the stable step
            """;

    @TempDir
    Path dir;

    Jar.Result sweep(String... args) throws Exception {
        String[] all = new String[args.length + 1];
        all[0] = "sweep";
        System.arraycopy(args, 0, all, 1, args.length);
        return Jar.run(dir, null, all);
    }

    static List<List<String>> summary(Path out) throws Exception {
        return CsvRows.parse(Files.readString(out.resolve("summary.csv")));
    }

    static List<String> column(List<List<String>> rows, String name) {
        int c = rows.get(0).indexOf(name);
        List<String> v = new ArrayList<>();
        for (List<String> r : rows.subList(1, rows.size())) {
            v.add(r.get(c));
        }
        return v;
    }

    @Test
    void localSweepWritesEveryPointAndResumes() throws Exception {
        Files.writeString(dir.resolve("four.properties"), FOUR);
        Jar.Result r = sweep("four.properties", "--jobs", "3", "--force");
        assertEquals(1, r.status(), "a point that is not done makes the status 1\n" + r.err());
        assertTrue(r.out().contains("sweep of 4 points on 3 threads: 2 done, 1 unstable, 1 refused"), r.out());
        assertTrue(r.err().contains("point 2 (foamHeight = 0.02, timeInterv = 5): unstable: "), r.err());
        Path out = dir.resolve("four");

        List<List<String>> rows = summary(out);
        assertEquals(List.of("index", "foamHeight", "timeInterv", "status", "message", "end_reason", "iterations",
                "time_to_freeze_s", "meeting_depth_m", "front_top_m", "front_bottom_m", "pool_depth_m", "over_wet_depth_m",
                "liquid_start_m", "liquid_end_m", "num_space", "time_interv_s", "auto", "error_estimate", "converged_time_s", "fronts_error_m", "wall_time_s"), rows.get(0));
        assertEquals(List.of("0", "1", "2", "3"), column(rows, "index"));
        assertEquals(List.of("0.02", "0.03", "0.02", "-0.02"), column(rows, "foamHeight"));
        assertEquals(List.of("done", "done", "unstable", "refused"), column(rows, "status"));
        assertEquals(List.of("3001", "3001"), column(rows, "iterations").subList(0, 2));
        assertEquals(List.of("", "", "", ""), column(rows, "time_to_freeze_s"), "none froze within 3000 iterations");
        assertTrue(column(rows, "message").get(2).contains("iteration"), rows.get(3).toString());
        assertTrue(column(rows, "message").get(3).contains("\"foamHeight\" (m) is -0.02"), rows.get(4).toString());
        for (int i = 0; i < 2; i++) {
            assertTrue(Double.parseDouble(column(rows, "liquid_start_m").get(i)) > 0);
        }

        for (int i = 0; i < 4; i++) {
            Path point = out.resolve(String.format("point-%04d", i));
            String settings = Files.readString(point.resolve("settings.properties"));
            assertTrue(Files.readString(point.resolve("result.properties")).contains("hash = " + PointHash.of(settings) + "\n"));
            FoamSettings back = new FoamSettings();
            SettingsFile.load(back, point.resolve("settings.properties"));
            assertEquals(List.of("0.02", "0.03", "0.02", "-0.02").get(i), back.text("foamHeight"));
            assertEquals("report.txt", back.fileName);
            // Every file a run writes, through the run command's own code; nothing for a refused point.
            try (var files = Files.list(point)) {
                assertEquals(i < 3 ? List.of("report.fronts.csv", "report.png", "report.profiles.csv", "report.run.properties",
                        "report.txt", "result.properties", "settings.properties") : List.of("result.properties", "settings.properties"),
                        files.map(f -> f.getFileName().toString()).sorted().toList(), point.toString());
            }
        }
        assertFalse(Files.exists(out.resolve("summary.png")), "a plot only for a sweep of one setting");

        // Again: every point finished with these settings, so nothing runs.
        long mtime = Files.getLastModifiedTime(out.resolve("point-0001/report.txt")).toMillis();
        Jar.Result again = sweep("four.properties", "--jobs", "3", "--force");
        assertTrue(again.out().contains("(4 from an earlier sweep)"), again.out());
        assertEquals(mtime, Files.getLastModifiedTime(out.resolve("point-0001/report.txt")).toMillis());
        assertEquals(column(rows, "status"), column(summary(out), "status"));

        // One changed value: that point alone runs again.
        Files.writeString(dir.resolve("four.properties"), FOUR.replace("0.02, 0.03,", "0.02, 0.025,"));
        Jar.Result changed = sweep("four.properties");
        assertTrue(changed.out().contains("(3 from an earlier sweep)"), changed.out());
        assertEquals("0.025", column(summary(out), "foamHeight").get(1));
    }

    @Test
    void onePointAndCollectWriteWhatTheLocalSweepWrites() throws Exception {
        Files.writeString(dir.resolve("four.properties"), FOUR);
        sweep("four.properties", "--out", "local");
        for (int i = 0; i < 4; i++) {
            Jar.Result p = sweep("four.properties", "--out", "tasks", "--point", String.valueOf(i));
            assertEquals(i < 2 ? 0 : 1, p.status(), p.out() + p.err());
        }
        Jar.Result c = sweep("four.properties", "--out", "tasks", "--collect");
        assertTrue(c.out().contains("collected 4 of 4 points (2 done)"), c.out());
        SlurmSweepTest.assertSameSweep(dir.resolve("local"), dir.resolve("tasks"), 4);

        Jar.Result part = sweep("four.properties", "--out", "part", "--point", "1");
        assertEquals(0, part.status(), part.err());
        Jar.Result partial = sweep("four.properties", "--out", "part", "--collect");
        assertEquals(1, partial.status());
        assertTrue(partial.err().contains("no result for the settings of point(s) 0, 2, 3"), partial.err());
        assertEquals(List.of("1"), column(summary(dir.resolve("part")), "index"));
    }

    @Test
    void sweepOfOneSettingPlotsTimeToFreezing() throws Exception {
        Files.writeString(dir.resolve("h.properties"), "numSpace = auto\ntimeInterv = auto\nsweep.foamHeight = 0.01 : 0.02 : 0.005\n");
        Jar.Result r = sweep("h.properties");
        assertEquals(0, r.status(), r.err());
        List<List<String>> rows = summary(dir.resolve("h"));
        assertEquals(List.of("0.01", "0.015", "0.02"), column(rows, "foamHeight"));
        List<String> t = column(rows, "time_to_freeze_s");
        assertTrue(Double.parseDouble(t.get(0)) < Double.parseDouble(t.get(1)) && Double.parseDouble(t.get(1)) < Double.parseDouble(t.get(2)),
                "taller columns freeze later: " + t);
        assertTrue(Files.size(dir.resolve("h/summary.png")) > 1000);
        // A frozen column: its fronts are where they met, and the grid and step "auto" chose are in the table.
        for (int i = 0; i < 3; i++) {
            String met = column(rows, "meeting_depth_m").get(i);
            assertTrue(Double.parseDouble(met) > 0, rows.get(i + 1).toString());
            assertEquals(List.of(met, met), List.of(column(rows, "front_top_m").get(i), column(rows, "front_bottom_m").get(i)));
            assertEquals("frozen", column(rows, "end_reason").get(i), rows.get(i + 1).toString());
            assertTrue(Integer.parseInt(column(rows, "num_space").get(i)) > 1 && Double.parseDouble(column(rows, "time_interv_s").get(i)) > 0);
        }
        // "auto" chose a grid and step for each point, and its settings file holds them.
        FoamSettings p = new FoamSettings();
        SettingsFile.load(p, dir.resolve("h/point-0002/settings.properties"));
        assertTrue(p.autoKeys().isEmpty() && p.numSpace > 1 && p.timeInterv > 0);
    }

    /**
     * A point with "auto" goes the runner's way: the same grid and step, refined for accuracy, and
     * the same lines in the summary's auto column and in its run record as the runner prints.
     */
    @Test
    void aPointWithAutoGetsTheRunnersChoice() throws Exception {
        String column = "numSpace = auto\ntimeInterv = auto\naccuracy = 0.002\n";
        Files.writeString(dir.resolve("a.properties"), column + "sweep.foamHeight = 0.02\n");
        Jar.Result r = sweep("a.properties");
        assertEquals(0, r.status(), r.err());
        List<List<String>> rows = summary(dir.resolve("a"));
        String pointRecord = Files.readString(dir.resolve("a/point-0000/report.run.properties"));

        Files.writeString(dir.resolve("c.properties"), column + "foamHeight = 0.02\n");
        Jar.Result run = Jar.run(dir, null, "run", "--settings", "c.properties", "--report", "c.txt");
        assertEquals(0, run.status(), run.err());
        List<String> printed = run.err().lines().filter(l -> l.contains(" = auto: "))
                .map(l -> l.replaceFirst("^foamfreeze: ", "")).toList();
        assertEquals(2, printed.size(), run.err());
        assertTrue(printed.get(0).startsWith("numSpace = auto: 120 (") && printed.get(0).contains("60 was 0.25 %"), printed.get(0));
        assertEquals(List.of(String.join("; ", printed)), column(rows, "auto"));
        assertEquals(List.of("120"), column(rows, "num_space"));
        assertEquals(List.of("0.01"), column(rows, "time_interv_s"));
        for (String line : printed) {
            assertTrue(pointRecord.contains("\n# chosen: " + line + "\n"), pointRecord);
            assertTrue(Files.readString(dir.resolve("c.run.properties")).contains("\n# chosen: " + line + "\n"));
        }
    }

    @Test
    void stopKeepsWhatFinished() throws Exception {
        Files.writeString(dir.resolve("stop.properties"), """
                printFreq = 5000
                sweep.mode = zip
                sweep.foamHeight = 0.02, 0.1, 0.02
                sweep.maxIter = 100, 0, 100
                sweep.numSpace = 40, 300, 40
                sweep.timeInterv = 0.05, 0.01, 0.05
                """);
        Process p = Jar.start(dir, List.of("sweep", "stop.properties", "--jobs", "1"), null);
        Path running = dir.resolve("stop/point-0001/report.txt");
        // The report grows under a temporary name until the run ends.
        RunnerTest.awaitTemporary(running.getParent(), "report.txt", 2000);
        p.destroy(); // SIGTERM runs the same hook as Ctrl-C
        assertTrue(p.waitFor(60, TimeUnit.SECONDS));
        String out = Files.readString(dir.resolve("out.txt"));
        assertEquals(143, p.exitValue(), out + Files.readString(dir.resolve("err.txt")));
        assertTrue(out.contains("1 done, 1 stopped, 1 not started"), out);
        String err = Files.readString(dir.resolve("err.txt"));
        String help = sweep("--help").out();
        for (String status : List.of("  0    every point done", "  1    some point not done", "  2    invalid sweep file",
                "  130  stopped by Ctrl-C, 143 by SIGTERM")) {
            assertTrue(help.contains(status), help);
        }
        assertTrue(err.contains("sweep: 2 of 3 points ended (1 done, 1 stopped), 0 running, stopping: no more points start"), err);
        List<List<String>> rows = summary(dir.resolve("stop"));
        assertEquals(List.of("done", "stopped"), column(rows, "status"));
        assertTrue(RunnerTest.lastSnapshot(Files.readString(running)) > 0, "the stopped report ends with its snapshot");
        assertFalse(Files.exists(dir.resolve("stop/point-0002")));
    }

    static final String TINY = "numSpace = 20\nmaxIter = 100\nprintFreq = 100\nplotFreq = 100\n";

    /** Only the points' own files are touched: never through a link, never a file of the user's. */
    @Test
    void folderIsNeverClearedThroughALinkOrBeyondThePointsFiles() throws Exception {
        Files.writeString(dir.resolve("t.properties"), TINY + "sweep.foamHeight = 0.02, 0.03, 0.04\n");
        assertEquals(0, sweep("t.properties").status());
        Path out = dir.resolve("t");
        Path elsewhere = Files.createDirectories(dir.resolve("elsewhere"));
        Files.writeString(elsewhere.resolve("precious.txt"), "keep me");
        Files.writeString(elsewhere.resolve("report.txt"), "keep me too");
        deleteTree(out.resolve("point-0000"));
        Files.createSymbolicLink(out.resolve("point-0000"), elsewhere);
        Files.writeString(out.resolve("point-0001/notes.txt"), "mine");
        Files.delete(out.resolve("point-0002/report.png"));
        Files.createDirectory(out.resolve("point-0002/report.png"));
        // Another value for point 1, so it runs again in its folder.
        Files.writeString(dir.resolve("t.properties"), TINY + "sweep.foamHeight = 0.02, 0.035, 0.045\n");
        Jar.Result r = sweep("t.properties");
        assertEquals(1, r.status(), r.err());
        assertTrue(r.err().contains("point-0000 is a symbolic link (to " + elsewhere + "); a sweep writes only into "
                + "folders of its own"), r.err());
        assertEquals(List.of("precious.txt", "report.txt"), names(elsewhere));
        assertEquals("keep me too", Files.readString(elsewhere.resolve("report.txt")));
        assertEquals("mine", Files.readString(out.resolve("point-0001/notes.txt")));
        assertTrue(r.err().contains("point 2 (foamHeight = 0.045): failed: " + out.resolve("point-0002/report.png")
                + " is a folder where the point writes a file; remove it"), r.err());
        assertEquals("0.035", column(summary(out), "foamHeight").get(1));
    }

    /** A sweep holds its folder, a point its own folder; results of another sweep file are kept unless --replace. */
    @Test
    void locksAndOwnersKeepSweepsApart() throws Exception {
        Path sub = Files.createDirectories(dir.resolve("sub"));
        Files.writeString(sub.resolve("f.properties"), TINY + "sweep.tempTop = 250, 260\n");
        Files.writeString(sub.resolve("g.properties"), TINY + "sweep.tempTop = 255\n");
        // The default folder is beside the sweep file, whatever the current folder.
        assertEquals(0, sweep("sub/f.properties").status());
        Path out = sub.resolve("f");
        assertTrue(Files.isRegularFile(out.resolve("point-0001/result.properties")));

        Jar.Result foreign = sweep("sub/g.properties", "--out", out.toString());
        assertEquals(2, foreign.status());
        assertTrue(foreign.err().contains(out + " holds the results of the sweep " + sub.resolve("f.properties")
                + "; choose another --out, or add --replace"), foreign.err());
        assertEquals("250", column(summary(out), "tempTop").get(0), "nothing was touched");

        try (HeldLock held = HeldLock.tryTake(out.resolve(".sweep.lock"), "the test's own sweep")) {
            Jar.Result second = sweep("sub/f.properties");
            assertEquals(2, second.status());
            assertTrue(second.err().contains("another sweep is working in " + out + ": the test's own sweep"), second.err());
        }
        Files.writeString(sub.resolve("f.properties"), TINY + "sweep.tempTop = 251, 261\n");
        try (HeldLock held = HeldLock.tryTake(out.resolve("point-0001/.point.lock"), "a task of the test")) {
            Jar.Result r = sweep("sub/f.properties");
            assertEquals(1, r.status(), r.err());
            assertTrue(r.err().contains("point 1 is running elsewhere (held by a task of the test); left alone"), r.err());
            assertTrue(r.out().contains("1 done, 1 running elsewhere"), r.out());
            Jar.Result status = sweep("sub/f", "--status");
            assertEquals(0, status.status(), status.err());
            assertTrue(status.out().contains("  done           1: 0\n  running        1: 1\n"), status.out());
            assertEquals("260", Files.readString(out.resolve("point-0001/result.properties")).replaceAll("(?s).*varied.tempTop = (\\S+).*", "$1"));
        }
        Jar.Result replaced = sweep("sub/g.properties", "--out", out.toString(), "--replace");
        assertEquals(0, replaced.status(), replaced.err());
        assertEquals(List.of("255"), column(summary(out), "tempTop"));
    }

    /** A value inserted into a list: the finished points are found by their settings, not their index. */
    @Test
    void finishedPointsAreFoundByTheirSettings() throws Exception {
        Files.writeString(dir.resolve("i.properties"), TINY + "sweep.foamHeight = 0.02, 0.03, 0.05\nsweep.scheme = explicit, implicit\n");
        assertEquals(0, sweep("i.properties").status());
        Files.writeString(dir.resolve("i.properties"), TINY + "sweep.foamHeight = 0.02, 0.025, 0.03, 0.05\nsweep.scheme = explicit, implicit\n");
        Jar.Result r = sweep("i.properties");
        assertEquals(0, r.status(), r.err());
        assertTrue(r.out().contains("8 points on") && r.out().contains("(6 from an earlier sweep)"), r.out());
        assertTrue(r.err().contains("point-0002 -> point-0004"), r.err());
        List<List<String>> rows = summary(dir.resolve("i"));
        assertEquals(List.of("0.02", "0.02", "0.025", "0.025", "0.03", "0.03", "0.05", "0.05"), column(rows, "foamHeight"));
        assertEquals(List.of("explicit", "implicit"), column(rows, "scheme").subList(0, 2));
        assertTrue(Files.size(dir.resolve("i/summary.png")) > 1000, "two settings: a line per scheme");
        for (int i = 0; i < 8; i++) {
            String settings = Files.readString(dir.resolve(String.format("i/point-%04d/settings.properties", i)));
            assertTrue(settings.contains("foamHeight = " + column(rows, "foamHeight").get(i) + "\n"), settings);
        }
    }

    /** How each point ended, as the engine says: an iteration limit and a time limit are told apart. */
    @Test
    void summaryTellsHowEachPointEnded() throws Exception {
        Files.writeString(dir.resolve("l.properties"), "numSpace = 20\nprintFreq = 100\nplotFreq = 100\nsweep.mode = zip\n"
                + "sweep.maxIter = 100, 0\nsweep.maxTime = 0, 2\n");
        assertEquals(0, sweep("l.properties", "--keep", "summary").status());
        List<List<String>> rows = summary(dir.resolve("l"));
        assertEquals(List.of("iteration limit reached after 101 iterations", "time limit reached after 40 iterations"),
                column(rows, "message"));
        assertEquals(List.of("iteration limit", "time limit"), column(rows, "end_reason"));
        assertEquals(List.of("0.0", "0.0"), column(rows, "over_wet_depth_m"));
        assertEquals(List.of("", ""), column(rows, "pool_depth_m"));
        // --keep summary: each folder holds its settings and its result only.
        assertEquals(List.of("result.properties", "settings.properties"), names(dir.resolve("l/point-0001")));
    }

    /** Points start only while the heap holds them all; threads beyond the cores need --force. */
    @Test
    void poolWaitsForMemoryAndCapsThreadsAtTheCores() throws Exception {
        // Four points of 120 000 intervals: together more than a 128 MB heap holds, one at a time less.
        Files.writeString(dir.resolve("big.properties"), "maxIter = 1\ntimeInterv = 1e-8\nprintFreq = 1\nplotFreq = 1\n"
                + "sweep.numSpace = 120000, 120001, 120002, 120003\n");
        Jar.Result r = Jar.run(dir, java.util.Map.of("JAVA_TOOL_OPTIONS", "-Xmx128m"), "sweep", "big.properties", "--jobs", "4", "--force",
                "--keep", "summary");
        assertEquals(0, r.status(), r.err());
        assertTrue(r.out().contains("sweep of 4 points on 4 threads: 4 done"), r.out());
        assertFalse(r.err().contains("OutOfMemoryError"), r.err());

        Files.writeString(dir.resolve("t.properties"), TINY + "sweep.tempTop = 250, 260\n");
        int cores = Runtime.getRuntime().availableProcessors();
        Jar.Result many = sweep("t.properties", "--jobs", "100000");
        assertEquals(0, many.status(), many.err());
        assertTrue(many.err().contains("note: --jobs 100000 is more than the " + cores + " cores; using " + cores
                + " (add --force to run 100000 at once)"), many.err());
        Jar.Result forced = sweep("t.properties", "--out", "forced", "--jobs", "100000", "--force");
        assertFalse(forced.err().contains("note: --jobs"), forced.err());
    }

    static List<String> names(Path d) throws Exception {
        try (var files = Files.list(d)) {
            return files.map(f -> f.getFileName().toString()).sorted().toList();
        }
    }

    static void deleteTree(Path p) throws Exception {
        try (var files = Files.walk(p)) {
            for (Path f : files.sorted(java.util.Comparator.reverseOrder()).toList()) {
                Files.delete(f);
            }
        }
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "missing.properties                          | missing.properties: no such sweep file",
        "bad.properties                              | bad.properties:2: \"sweep.tempTop\": empty value",
        "good.properties --jobs 0                    | --jobs: \"0\" is not a whole number >= 1",
        "good.properties --slurm-opts --time=1:00    | --slurm-opts goes with --slurm",
        "good.properties --point 2                   | --point: 2 is not a point of this sweep; it has points 0 to 1",
        "good.properties --slurm --slurm-opts -o,x   | --slurm-opts: the sweep sets -o (--output) itself",
        "good.properties --frobnicate                | unknown argument \"--frobnicate\"",
        "--jobs 2                                    | sweep needs a sweep file",
        "good.properties --slurm --out o/back\\slash  | --out: a sweep folder for Slurm must not contain a backslash",
        "good.properties --out=                      | --out: an empty folder name",
        "good.properties --jobs +3                   | --jobs: \"+3\" is not a whole number >= 1 (digits 0-9 only)",
        "good.properties --point \u0663               | --point: \"\u0663\" is not a whole number >= 0",
        "/                                           | /: is a folder, not a sweep file",
        "good.properties --out good.properties/x     | good.properties/x: DIR/good.properties is a file, not a folder",
        "good.properties --out dangling/x            | dangling/x: DIR/dangling is a symbolic link to DIR/nowhere, which does not exist",
        "range.properties                            | range.properties:1: \"sweep.tempTop\": the start",
        "tiny.properties                             | tiny.properties:1: \"sweep.tempTop\": the step",
    })
    void invalidInputExitsWithTwoAndWritesNothing(String args, String message) throws Exception {
        Files.writeString(dir.resolve("bad.properties"), "numSpace = 40\nsweep.tempTop = 250,\n");
        Files.writeString(dir.resolve("good.properties"), "sweep.tempTop = 250, 260\n");
        Files.writeString(dir.resolve("range.properties"), "sweep.tempTop = 1e999999999 : 1e999999999 : 1\n");
        Files.createSymbolicLink(dir.resolve("dangling"), dir.resolve("nowhere"));
        Files.writeString(dir.resolve("tiny.properties"), "sweep.tempTop = 250 : 260 : 1e-2147483647\n");
        Jar.Result r = sweep(args.split(" "));
        assertEquals(2, r.status(), r.err());
        assertTrue(r.err().replace(dir.toString(), "DIR").contains(message), r.err());
        assertEquals(1, r.err().lines().count(), "one line, no trace: " + r.err());
        try (var files = Files.list(dir)) {
            assertEquals(List.of("bad.properties", "dangling", "err.txt", "good.properties", "out.txt", "range.properties",
                    "tiny.properties"),
                    files.map(f -> f.getFileName().toString()).sorted().toList());
        }
    }
}
