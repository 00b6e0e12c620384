package foamfreeze.cli;

import foamfreeze.results.AtomicFile;
import foamfreeze.engine.Snapshot;
import foamfreeze.results.RunFiles;
import foamfreeze.results.RunRecord;
import foamfreeze.settings.FoamSettings;
import foamfreeze.sweep.PointFolder;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.ResultFile;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * One point of a sweep in its folder: the settings file, then the run through the runner's own
 * execution (report, plots and whatever else a run writes), then the result file, last. A point
 * whose folder already holds a finished result of the same settings is not run again. Local
 * sweeps and Slurm tasks both run points through this class, so they write the same files.
 */
final class PointRun {
    private static final PrintStream NOWHERE = new PrintStream(OutputStream.nullOutputStream());

    private final PreparedPoint point;
    private final PointFolder folder;
    private final String commandLine;
    private volatile RunExecution execution;
    private volatile boolean stopRequested;
    private volatile long startNanos;

    /** Point {@code index} of the sweep in {@code file}, in its folder under {@code out}. */
    PointRun(PreparedPoint point, Path file, Path out, int size) {
        int index = point.point().index();
        this.point = point;
        this.folder = PointFolder.of(out, index, size);
        // The command that runs this point alone, the same wherever the point runs.
        this.commandLine = RunRecord.commandLine("sweep", new String[] {file.toString(), "--point",
            String.valueOf(index), "--out", out.toString()});
    }

    /** The finished result the folder already holds for these settings, or null. */
    PointResult previous() throws IOException {
        PointResult r = ResultFile.read(folder.result());
        return r != null && r.status().finished && r.hash().equals(point.hash()) ? r : null;
    }

    /**
     * How far the running point has come, from 0 to 1, and the seconds it has run: a column's
     * fronts move as the square root of time, so the frozen share squared is the share of the
     * time to full freezing; with an iteration limit, the share of it done, if that is more.
     */
    double[] progress() {
        RunExecution e = execution;
        Snapshot s = e == null ? null : e.progress().latest();
        if (s == null) {
            return new double[] {0, 0};
        }
        double share = s.frozenShare() * s.frozenShare();
        long limit = point.settings().maxIter;
        if (limit > 0) {
            share = Math.max(share, s.iteration / (limit + 1.0));
        }
        return new double[] {Math.min(1, share), (System.nanoTime() - startNanos) / 1e9};
    }

    /** Ends the run after its current iteration; the point counts as stopped. */
    void stop() {
        stopRequested = true;
        RunExecution e = execution;
        if (e != null) {
            e.stop();
        }
    }

    /** Runs the point and writes its folder. */
    PointResult run() throws IOException {
        Files.createDirectories(folder.dir());
        clear(folder.dir());
        writeAtomically(folder.settings(), point.text());
        PointResult result;
        if (point.refusal() != null) {
            result = PointResult.refused(point.point(), point.hash(), point.refusal());
        } else {
            FoamSettings s = point.settings().copy();
            s.fileName = folder.report().toString();
            RunRequest request = new RunRequest(s, RunFiles.of(folder.report(), null), commandLine, point.choices());
            RunExecution run = new RunExecution(request, NOWHERE, false);
            startNanos = System.nanoTime();
            execution = run;
            if (stopRequested) {
                run.stop();
            }
            result = result(run.execute(), s);
        }
        ResultFile.write(folder.result(), result);
        return result;
    }

    private PointResult result(RunExecution.Outcome o, FoamSettings s) {
        Snapshot end = o.end();
        boolean frozen = end.end == foamfreeze.engine.RunEnd.FROZEN;
        PointStatus status;
        if (o.refused()) {
            status = PointStatus.REFUSED;
        } else if (o.unstable()) {
            status = PointStatus.UNSTABLE;
        } else if (o.status() != ExitStatus.OK) {
            status = PointStatus.FAILED;
        } else if (end.end == foamfreeze.engine.RunEnd.STOPPED) {
            status = PointStatus.STOPPED;
        } else {
            status = PointStatus.DONE;
        }
        String message = o.message() != null ? o.message().replaceFirst("^the run (failed|was refused): ", "")
                : end.end.words(end.iteration, s);
        if (o.refused()) {
            return PointResult.refused(point.point(), point.hash(), message);
        }
        // The fronts of a run that blew up are not to be trusted: no time to full freezing for it.
        double timeToFreeze = status == PointStatus.DONE && frozen ? end.frozenTime() : Double.NaN;
        return new PointResult(point.point().index(), point.point().varied(), point.hash(), status, message,
                end.iteration, timeToFreeze, end.frontTop, end.frontBottom, end.totalLiquid(end.liquidStart),
                end.totalLiquid(end.liquidNow), o.wallSeconds());
    }

    /** An earlier run of other settings may have left files that this one would not replace. */
    private static void clear(Path dir) throws IOException {
        try (DirectoryStream<Path> files = Files.newDirectoryStream(dir)) {
            for (Path f : files) {
                if (Files.isRegularFile(f)) {
                    Files.delete(f);
                }
            }
        }
    }

    private static void writeAtomically(Path file, String text) throws IOException {
        AtomicFile.writeString(file, text);
    }
}
