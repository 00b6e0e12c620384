import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.file.Path;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** Holding a run with "threadPause" and ending it with "threadStop" from another thread, under either scheme. */
@Timeout(60)
class PauseTest {
    @TempDir
    Path dir;

    /** The tests' column under the named scheme ("explicit": settings without the scheme fields). */
    private TestSettings settings(String scheme) {
        String report = dir.resolve("r.txt").toString();
        return scheme.equals("explicit") ? new TestSettings(report) : new SchemeSettings(report);
    }

    private Run pausedAtFirstRefresh(TestSettings s, CountDownLatch paused) {
        s.maxIter = 20;
        s.plotFreq = 2;
        Run r = new Run(s);
        r.first.onRepaint = () -> {
            if (r.first.repaints.get() == 1) {
                s.threadPause = false; // the run waits after this iteration (3)
                paused.countDown();
            }
        };
        return r;
    }

    private static CompletableFuture<Void> start(Run r) {
        return CompletableFuture.runAsync(() -> {
            try {
                r.call();
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
        });
    }

    @ParameterizedTest
    @ValueSource(strings = {"explicit", "implicit"})
    void pauseHoldsAndResumeGoesOn(String scheme) throws Exception {
        TestSettings s = settings(scheme);
        CountDownLatch paused = new CountDownLatch(1);
        Run r = pausedAtFirstRefresh(s, paused);
        CompletableFuture<Void> done = start(r);
        assertTrue(paused.await(30, TimeUnit.SECONDS));
        Thread.sleep(300);
        assertEquals(1, r.first.repaints.get(), "no refresh while paused");
        assertEquals(3.0, r.frontInfo[2]);
        assertTrue(!done.isDone());
        s.threadPause = true;
        done.get(30, TimeUnit.SECONDS);
        assertEquals(21, r.iterations());
    }

    @ParameterizedTest
    @ValueSource(strings = {"explicit", "implicit"})
    void stopWhilePausedEndsAtTheNextPassAfterResume(String scheme) throws Exception {
        TestSettings s = settings(scheme);
        CountDownLatch paused = new CountDownLatch(1);
        Run r = pausedAtFirstRefresh(s, paused);
        CompletableFuture<Void> done = start(r);
        assertTrue(paused.await(30, TimeUnit.SECONDS));
        s.threadStop = false;
        Thread.sleep(200);
        assertTrue(!done.isDone(), "the stop is not read while paused");
        s.threadPause = true;
        done.get(30, TimeUnit.SECONDS);
        assertEquals(3, r.iterations());
    }

    @ParameterizedTest
    @ValueSource(strings = {"explicit", "implicit"})
    void pausedFromTheStartRunsTheFirstIterationThenWaitsIdle(String scheme) throws Exception {
        TestSettings s = settings(scheme);
        s.threadPause = false;
        s.maxIter = 20;
        Run r = new Run(s);
        Thread worker = new Thread(() -> {
            try {
                r.call();
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
        });
        worker.start();
        // A paused run sleeps between its reads of the flag: once the worker's processor time
        // stands still over a while, it is waiting after that iteration, and costs nothing.
        ThreadMXBean threads = ManagementFactory.getThreadMXBean();
        long before = -1;
        long after = threads.getThreadCpuTime(worker.getId());
        while (before < 0 || after - before > 20_000_000L) {
            assertTrue(worker.isAlive(), "the run must wait, not end");
            Thread.sleep(200);
            before = after;
            after = threads.getThreadCpuTime(worker.getId());
        }
        s.threadStop = false;
        s.threadPause = true;
        worker.join(30_000);
        assertEquals(1, r.iterations());
    }
}
