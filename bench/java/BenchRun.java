import java.io.File;
import java.io.IOException;
import java.util.Arrays;

/**
 * Whole runs through the JVM: times CallCalc.cppCalc on the benchmark column (the settings of
 * bench/case.h) with display and report periods too large to matter and a fixed "maxIter".
 *
 * <p>Usage: {@code java -Dfoamfreeze.library=LIB -cp ... BenchRun [numSpace maxIter runs]}.
 * Prints {@code jvm_run_ns MEDIAN} on standard output, the spread on standard error.
 */
public final class BenchRun {
    /** The fields the library reads, with the values of bench/case.h. */
    public static final class Settings {
        public double tempInitial = 293.15;
        public double tempFreeze = 273.15;
        public double tempBottom = 253.15;
        public double tempTop = 253.15;
        public double foamHeight = 0.1;
        public double gravity = 9.81;
        public double density = 1000;
        public double thermCond = 0.5;
        public double surfTens = 0.03;
        public int numSpace = 100;
        public double timeInterv = 0.01;
        public int plotFreq = 1000000000;
        public int printFreq = 1000000000;
        public long maxIter = 20000;
        public double bubbleA = 0;
        public double bubbleB = 0;
        public double bubbleC = 0;
        public double bubbleD = 1e6;
        public double bubbleE = 0;
        public double phiA = 0;
        public double phiB = 0;
        public double phiC = 0;
        public double phiD = 3e-9;
        public double phiE = 0;
        public double etaMax = 1.0;
        public double etaMin = 0.001;
        public double etaC = 1.0;
        public double latent = 334000;
        public double cW = 1.0;
        public double cp = 4000;
        public String fileName;
        public volatile boolean threadStop = true;
        public volatile boolean threadPause = true;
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
        Settings s = new Settings();
        s.numSpace = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        s.maxIter = args.length > 1 ? Long.parseLong(args[1]) : 20000;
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
        System.err.printf("BenchRun numSpace %d maxIter %d: %d runs, %d iterations each, "
                + "median %.3f ms (min %.3f, max %.3f)%n", s.numSpace, s.maxIter, runs,
                (long) frontInfo[2], median / 1e6, times[0] / 1e6, times[runs - 1] / 1e6);
        System.out.println("jvm_run_ns " + median);
        report.delete();
    }
}
