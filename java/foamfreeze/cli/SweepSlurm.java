package foamfreeze.cli;

import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.HeldLock;
import foamfreeze.sweep.PointFolder;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.ResultFile;
import foamfreeze.sweep.SbatchScript;
import foamfreeze.sweep.SlurmJobs;
import foamfreeze.sweep.SlurmSubmit;
import foamfreeze.sweep.SummaryFile;
import foamfreeze.sweep.Sweep;
import foamfreeze.sweep.SweepFolder;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.management.ManagementFactory;
import java.net.URISyntaxException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;

/**
 * {@code sweep FILE --slurm}: the points that have no finished result and that no task holds or
 * Slurm still queues, as array jobs of at most the cluster's MaxArraySize indices, K points per
 * task, and a collect job that starts when all of them have ended. Points found running are
 * named and left alone, so a sweep can be submitted again at any time.
 */
final class SweepSlurm {
    private final PrintStream out;
    private final PrintStream err;
    private final Sweep sweep;
    private final SweepArguments a;

    SweepSlurm(PrintStream out, PrintStream err, Sweep sweep, SweepArguments a) {
        this.out = out;
        this.err = err;
        this.sweep = sweep;
        this.a = a;
    }

    int submit(String me) throws IOException {
        String name = a.file.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        // Paths no script can hold are refused before anything is created.
        SbatchScript scripts = new SbatchScript(javaCommand(), a.file, a.out, "foamfreeze-" + name, a.slurmOptions);
        try (SweepFolder folder = SweepFolder.open(a.out, a.file, a.replace, me)) {
            SweepCommand.relocate(err, sweep, folder.dir());
            Map<Integer, String> queued = SlurmJobs.queued(SlurmJobs.read(a.out), sweep.size());
            List<Integer> done = new ArrayList<>();
            List<String> running = new ArrayList<>();
            TreeSet<Integer> tasks = new TreeSet<>();
            for (int i = 0; i < sweep.size(); i++) {
                PointFolder f = PointFolder.of(a.out, i, sweep.size());
                PointResult r = ResultFile.read(f.result());
                if (r != null && r.status().finished && r.hash().equals(PreparedPoint.of(sweep.point(i)).hash())) {
                    done.add(i);
                } else if (Files.isDirectory(f.dir()) && HeldLock.held(f.lock())) {
                    running.add(i + " (held by " + HeldLock.holder(f.lock()) + ")");
                } else if (queued.containsKey(i)) {
                    running.add(i + " (queued as " + queued.get(i) + ")");
                } else {
                    tasks.add(i / a.perTask);
                }
            }
            if (!running.isEmpty()) {
                err.println("foamfreeze: running or queued, left alone: point(s) " + SweepCommand.shortList(running));
            }
            if (tasks.isEmpty()) {
                out.printf(Locale.ROOT, "foamfreeze: nothing to submit: %d of %d points finished, %d running or queued%n",
                        done.size(), sweep.size(), running.size());
                out.flush();
                return ExitStatus.OK;
            }
            int max = a.dryRun ? SlurmConfig.DEFAULT_MAX_ARRAY_SIZE : SlurmConfig.maxArraySize();
            // Array j holds the tasks j x max to j x max + max - 1, as indices 0 to max - 1.
            Map<Integer, List<Integer>> arrays = new TreeMap<>();
            for (int t : tasks) {
                arrays.computeIfAbsent(t / max, k -> new ArrayList<>()).add(t % max);
            }
            int parallel = a.jobs > 0 ? a.jobs : tasks.size();
            Path logs = a.out.resolve(SbatchScript.LOGS);
            Files.createDirectories(logs);
            List<Path> files = new ArrayList<>();
            List<SlurmJobs.Array> planned = new ArrayList<>();
            int n = 0;
            for (Map.Entry<Integer, List<Integer>> e : arrays.entrySet()) {
                String indices = SbatchScript.ranges(e.getValue());
                Path file = a.out.resolve(SbatchScript.arrayName(n++));
                foamfreeze.results.AtomicFile.writeString(file, scripts.array(indices, parallel, e.getKey() * max,
                        a.perTask));
                files.add(file);
                planned.add(new SlurmJobs.Array("", e.getKey() * max, a.perTask, indices));
            }
            Path collect = a.out.resolve(SbatchScript.COLLECT);
            foamfreeze.results.AtomicFile.writeString(collect, scripts.collect());
            if (a.dryRun) {
                for (Path f : files) {
                    out.print("# " + f + "\n" + Files.readString(f) + "\n");
                }
                out.print("# " + collect + "\n" + Files.readString(collect));
                out.flush();
                return ExitStatus.OK;
            }
            List<String> jobs = new ArrayList<>();
            List<SlurmJobs.Array> submitted = new ArrayList<>();
            for (int k = 0; k < files.size(); k++) {
                String job = SlurmSubmit.submit(files.get(k), List.of());
                jobs.add(job);
                SlurmJobs.Array p = planned.get(k);
                submitted.add(new SlurmJobs.Array(job, p.offset(), p.perTask(), p.indices()));
                SlurmJobs.add(a.out, List.of(submitted.get(k)));
            }
            String collector = SlurmSubmit.submit(collect, jobs);
            int points = 0;
            for (int t : tasks) {
                points += Math.min(sweep.size(), (t + 1) * a.perTask) - t * a.perTask;
            }
            out.printf(Locale.ROOT, "foamfreeze: submitted %s %s (%s of up to %s for %s, %s) and collect job %s%n",
                    jobs.size() == 1 ? "array job" : "array jobs", String.join(", ", jobs), plural(tasks.size(), "task"),
                    plural(a.perTask, "point"), plural(points, "point"), indicesText(submitted), collector);
            out.println("  points:         " + a.out + "/point-*");
            out.println("  summary:        " + a.out.resolve(SummaryFile.NAME) + " (when job " + collector + " has run)");
            out.flush();
            return ExitStatus.OK;
        }
    }

    private static String plural(int n, String word) {
        return n + " " + word + (n == 1 ? "" : "s");
    }

    private static String indicesText(List<SlurmJobs.Array> arrays) {
        List<String> s = new ArrayList<>();
        for (SlurmJobs.Array x : arrays) {
            s.add("--array=" + x.indices() + (x.offset() > 0 ? " from task " + x.offset() : ""));
        }
        return String.join("; ", s);
    }

    /** The Java program running this jar, as a node of the same cluster starts it. */
    private static List<String> javaCommand() {
        List<String> cmd = new ArrayList<>();
        cmd.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        String library = System.getProperty("foamfreeze.library");
        if (library != null) {
            cmd.add("-Dfoamfreeze.library=" + Path.of(library).toAbsolutePath());
        }
        // The compiler choice the launcher made for this JVM holds for the tasks too.
        for (String option : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            if (option.startsWith("-XX:TieredStopAtLevel=")) {
                cmd.add(option);
            }
        }
        cmd.add("-jar");
        try {
            Path jar = Path.of(SweepCommand.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            if (!Files.isRegularFile(jar)) {
                throw new SettingsException("--slurm", null, "the tasks need foamfreeze.jar, but this runs from " + jar);
            }
            cmd.add(jar.toAbsolutePath().toString());
        } catch (URISyntaxException e) {
            throw new SettingsException("--slurm", null, "cannot find foamfreeze.jar: " + e.getMessage());
        }
        return cmd;
    }
}
