import foamfreeze.settings.FoamSettings;
import java.io.File;
import java.io.IOException;
import java.util.Arrays;

/**
 * Whole runs through the JVM: times CallCalc.cppCalc on the benchmark column (the settings of
 * bench/case.h) with display and report periods too large to matter, a fixed "maxIter" and the
 * step of numSpace 100 scaled by (100 / numSpace)^2, as bench_run_settings does.
 *
 * <p>Usage: {@code java -Dfoamfreeze.library=LIB -cp ... BenchRun [numSpace maxIter runs]}.
 * Prints {@code jvm_run_ns MEDIAN} on standard output, the spread on standard error.
 */
public final class BenchRun {
    /** The application's settings with the values of bench/case.h. */
    static FoamSettings benchSettings() {
        FoamSettings s = new FoamSettings();
        s.thermCond = 0.5;
        s.numSpace = 100;
        s.timeInterv = 0.01;
        s.plotFreq = 1000000000;
        s.printFreq = 1000000000;
        s.maxIter = 20000;
        s.phiD = 3e-9;
        s.cp = 4000;
        return s;
    }

    /** A panel that only counts its repaints. */
    public static final class Panel {
        public int repaints;

        public void repaint() {
            repaints++;
        }
    }

    private BenchRun() {
    }

    public static void main(String[] args) throws IOException {
        FoamSettings s = benchSettings();
        s.numSpace = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        s.maxIter = args.length > 1 ? Long.parseLong(args[1]) : 20000;
        // The step shrinks with dz^2, so that finer grids stay as stable as numSpace 100.
        double coarsening = 100.0 / s.numSpace;
        s.timeInterv = 0.01 * coarsening * coarsening;
        int runs = args.length > 2 ? Integer.parseInt(args[2]) : 11;
        File report = File.createTempFile("foamfreeze-bench", ".txt");
        report.deleteOnExit();
        s.fileName = report.getPath();

        int nodes = s.numSpace + 1;
        double[][] profiles = new double[7][nodes];
        double[] liquidRange = new double[2];
        double[] tempRange = new double[2];
        double[] frontInfo = new double[3];
        Panel first = new Panel();
        Panel second = new Panel();

        int warmups = 2;
        long[] times = new long[runs];
        for (int k = -warmups; k < runs; k++) {
            long start = System.nanoTime();
            CallCalc.cppCalc(s, first, second, profiles[0], profiles[1], profiles[2], profiles[3],
                    profiles[4], profiles[5], profiles[6], liquidRange, tempRange, frontInfo);
            long took = System.nanoTime() - start;
            if (k >= 0) {
                times[k] = took;
            }
        }
        Arrays.sort(times);
        long median = times[runs / 2];
        System.err.printf("BenchRun numSpace %d maxIter %d timeInterv %g s: %d runs, "
                + "%d iterations each, median %.3f ms (min %.3f, max %.3f)%n", s.numSpace,
                s.maxIter, s.timeInterv, runs,
                (long) frontInfo[2], median / 1e6, times[0] / 1e6, times[runs - 1] / 1e6);
        System.out.println("jvm_run_ns " + median);
        report.delete();
    }
}
