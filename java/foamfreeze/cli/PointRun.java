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
import foamfreeze.sweep.HeldLock;
import foamfreeze.sweep.KeepMode;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * One point of a sweep in its folder: the settings file, then the run through the runner's own
 * execution (report, plots and whatever else a run writes), then the result file, last. A point
 * whose folder already holds a finished result of the same settings is not run again. Local
 * sweeps and Slurm tasks both run points through this class, so they write the same files. A
 * process runs a point only while it holds the point's lock ({@link #claim}); a point that
 * another holds is left alone.
 */
final class PointRun implements AutoCloseable {

    private final PreparedPoint point;
    private final PointFolder folder;
    private final String commandLine;
    private volatile RunExecution execution;
    private volatile boolean stopRequested;
    private volatile long startNanos;
    private HeldLock lock;
    /** The folder was made by {@link #claim}: nothing of an earlier run to clear. */
    private boolean fresh;

    /** Point {@code index} of the sweep in {@code file}, in its folder under {@code out}. */
    PointRun(PreparedPoint point, Path file, Path out, int size) {
        int index = point.point().index();
        this.point = point;
        this.folder = PointFolder.of(out, index, size);
        // The command that runs this point alone, the same wherever the point runs.
        this.commandLine = RunRecord.commandLine("sweep", new String[] {file.toString(), "--point",
            String.valueOf(index), "--out", out.toString()});
    }

    public PointFolder folder() {
        return folder;
    }

    /**
     * Takes the point's lock, creating its folder; false when another process (or thread) holds
     * it, that is, runs the point now.
     *
     * @throws IOException when the folder cannot be made, or is a link or a file
     */
    boolean claim() throws IOException {
        fresh = folder.create();
        lock = HeldLock.tryTake(folder.lock(), HeldLock.me(commandLine));
        return lock != null;
    }

    /** Who runs the point, when {@link #claim} found it held. */
    String holder() {
        return HeldLock.holder(folder.lock());
    }

    @Override
    public void close() {
        if (lock != null) {
            lock.close();
            lock = null;
        }
    }

    /** The finished result the folder already holds for these settings, or null. */
    PointResult previous() throws IOException {
        PointResult r = ResultFile.read(folder.result());
        return r != null && r.status().finished && r.hash().equals(point.hash()) ? r.at(point.point().index()) : null;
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

    /** The point's settings, "auto" resolved. */
    FoamSettings settings() {
        return point.settings();
    }

    /** Runs the point and writes its folder, keeping every output; the caller has {@link #claim claimed} it. */
    PointResult run() throws IOException {
        return run(KeepMode.ALL);
    }

    /** Runs the point and writes its folder, keeping the outputs {@code keep} says; the caller has claimed it. */
    PointResult run(KeepMode keep) throws IOException {
        if (lock == null) {
            throw new IllegalStateException("point " + point.point().index() + " runs only once claimed");
        }
        if (!fresh) {
            folder.clear();
        }
        AtomicFile.writeString(folder.settings(), point.text());
        PointResult result;
        if (point.refusal() != null) {
            result = PointResult.refused(point.point(), point.hash(), point.refusal());
        } else {
            FoamSettings s = point.settings().copy();
            s.fileName = folder.report().toString();
            RunRequest request = new RunRequest(s, RunFiles.of(folder.report(), null), commandLine, point.choices());
            // A stream of its own: a PrintStream locks on every write, and the pool's runs share nothing.
            RunExecution run = new RunExecution(request, new PrintStream(OutputStream.nullOutputStream()), false);
            if (keep != KeepMode.ALL) {
                run.withoutPlot();
            }
            startNanos = System.nanoTime();
            execution = run;
            if (stopRequested) {
                run.stop();
            }
            result = result(run.execute(), s);
        }
        drop(keep);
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
        boolean met = end.fronts.met();
        double timeToFreeze = status == PointStatus.DONE && frozen ? end.frozenTime() : Double.NaN;
        // A frozen column's fronts are where they met.
        double top = met ? end.fronts.metDepth : end.frontTop;
        double bottom = met ? end.fronts.metDepth : end.frontBottom;
        PointResult.Detail detail = new PointResult.Detail(
                end.end.name().toLowerCase(java.util.Locale.ROOT).replace('_', ' '),
                met ? end.fronts.metDepth : Double.NaN, end.pool ? end.poolDepth : Double.NaN,
                Double.isNaN(end.wetSince) ? 0 : end.wetLayerMax, s.numSpace, s.timeInterv,
                o.estimate() != null && o.estimate().made() ? o.estimate().error() : Double.NaN,
                o.estimate() != null && o.estimate().made() ? o.estimate().converged() : Double.NaN,
                o.estimate() != null && o.estimate().made() ? o.estimate().frontsError() : Double.NaN,
                String.join("; ", point.choices()));
        return new PointResult(point.point().index(), point.point().varied(), point.hash(), status, message,
                end.iteration, timeToFreeze, top, bottom, end.totalLiquid(end.liquidStart),
                end.totalLiquid(end.liquidNow), o.wallSeconds(), detail);
    }

    /** Removes the outputs the sweep does not keep, before the result says the point is finished. */
    private void drop(KeepMode keep) throws IOException {
        if (keep == KeepMode.ALL) {
            return;
        }
        RunFiles run = RunFiles.of(folder.report(), null);
        List<Path> gone = new ArrayList<>(List.of(run.report(), run.profiles(), run.plot()));
        if (keep == KeepMode.SUMMARY) {
            gone.add(run.fronts());
            gone.add(run.record());
        }
        for (Path f : gone) {
            Files.deleteIfExists(f);
        }
    }

    /** What went wrong, naming the file where a file was the trouble. */
    static String describe(Exception e) {
        if (e instanceof IOException io) {
            return RunExecution.describe(io);
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }
}
