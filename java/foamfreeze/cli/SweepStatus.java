package foamfreeze.cli;

import foamfreeze.settings.SettingsException;
import foamfreeze.sweep.HeldLock;
import foamfreeze.sweep.PointFolder;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.ResultFile;
import foamfreeze.sweep.SbatchScript;
import foamfreeze.sweep.SlurmJobs;
import foamfreeze.sweep.Sweep;
import foamfreeze.sweep.SweepFile;
import foamfreeze.sweep.SweepFolder;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * {@code sweep DIR --status}: every point of the sweep in a folder by what it is now: finished
 * (done, unstable, refused), running (a process holds it), stopped or failed, queued on Slurm
 * (with the task's job id) or not run yet; reads only, so it is safe at any time.
 */
final class SweepStatus {
    private SweepStatus() {
    }

    static int print(PrintStream out, Path file, Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            throw new SettingsException("--status", null, "no sweep folder " + dir);
        }
        if (file == null) {
            String owner = SweepFolder.owner(dir);
            if (owner == null) {
                throw new SettingsException("--status", null, dir + " is not a sweep folder (it has no "
                        + SweepFolder.RECORD + "); give the sweep file too: sweep FILE --out DIR --status");
            }
            file = Path.of(owner);
        }
        Sweep sweep = SweepFile.read(file);
        List<SlurmJobs.Array> arrays = SlurmJobs.read(dir);
        Map<Integer, String> queued = SlurmJobs.queued(arrays, sweep.size());
        Map<String, List<String>> by = new LinkedHashMap<>();
        for (String w : List.of("done", "unstable", "refused", "running", "queued", "stopped", "failed", "not run")) {
            by.put(w, new ArrayList<>());
        }
        for (int i = 0; i < sweep.size(); i++) {
            PointFolder f = PointFolder.of(dir, i, sweep.size());
            PointResult r = ResultFile.read(f.result());
            boolean current = r != null && r.hash().equals(PreparedPoint.of(sweep.point(i)).hash());
            if (Files.isDirectory(f.dir()) && HeldLock.held(f.lock())) {
                by.get("running").add(i + (queued.containsKey(i) ? " (job " + queued.get(i) + ")" : ""));
            } else if (queued.containsKey(i)) {
                by.get("queued").add(i + " (job " + queued.get(i) + ")");
            } else if (current) {
                by.get(r.status().text()).add(String.valueOf(i));
            } else {
                by.get("not run").add(String.valueOf(i));
            }
        }
        out.printf(Locale.ROOT, "foamfreeze: sweep %s in %s: %d points%n", file, dir, sweep.size());
        for (Map.Entry<String, List<String>> e : by.entrySet()) {
            List<String> points = e.getValue();
            if (points.isEmpty()) {
                continue;
            }
            boolean plain = points.stream().allMatch(x -> x.matches("[0-9]+"));
            String list = plain ? SbatchScript.ranges(points.stream().map(Integer::valueOf).toList())
                    : SweepCommand.shortList(points);
            out.printf(Locale.ROOT, "  %-10s %5d: %s%n", e.getKey(), points.size(), list);
        }
        if (!arrays.isEmpty()) {
            List<String> jobs = new ArrayList<>();
            for (SlurmJobs.Array x : arrays) {
                jobs.add(x.job());
            }
            out.println("  Slurm jobs:       " + String.join(", ", jobs) + " (logs in " + dir.resolve(SbatchScript.LOGS) + ")");
        }
        out.flush();
        return ExitStatus.OK;
    }
}
