package foamfreeze.cli;

import foamfreeze.sweep.KeepMode;
import foamfreeze.sweep.PointMemory;
import foamfreeze.sweep.PointResult;
import foamfreeze.sweep.PointStatus;
import foamfreeze.sweep.PreparedPoint;
import foamfreeze.sweep.SummaryFile;
import foamfreeze.sweep.Sweep;
import foamfreeze.sweep.SweepPoint;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Semaphore;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A local sweep: {@code jobs} threads, each taking the next point and running it on itself (runs
 * share nothing), until every point is done or a stop is requested. Each result goes to the
 * summary as it comes; one point failing does not stop the others. A point starts only when the
 * heap the running points need, its own included, fits in what the JVM can give; until then its
 * thread waits.
 */
final class SweepPool {
    private final Sweep sweep;
    private final Path out;
    private final int jobs;
    private final SweepProgress progress;
    private final SummaryFile summary;
    private final AtomicInteger next = new AtomicInteger();
    private final Set<PointRun> running = ConcurrentHashMap.newKeySet();
    private final List<PointResult> results = new ArrayList<>();
    private volatile boolean stopping;
    /** The heap not promised to running points, in KiB. */
    private final Semaphore memory;
    private final int memoryKiB;
    private final KeepMode keep;
    private int skipped;
    private final List<Integer> elsewhere = new ArrayList<>();

    SweepPool(Sweep sweep, Path out, int jobs, SweepProgress progress, KeepMode keep) {
        this.sweep = sweep;
        this.keep = keep;
        memoryKiB = (int) Math.min(Integer.MAX_VALUE, PointMemory.budget() >> 10);
        memory = new Semaphore(memoryKiB, true);
        this.out = out;
        this.jobs = Math.max(1, Math.min(jobs, sweep.size()));
        this.progress = progress;
        this.summary = new SummaryFile(out, sweep.keys());
    }

    /** Runs the points on the pool; returns their results in the order they finished. */
    List<PointResult> run() throws IOException {
        summary.start(List.of());
        progress.start(() -> running.stream().map(PointRun::progress).toList());
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < jobs; t++) {
            Thread thread = new Thread(this::work, "foamfreeze-point-" + t);
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) {
            joinUninterruptibly(thread);
        }
        progress.finish();
        synchronized (results) {
            return new ArrayList<>(results);
        }
    }

    /** Stops the running points after their current iteration and starts no more. */
    void stop() {
        stopping = true;
        progress.stopping();
        for (PointRun p : running) {
            p.stop();
        }
    }

    /** Points another process was running, left alone. */
    synchronized List<Integer> elsewhere() {
        return new ArrayList<>(elsewhere);
    }

    /** Points a resumed sweep took from their folders. */
    synchronized int skipped() {
        return skipped;
    }

    private void work() {
        while (!stopping) {
            int index = next.getAndIncrement();
            if (index >= sweep.size()) {
                return;
            }
            runPoint(index);
        }
    }

    private void runPoint(int index) {
        SweepPoint point = sweep.point(index);
        PointResult result;
        boolean ran = false;
        try (PointRun run = new PointRun(PreparedPoint.of(point), sweep.file(), out, sweep.size())) {
            result = run.previous();
            if (result == null && !run.claim()) {
                synchronized (this) {
                    elsewhere.add(index);
                }
                progress.elsewhere(point, run.holder());
                return;
            }
            if (result == null) {
                result = run.previous(); // the one that held it may have finished it meanwhile
            }
            if (result == null) {
                // A point larger than the whole budget runs alone.
                int need = (int) Math.min(memoryKiB, PointMemory.bytes(run.settings()) >> 10);
                memory.acquireUninterruptibly(need);
                try {
                    if (stopping) {
                        return;
                    }
                    ran = true;
                    progress.started();
                    running.add(run);
                    if (stopping) {
                        run.stop();
                    }
                    try {
                        result = run.run(keep);
                    } finally {
                        running.remove(run);
                    }
                } finally {
                    memory.release(need);
                }
            } else {
                synchronized (this) {
                    skipped++;
                }
            }
        } catch (IOException | RuntimeException e) {
            result = new PointResult(index, point.varied(), "", PointStatus.FAILED, PointRun.describe(e), 0, Double.NaN,
                    Double.NaN, Double.NaN, Double.NaN, Double.NaN, 0);
            if (!ran) {
                progress.started();
                ran = true;
            }
        }
        record(result, ran);
    }

    private void record(PointResult r, boolean ran) {
        synchronized (results) {
            results.add(r);
        }
        try {
            summary.append(r);
        } catch (IOException e) {
            // The point's folder has its result, and the table is written whole at the end.
            progress.note("cannot add point " + r.index() + " to " + summary.path() + " yet: " + e.getMessage());
        }
        progress.finished(r, ran);
    }

    private static void joinUninterruptibly(Thread t) {
        boolean interrupted = false;
        while (true) {
            try {
                t.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }
}
