import foamfreeze.results.AtomicFile;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.function.Consumer;

/**
 * A table of runs whose results are fixed once and for all: the report bytes, the raw bits of
 * the ten display arrays and how the call ended. {@link GoldenTest} compares the library under
 * test with the stored lines; {@code GoldenCases FILE} writes the lines of the library loaded.
 */
public final class GoldenCases {
    /** A call of the native run on a prepared {@link Run}; most cases use {@link Run#call}. */
    interface Call {
        void on(Run run) throws Exception;
    }

    /** One case: a change to the default settings and the way the native method is called. */
    record Case(String name, Consumer<TestSettings> change, Call call) {
    }

    // The two odd settings classes below are the fuzzer's too. Their names stand in the stored
    // outcomes (the JVM's NoSuchFieldError names the class), so they stay where they are.

    /** Settings with only the control fields: the intake finds nothing to read. */
    public static class ControlsOnly {
        public String fileName;
        public volatile boolean threadStop = true;
        public volatile boolean threadPause = true;
    }

    /** Every real setting, but "numSpace" is a double. */
    public static class MistypedSettings extends ControlsOnly {
        public double tempInitial = 293.15, tempFreeze = 273.15, tempBottom = 253.15,
                tempTop = 253.15, foamHeight = 0.1, gravity = 9.81, density = 1000,
                thermCond = 0.5, surfTens = 0.03, timeInterv = 0.01, bubbleA, bubbleB, bubbleC,
                bubbleD = 1e6, bubbleE, phiA, phiB, phiC, phiD = 3e-9, phiE, etaMax = 1,
                etaMin = 0.001, etaC = 1, latent = 334000, cW = 1, cp = 4000;
        public double numSpace = 10;
        public int plotFreq = 1, printFreq = 1;
        public long maxIter = 1;
    }

    private static final String[] ARRAYS = {"liquidStart", "liquidPrev", "liquidNow",
        "tempStart", "tempPrev", "tempNow", "heightAxis", "liquidRange", "tempRange",
        "frontInfo"};

    private GoldenCases() {
    }

    private static Case run(String name, Consumer<TestSettings> change) {
        return new Case(name, change, Run::call);
    }

    private static Case call(String name, Consumer<TestSettings> change, Call call) {
        return new Case(name, change, call);
    }

    private static Case refused(String name, Consumer<TestSettings> change) {
        return run(name, change);
    }

    /** The ten arrays of a run, with one of them replaced. */
    private static Object[] arrays(Run r, int replaced, double[] with) {
        Object[] a = {r.liquidStart, r.liquidPrev, r.liquidNow, r.tempStart, r.tempPrev,
            r.tempNow, r.heightAxis, r.liquidRange, r.tempRange, r.frontInfo};
        if (replaced >= 0) {
            a[replaced] = with;
        }
        return a;
    }

    private static void callWith(Object settings, Object first, Object second, Object[] a)
            throws IOException {
        CallCalc.cppCalc(settings, first, second, (double[]) a[0], (double[]) a[1],
                (double[]) a[2], (double[]) a[3], (double[]) a[4], (double[]) a[5],
                (double[]) a[6], (double[]) a[7], (double[]) a[8], (double[]) a[9]);
    }

    static List<Case> all() {
        List<Case> cases = new ArrayList<>();
        cases.add(run("workedExample", s -> { }));
        cases.add(run("oddGrid", s -> {
            s.numSpace = 101;
            s.timeInterv = 0.01 * (100.0 / 101) * (100.0 / 101);
            s.maxIter = 2000;
            s.plotFreq = 7;
            s.printFreq = 150;
        }));
        cases.add(run("evenGrid", s -> {
            s.numSpace = 64;
            s.maxIter = 1500;
            s.plotFreq = 4;
            s.printFreq = 100;
        }));
        cases.add(run("oneInterval", s -> {
            s.numSpace = 1;
            s.maxIter = 300;
            s.plotFreq = 2;
            s.printFreq = 20;
        }));
        cases.add(run("twoIntervals", s -> {
            s.numSpace = 2;
            s.maxIter = 300;
            s.plotFreq = 3;
            s.printFreq = 20;
        }));
        cases.add(run("unstable", s -> {
            s.timeInterv = 0.5;
            s.maxIter = 3000;
            s.plotFreq = 4;
            s.printFreq = 50;
        }));
        cases.add(run("frozenStart", s -> s.tempInitial = 263.15));
        cases.add(run("negativeLimit", s -> s.maxIter = -1));
        cases.add(run("stoppedBeforeTheStart", s -> s.threadStop = false));
        cases.add(run("everyPeriodOne", s -> {
            s.plotFreq = 1;
            s.printFreq = 1;
        }));
        // No limit: the third repaint of the second panel clears "threadStop".
        cases.add(call("stopAtRepaint", s -> {
            s.maxIter = 0;
            s.plotFreq = 5;
            s.printFreq = 7;
        }, r -> {
            r.second.onRepaint = () -> {
                if (r.second.repaints.get() == 3) {
                    r.settings.threadStop = false;
                }
            };
            r.call();
        }));
        cases.add(call("failingRepaint", s -> {
            s.plotFreq = 2;
        }, r -> {
            r.first.onRepaint = () -> {
                throw new IllegalStateException("panel broke");
            };
            r.call();
        }));
        cases.add(run("reportCannotBeWritten", s -> {
            s.fileName = "/dev/full";
            s.maxIter = 30;
            s.printFreq = 2;
        }));
        cases.add(run("reportCannotBeOpened", s -> s.fileName = s.fileName + "/no/such/report"));

        cases.add(refused("noFileName", s -> s.fileName = null));
        cases.add(refused("emptyFileName", s -> s.fileName = ""));
        cases.add(refused("numSpaceZero", s -> s.numSpace = 0));
        cases.add(refused("plotFreqZero", s -> s.plotFreq = 0));
        cases.add(refused("printFreqNegative", s -> s.printFreq = -3));
        cases.add(refused("maxIterTooLarge", s -> s.maxIter = 1L << 31));
        cases.add(refused("maxIterTooSmall", s -> s.maxIter = -(1L << 31) - 1));
        cases.add(refused("etaMinZero", s -> s.etaMin = 0));
        cases.add(refused("surfTensNegative", s -> s.surfTens = -0.03));
        cases.add(refused("densityZero", s -> s.density = 0));
        cases.add(refused("thermCondNegative", s -> s.thermCond = -1));
        cases.add(refused("timeIntervZero", s -> s.timeInterv = 0));
        cases.add(refused("foamHeightZero", s -> s.foamHeight = 0));
        cases.add(refused("temperaturesNegative", s -> {
            s.tempInitial = -1;
            s.tempTop = s.tempBottom = s.tempFreeze = -2;
        }));
        cases.add(refused("etaCZero", s -> s.etaC = 0));
        cases.add(refused("cWZero", s -> s.cW = 0));
        cases.add(refused("cpZero", s -> s.cp = 0));
        cases.add(refused("gravityNaN", s -> s.gravity = Double.NaN));
        cases.add(refused("phiAInfinite", s -> s.phiA = Double.POSITIVE_INFINITY));
        cases.add(refused("latentInfinite", s -> s.latent = Double.NEGATIVE_INFINITY));
        cases.add(refused("noPlateauBorders", s -> s.bubbleD = 0));
        cases.add(refused("negativeArea", s -> s.phiC = -1e-7 * 0.00219946));
        cases.add(refused("scaleOverflow", s -> {
            s.surfTens = 1e300;
            s.density = 1e300;
        }));
        cases.add(refused("twoBadSettings", s -> {
            s.cp = 0;
            s.numSpace = -1;
        }));

        String[] arguments = {"settings", "firstPanel", "secondPanel"};
        for (int k = 0; k < arguments.length; k++) {
            final int which = k;
            cases.add(call("null-" + arguments[k], s -> { }, r -> callWith(
                    which == 0 ? null : r.settings, which == 1 ? null : r.first,
                    which == 2 ? null : r.second, arrays(r, -1, null))));
        }
        for (int k = 0; k < ARRAYS.length; k++) {
            final int which = k;
            cases.add(call("null-" + ARRAYS[k], s -> { }, r -> callWith(r.settings, r.first,
                    r.second, arrays(r, which, null))));
            cases.add(call("short-" + ARRAYS[k], s -> { }, r -> callWith(r.settings, r.first,
                    r.second, arrays(r, which, new double[which >= 7 ? 1 : 100]))));
        }
        cases.add(call("controlsOnly", s -> { }, r -> {
            ControlsOnly c = new ControlsOnly();
            c.fileName = r.settings.fileName;
            callWith(c, r.first, r.second, arrays(r, -1, null));
        }));
        cases.add(call("mistypedCount", s -> { }, r -> {
            MistypedSettings m = new MistypedSettings();
            m.fileName = r.settings.fileName;
            callWith(m, r.first, r.second, arrays(r, -1, null));
        }));
        // The real settings are checked before the counts are looked up.
        cases.add(call("mistypedCountAndBadReal", s -> { }, r -> {
            MistypedSettings m = new MistypedSettings();
            m.fileName = r.settings.fileName;
            m.etaMin = 0;
            callWith(m, r.first, r.second, arrays(r, -1, null));
        }));
        cases.add(call("plainObjectSettings", s -> { }, r -> callWith(new Object(), r.first,
                r.second, arrays(r, -1, null))));
        cases.add(call("panelWithoutRepaint", s -> { }, r -> callWith(r.settings, r.first,
                new Object(), arrays(r, -1, null))));
        return cases;
    }

    /**
     * What one case gave: how the call ended (with its directory written as DIR), the report's
     * bytes (null when the run left none, or wrote to a device) and the ten display arrays.
     */
    record Result(String name, String outcome, String reportDigest, byte[] report,
            double[][] display) {
        /** The case in one line: name, outcome, the SHA-256 of the report and of the arrays. */
        String line() throws IOException {
            return name + "\t" + outcome + "\t" + reportDigest + "\t"
                    + sha256(displayBytes(display));
        }
    }

    /** Runs one case with its report in dir. */
    static Result result(Case c, Path dir) throws IOException {
        Path report = dir.resolve("report.txt");
        TestSettings s = new TestSettings(report.toString());
        c.change().accept(s);
        Run r = new Run(s);
        String outcome = "completed";
        try {
            c.call().on(r);
        } catch (Throwable e) {
            outcome = e.getClass().getName() + ": " + e.getMessage();
        }
        outcome = outcome.replace(dir.toString(), "DIR");
        byte[] written = null;
        String reportDigest = "absent";
        if ("/dev/full".equals(s.fileName)) {
            reportDigest = "device";
        } else if (Files.exists(report)) {
            written = Files.readAllBytes(report);
            reportDigest = sha256(written);
        }
        double[][] display = new double[ARRAYS.length][];
        Object[] a = arrays(r, -1, null);
        for (int k = 0; k < a.length; k++) {
            display[k] = ((double[]) a[k]).clone();
        }
        return new Result(c.name(), outcome, reportDigest, written, display);
    }

    /** Runs one case with its report in dir and describes the result in one line. */
    static String describe(Case c, Path dir) throws IOException {
        return result(c, dir).line();
    }

    /**
     * Writes what a case gave into dir for a person to read: line.tsv, outcome.txt, report.txt
     * (when the run left one) and display.txt (every element: array[index], its shortest decimal
     * and its raw bits).
     */
    static void save(Result r, Path dir) throws IOException {
        Files.createDirectories(dir);
        AtomicFile.writeString(dir.resolve("line.tsv"), r.line() + "\n");
        AtomicFile.writeString(dir.resolve("outcome.txt"), r.outcome() + "\n");
        if (r.report() != null) {
            AtomicFile.writeStream(dir.resolve("report.txt"), out -> out.write(r.report()));
        }
        StringBuilder text = new StringBuilder();
        for (int k = 0; k < ARRAYS.length; k++) {
            for (int i = 0; i < r.display()[k].length; i++) {
                double v = r.display()[k][i];
                text.append(ARRAYS[k]).append('[').append(i).append("]\t").append(v).append('\t')
                        .append(Long.toHexString(Double.doubleToRawLongBits(v))).append('\n');
            }
        }
        AtomicFile.writeString(dir.resolve("display.txt"), text);
    }

    private static byte[] displayBytes(double[][] display) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (DataOutputStream out = new DataOutputStream(bytes)) {
            for (double[] a : display) {
                out.writeInt(a.length);
                for (double v : a) {
                    out.writeLong(Double.doubleToRawLongBits(v));
                }
            }
        }
        return bytes.toByteArray();
    }

    private static String sha256(byte[] data) {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(data));
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    /**
     * {@code GoldenCases FILE} writes the line of every case, as the library loaded now gives it,
     * to FILE; {@code GoldenCases --case NAME DIR} runs the one case and saves what it gave in
     * DIR ({@link #save}).
     */
    public static void main(String[] args) throws IOException {
        if (args.length == 3 && args[0].equals("--case")) {
            Case c = all().stream().filter(k -> k.name().equals(args[1])).findFirst()
                    .orElseThrow(() -> new IllegalArgumentException("no case " + args[1]));
            Path dir = Files.createTempDirectory("golden");
            try {
                save(result(c, dir), Path.of(args[2]));
            } finally {
                clear(dir);
            }
            return;
        }
        StringBuilder lines = new StringBuilder();
        for (Case c : all()) {
            Path dir = Files.createTempDirectory("golden");
            lines.append(describe(c, dir)).append('\n');
            clear(dir);
        }
        Files.writeString(Path.of(args[0]), lines, StandardCharsets.UTF_8);
    }

    private static void clear(Path dir) throws IOException {
        try (var files = Files.list(dir)) {
            for (Path f : (Iterable<Path>) files::iterator) {
                Files.delete(f);
            }
        }
        Files.delete(dir);
    }
}
