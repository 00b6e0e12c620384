import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * Runs on several threads at once share nothing, and a run obeys "threadPause" and "threadStop"
 * set from another thread. The flag changes are made while the run is held inside a repaint (a
 * gate), so the iteration at which each takes effect is known exactly.
 */
public class ConcurrencyTest {
    private static final int THREADS = 8;

    @TempDir
    Path dir;

    /** Eight different columns. */
    private TestSettings column(int k, String file) {
        TestSettings s = new TestSettings(dir.resolve(file).toString());
        s.numSpace = 60 + 17 * k;
        s.maxIter = 1500 + 100 * k;
        s.timeInterv = 0.002 + 0.0005 * k;
        s.tempTop = 250 + k;
        s.tempBottom = 258 - k;
        s.tempInitial = 280 + 2 * k;
        s.gravity = 9.81 * (1 + 0.1 * k);
        s.plotFreq = 2 + k % 3;
        s.printFreq = 100 + 37 * k;
        s.phiD = 3e-9 * (1 + 0.2 * k);
        return s;
    }

    private static List<double[]> arrays(Run r) {
        return List.of(r.liquidStart, r.liquidPrev, r.liquidNow, r.tempStart, r.tempPrev,
                r.tempNow, r.heightAxis, r.liquidRange, r.tempRange, r.frontInfo);
    }

    @Test
    @Timeout(120)
    void eightRunsAtOnceMatchTheSameRunsOneAfterAnother() throws Exception {
        List<Run> alone = new ArrayList<>();
        for (int k = 0; k < THREADS; k++) {
            alone.add(new Run(column(k, "alone" + k + ".dat")).call());
        }

        // Every run waits at its first repaint until all eight have reached theirs, so all
        // eight are inside the native call at the same time.
        CyclicBarrier together = new CyclicBarrier(THREADS);
        List<Run> parallel = new ArrayList<>();
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        try {
            List<Future<Run>> futures = new ArrayList<>();
            for (int k = 0; k < THREADS; k++) {
                Run r = new Run(column(k, "parallel" + k + ".dat"));
                r.first.onRepaint = () -> {
                    if (r.first.repaints.get() == 1) {
                        try {
                            together.await(60, TimeUnit.SECONDS);
                        } catch (Exception e) {
                            throw new IllegalStateException("the runs did not overlap", e);
                        }
                    }
                };
                parallel.add(r);
                futures.add(pool.submit(r::call));
            }
            for (Future<Run> f : futures) {
                f.get(100, TimeUnit.SECONDS);
            }
        } finally {
            pool.shutdownNow();
        }

        long bytes = 0;
        for (int k = 0; k < THREADS; k++) {
            Run a = alone.get(k);
            Run p = parallel.get(k);
            byte[] expected = Files.readAllBytes(Path.of(a.settings.fileName));
            byte[] actual = Files.readAllBytes(Path.of(p.settings.fileName));
            assertTrue(expected.length > 1000, "run " + k + " wrote a report");
            assertArrayEquals(expected, actual, "report of run " + k);
            for (int i = 0; i < 10; i++) {
                assertArrayEquals(arrays(a).get(i), arrays(p).get(i), "array " + i + " of run " + k);
            }
            assertEquals(a.first.repaints.get(), p.first.repaints.get(), "repaints of run " + k);
            bytes += expected.length;
        }
        System.out.printf("concurrency: %d runs on %d threads at once, %d report bytes and every"
                + " display array identical to the runs one after another%n", THREADS, THREADS,
                bytes);
    }

    /**
     * Holds the run inside the first panel's repaint number {@code at} while {@code action}
     * runs on the calling thread; the run goes on when the action returns.
     */
    private static final class Gate {
        final CountDownLatch reached = new CountDownLatch(1);
        final CountDownLatch open = new CountDownLatch(1);
        volatile int iteration = -1;

        Gate(Run run, int at) {
            Runnable before = run.first.onRepaint;
            run.first.onRepaint = () -> {
                before.run();
                if (run.first.repaints.get() != at) {
                    return;
                }
                iteration = (int) run.frontInfo[2];
                reached.countDown();
                try {
                    open.await(60, TimeUnit.SECONDS);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            };
        }

        int passWith(Runnable action) throws InterruptedException {
            assertTrue(reached.await(60, TimeUnit.SECONDS), "the run reached the gate");
            action.run();
            open.countDown();
            return iteration;
        }
    }

    /** A column that does not freeze and stays stable for long: it runs until it is stopped. */
    private Run endless(String file) {
        TestSettings s = new TestSettings(dir.resolve(file).toString());
        s.numSpace = 40;
        s.tempTop = 290;
        s.tempBottom = 290;
        s.tempInitial = 293.15;
        s.timeInterv = 0.001;
        s.maxIter = 50_000_000; // a bound in case the test loses the run
        s.plotFreq = 2;
        s.printFreq = 1000;
        return new Run(s);
    }

    private static Thread start(Run run, AtomicReference<Throwable> failure) {
        Thread t = new Thread(() -> {
            try {
                run.call();
            } catch (Throwable e) {
                failure.set(e);
            }
        }, "run");
        t.setDaemon(true);
        t.start();
        return t;
    }

    /** Watches a held run for a while: no repaint and no new iteration may appear. */
    private static void assertHeld(Run run, Thread thread, int iteration) throws Exception {
        int repaints = run.first.repaints.get();
        for (int k = 0; k < 20; k++) {
            Thread.sleep(10);
            assertTrue(thread.isAlive(), "the held run ended");
            assertEquals(repaints, run.first.repaints.get(), "a repaint while held");
            assertEquals(iteration, (int) run.frontInfo[2], "an iteration while held");
        }
    }

    private static void stopAndJoin(Run run, Thread thread) throws InterruptedException {
        run.settings.threadStop = false;
        run.settings.threadPause = true;
        thread.join(30_000);
        assertFalse(thread.isAlive(), "the run ended");
    }

    @Test
    @Timeout(120)
    void pauseHoldsResumeGoesOnAndStopWhilePausedEndsAtResume() throws Exception {
        Run run = endless("pause.dat");
        Gate first = new Gate(run, 5);
        Gate second = new Gate(run, 12);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread thread = start(run, failure);
        try {
            // Paused during the refresh of an iteration: that iteration completes, then waits.
            int held = first.passWith(() -> run.settings.threadPause = false);
            assertTrue(held > 1);
            assertHeld(run, thread, held);

            run.settings.threadPause = true;
            int resumed = second.passWith(() -> run.settings.threadPause = false);
            assertTrue(resumed > held, "the run went on after resume: " + resumed);
            assertHeld(run, thread, resumed);

            // Stop while paused: nothing happens until the pause ends, then the run ends at
            // the next test without another iteration.
            run.settings.threadStop = false;
            assertHeld(run, thread, resumed);
            int repaints = run.first.repaints.get();
            run.settings.threadPause = true;
            thread.join(30_000);
            assertFalse(thread.isAlive(), "the run ended after resume");
            assertEquals(null, failure.get());
            assertEquals(resumed, run.iterations(), "iterations after stop while paused");
            assertEquals(repaints + 1, run.first.repaints.get(), "only the final refresh");
        } finally {
            if (thread.isAlive()) {
                stopAndJoin(run, thread);
            }
        }
    }

    @Test
    @Timeout(120)
    void stopEndsTheRunWithinTheIterationItWasClearedIn() throws Exception {
        Run run = endless("stop.dat");
        Gate gate = new Gate(run, 7);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread thread = start(run, failure);
        try {
            int cleared = gate.passWith(() -> run.settings.threadStop = false);
            thread.join(30_000);
            assertFalse(thread.isAlive(), "the run ended");
            assertEquals(null, failure.get());
            assertEquals(cleared, run.iterations(), "the iteration in progress was the last");
            assertEquals(8, run.first.repaints.get(), "seven refreshes and the final one");
            String report = Files.readString(Path.of(run.settings.fileName));
            String last = report.substring(report.lastIndexOf("#time passed: "));
            assertTrue(last.contains("iterations: " + (cleared - 1) + " "),
                    "the final snapshot follows iteration " + cleared + ": " + last.lines()
                            .findFirst().orElse(""));
        } finally {
            if (thread.isAlive()) {
                stopAndJoin(run, thread);
            }
        }
    }

    /**
     * A value another thread changes while runs start is either refused or used as it was
     * checked: the run is built from the values its checks read.
     */
    @Test
    @Timeout(120)
    void aSettingChangedWhileRunsStartIsRefusedOrRunAsChecked() throws Exception {
        TestSettings s = new TestSettings(dir.resolve("race.txt").toString());
        s.numSpace = 10;
        s.maxIter = 1;
        java.util.concurrent.atomic.AtomicBoolean going = new java.util.concurrent.atomic.AtomicBoolean(true);
        Thread flipper = new Thread(() -> {
            while (going.get()) {
                s.tempFreeze = Double.NaN;
                s.tempFreeze = 273.15;
            }
        });
        flipper.start();
        int refused = 0;
        try {
            for (int k = 0; k < 1000; k++) {
                try {
                    new Run(s).call();
                    String report = Files.readString(Path.of(s.fileName));
                    String freezing = report.lines().filter(l -> l.startsWith("#freezing T")).findFirst().orElseThrow();
                    assertFalse(freezing.contains("nan"), "a run used a value its checks did not see: " + freezing);
                } catch (IllegalArgumentException e) {
                    assertTrue(e.getMessage().startsWith("\"tempFreeze\" is nan"), e.getMessage());
                    refused++;
                }
            }
        } finally {
            going.set(false);
            flipper.join();
        }
        assertTrue(refused < 1000, "every run was refused");
    }
}
