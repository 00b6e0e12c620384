import java.io.DataOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;

/**
 * One fixed run for {@link IdentityTest}, executed in a child JVM so that each run loads the
 * library named by {@code foamfreeze.library}. Usage: {@code IdentityCase NAME DIR}; writes
 * DIR/report.txt, DIR/display.bin (the raw bits of the ten display arrays) and DIR/outcome.txt
 * (the exception the run ended with, if any).
 */
public final class IdentityCase {
    /** The cases, each a change to the default settings of {@link TestSettings}. */
    static final Map<String, Consumer<TestSettings>> CASES = Map.of(
            // A freezing column well into its run, on a grid that is not a whole number of blocks.
            "freezing", s -> {
                s.numSpace = 301;
                s.timeInterv = 0.01 * (100.0 / 301) * (100.0 / 301);
                s.maxIter = 3000;
                s.plotFreq = 7;
                s.printFreq = 150;
            },
            // A viscosity step so steep that exp overflows above and underflows below freezing,
            // and arguments sweep through the bounds of the shortcut.
            "steepViscosity", s -> {
                s.etaC = 0.027;
                s.maxIter = 2000;
                s.plotFreq = 5;
                s.printFreq = 100;
            },
            // A heat-capacity peak so narrow that its Gaussian vanishes away from freezing.
            "narrowPeak", s -> {
                s.cW = 0.3;
                s.etaC = 0.01;
                s.maxIter = 2000;
                s.plotFreq = 5;
                s.printFreq = 100;
            },
            // A viscosity step and a heat-capacity peak so wide that eta and capacity take
            // their values from exp and pow at every node.
            "wideProfiles", s -> {
                s.etaC = 20;
                s.cW = 30;
                s.maxIter = 2000;
                s.plotFreq = 5;
                s.printFreq = 100;
            },
            // Nodes far below and far above freezing.
            "farFromFreezing", s -> {
                s.tempInitial = 420;
                s.tempTop = 120;
                s.tempBottom = 180;
                s.numSpace = 57;
                s.maxIter = 2000;
                s.plotFreq = 3;
                s.printFreq = 100;
            },
            // A step too large to be stable: the run ends with the check's exception.
            "unstable", s -> {
                s.timeInterv = 0.5;
                s.maxIter = 5000;
                s.plotFreq = 4;
                s.printFreq = 50;
            },
            // The smallest grids, where every kernel is all edges and tails.
            "twoIntervals", s -> {
                s.numSpace = 2;
                s.maxIter = 500;
                s.plotFreq = 2;
                s.printFreq = 25;
            },
            "threeIntervals", s -> {
                s.numSpace = 3;
                s.maxIter = 500;
                s.plotFreq = 2;
                s.printFreq = 25;
            });

    private IdentityCase() {
    }

    public static void main(String[] args) throws IOException {
        Path dir = Path.of(args[1]);
        TestSettings settings = new TestSettings(dir.resolve("report.txt").toString());
        CASES.get(args[0]).accept(settings);
        Run run = new Run(settings);
        String outcome = "completed";
        try {
            run.call();
        } catch (ArithmeticException | IllegalArgumentException | IOException e) {
            outcome = e.getClass().getName() + ": " + e.getMessage();
        }
        Files.writeString(dir.resolve("outcome.txt"), outcome + "\n");
        try (DataOutputStream out = new DataOutputStream(
                new FileOutputStream(dir.resolve("display.bin").toFile()))) {
            for (double[] a : List.of(run.liquidStart, run.liquidPrev, run.liquidNow,
                    run.tempStart, run.tempPrev, run.tempNow, run.heightAxis, run.liquidRange,
                    run.tempRange, run.frontInfo)) {
                out.writeInt(a.length);
                for (double v : a) {
                    out.writeLong(Double.doubleToRawLongBits(v));
                }
            }
        }
    }
}
