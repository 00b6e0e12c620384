import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A thousand short runs in one virtual machine, through every way a run ends: completed,
 * refused after the profiles were built, refused when the report cannot be opened (arrays held
 * too), unstable, and cut short by a panel that throws. Whatever one run leaks (profiles, array
 * buffers, the file name's characters, references) adds up to far more than the bound, since the
 * grid is large.
 */
public class SoakTest {
    private static final int RUNS = 1000;
    private static final int WARM_UP = 10;
    private static final int NUM_SPACE = 4000;
    /**
     * Resident growth allowed between run 10 and run 1000: JIT code and allocator slack. The test
     * runs on a fixed heap touched at the start, so the garbage of the runs does not count.
     */
    private static final long BOUND_KB = 8 * 1024;

    @TempDir
    Path dir;

    @Test
    void residentMemoryStaysFlatOverAThousandRuns() throws Exception {
        String report = dir.resolve("soak.dat").toString();
        TestSettings s = new TestSettings(report);
        s.numSpace = NUM_SPACE;
        s.maxIter = 3;
        s.plotFreq = 2;
        s.printFreq = 1000;
        Run run = new Run(s);
        Runnable quiet = run.first.onRepaint;
        Runnable throwing = () -> {
            throw new IllegalStateException("panel gone");
        };

        long afterWarmUp = 0;
        int[] ended = new int[5];
        for (int k = 0; k < RUNS; k++) {
            int kind = k % 5;
            reset(s, report);
            run.first.onRepaint = kind == 4 ? throwing : quiet;
            switch (kind) {
                case 0:
                    run.call();
                    assertEquals(4, run.iterations());
                    break;
                case 1: // refused after intake: the area is negative at every node
                    s.phiD = -3e-9;
                    assertThrows(IllegalArgumentException.class, run::call);
                    break;
                case 2: // refused at the open: profiles built, arrays acquired
                    s.fileName = dir.toString();
                    assertThrows(IOException.class, run::call);
                    break;
                case 3: // the step blows up in the first iteration
                    s.timeInterv = 1e6;
                    assertThrows(ArithmeticException.class, run::call);
                    break;
                default: // the first repaint throws: the run ends at once
                    assertThrows(IllegalStateException.class, run::call);
                    break;
            }
            ended[kind]++;
            if (k == WARM_UP - 1) {
                afterWarmUp = residentKb();
            }
        }
        long after = residentKb();
        System.out.printf("soak: %d runs of %d nodes (%d each: completed, refused at the record,"
                + " refused at the open, unstable, panel exception); VmRSS after %d runs %d kB,"
                + " after %d runs %d kB, growth %d kB (bound %d kB)%n", RUNS, NUM_SPACE + 1,
                ended[0], WARM_UP, afterWarmUp, RUNS, after, after - afterWarmUp, BOUND_KB);
        assertTrue(Files.size(Path.of(report)) > 0);
        if (sanitized()) {
            // The address sanitizer keeps freed blocks in quarantine, so resident memory says
            // nothing about leaks there; the runs above still went through its checks.
            System.out.println("soak: sanitizer runtime preloaded, memory bound not applied");
            return;
        }
        assertTrue(after - afterWarmUp < BOUND_KB, "resident memory grew from " + afterWarmUp
                + " kB after " + WARM_UP + " runs to " + after + " kB after " + RUNS);
    }

    private static void reset(TestSettings s, String report) {
        s.fileName = report;
        s.phiD = 3e-9;
        s.timeInterv = 1e-5; // stable on this fine grid
    }

    private static boolean sanitized() {
        String preload = System.getenv("LD_PRELOAD");
        return preload != null && preload.contains("asan");
    }

    private static long residentKb() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }
}
