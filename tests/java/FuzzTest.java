import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.SplittableRandom;
import java.util.TreeMap;

import foamfreeze.settings.Rule;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Random settings, arguments and file names thrown at the native run, under either scheme (a
 * quarter of the cases also draw the scheme settings). Every call must either end
 * with a well-formed report or throw one of the exceptions the library documents, with a message
 * that names an argument or setting that was actually wrong; a refused call must leave the report
 * file exactly as it was. Seeded: a failure prints the seed and the case so it can be replayed
 * with -Dfoamfreeze.fuzz.seed=SEED or FOAMFREEZE_FUZZ_SEED=SEED in the environment (and
 * -Dfoamfreeze.fuzz.cases=N or FOAMFREEZE_FUZZ_CASES=N).
 */
public class FuzzTest {
    private static final long SEED = Long.getLong("foamfreeze.fuzz.seed",
            Long.parseLong(System.getenv().getOrDefault("FOAMFREEZE_FUZZ_SEED", "1592651940")));
    private static final int CASES = Integer.getInteger("foamfreeze.fuzz.cases",
            Integer.parseInt(System.getenv().getOrDefault("FOAMFREEZE_FUZZ_CASES", "5000")));

    private static final String[] ARRAY_NAMES = {"liquidStart", "liquidPrev", "liquidNow",
        "tempStart", "tempPrev", "tempNow", "heightAxis", "liquidRange", "tempRange", "frontInfo"};
    /** Elements beyond what the run needs hold this value, which the run must never overwrite. */
    private static final double TAIL = -12345.6789;
    private static final int HEADER_LINES = 36;

    /** The settings under each rule, and the temperatures, as the engine's table gives them. */
    private static final Set<String> POSITIVE = keys(Rule.POSITIVE);
    private static final Set<String> NONZERO = keys(Rule.NONZERO);
    private static final Set<String> NONNEGATIVE = keys(Rule.NONNEGATIVE);
    private static final Set<String> COUNTS = keys(Rule.COUNT);
    private static final String[] TEMPERATURES = SettingsTable.SETTINGS.stream()
            .filter(t -> t.group().equals(SettingsTable.setting("tempFreeze").group())).map(Setting::key)
            .toArray(String[]::new);

    private static Set<String> keys(Rule rule) {
        return SettingsTable.SETTINGS.stream().filter(t -> t.rule() == rule).map(Setting::key)
                .collect(java.util.stream.Collectors.toUnmodifiableSet());
    }

    private static final double[] ODD_REALS = {0.0, -0.0, -1.0, Double.NaN,
        Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, 1e300, -1e300, 1e-300, -1e-300,
        Double.MIN_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE, Double.MIN_NORMAL, 1e20, 1e-20};
    private static final int[] ODD_INTS = {0, -1, -2, Integer.MIN_VALUE, Integer.MAX_VALUE,
        1 << 30};
    private static final long[] ODD_ITERS = {-1, -7, Integer.MIN_VALUE, Integer.MIN_VALUE - 1L,
        Integer.MAX_VALUE + 1L, Long.MIN_VALUE, Long.MAX_VALUE, 1L << 40};

    /** What went into one call and what must come out of it. */
    private static final class Case {
        final int index;
        final long seed;
        final StringBuilder description = new StringBuilder();
        Object settings;
        Object firstPanel;
        Object secondPanel;
        double[][] arrays = new double[10][];
        int[] needed = new int[10];
        /** Settings changed from the default; a refusal of valid values may name only these. */
        final Set<String> changed = new LinkedHashSet<>();
        /** Causes that force a refusal: the exception type and the quoted names it may mention. */
        final Map<String, Set<String>> culprits = new TreeMap<>();
        boolean reportExisted;
        byte[] reportBefore;
        boolean throwingPanel;
        TestSettings values;

        Case(int index, long seed) {
            this.index = index;
            this.seed = seed;
        }

        void culprit(Class<?> type, String name) {
            culprits.computeIfAbsent(type.getName(), k -> new LinkedHashSet<>()).add(name);
        }

        @Override
        public String toString() {
            return "fuzz seed " + SEED + ", case " + index + " (case seed " + seed + "): "
                    + description;
        }
    }

    private enum Outcome { COMPLETED, UNSTABLE, PANEL_EXCEPTION, REFUSED_NULL, REFUSED_LOOKUP,
        REFUSED_ILLEGAL, REFUSED_DERIVED, REFUSED_IO }

    @TempDir
    Path dir;

    @Test
    void everyCallEndsWellFormedOrRefusedAsDocumented() throws Exception {
        Path report = dir.resolve("report.dat");
        Map<Outcome, Integer> tally = new TreeMap<>();
        Map<Outcome, Integer> implicitTally = new TreeMap<>();
        for (Outcome o : Outcome.values()) {
            tally.put(o, 0);
        }
        for (int k = 0; k < CASES; k++) {
            long caseSeed = SEED * 0x9E3779B97F4A7C15L + k;
            Case c = build(k, caseSeed, report);
            Outcome outcome;
            try {
                outcome = runAndJudge(c, report);
            } catch (AssertionError | RuntimeException | IOException e) {
                throw new AssertionError(c + "\n  -> " + e, e);
            }
            tally.merge(outcome, 1, Integer::sum);
            if (c.values instanceof SchemeSettings x && "implicit".equals(x.scheme)) {
                implicitTally.merge(outcome, 1, Integer::sum);
            }
        }
        System.out.println("fuzz seed " + SEED + ": " + CASES + " cases " + tally + ", of them implicit "
                + implicitTally);
        // The implicit scheme must run to its end and be refused often enough to be judged too.
        for (Outcome o : List.of(Outcome.COMPLETED, Outcome.REFUSED_ILLEGAL)) {
            assertTrue(implicitTally.getOrDefault(o, 0) >= CASES / 200,
                    "seed " + SEED + ": too few implicit cases ended " + o + ": " + implicitTally);
        }
        // The generator must reach every way a call can end, or the checks above prove little.
        for (Map.Entry<Outcome, Integer> e : tally.entrySet()) {
            assertTrue(e.getValue() >= CASES / 200,
                    "seed " + SEED + ": too few cases ended " + e.getKey() + ": " + tally);
        }
    }

    private Case build(int index, long caseSeed, Path report) throws IOException {
        Random rnd = new Random(caseSeed);
        // The scheme is drawn from a stream of its own, so the other draws stay those of the seed.
        SplittableRandom schemeRnd = new SplittableRandom(caseSeed);
        Case c = new Case(index, caseSeed);
        TestSettings s = schemeRnd.nextInt(4) == 0 ? new SchemeSettings(report.toString())
                : new TestSettings(report.toString());
        s.numSpace = 1 + rnd.nextInt(rnd.nextInt(8) == 0 ? 300 : 40);
        s.maxIter = 1 + rnd.nextInt(25);
        s.plotFreq = 1 + rnd.nextInt(4);
        s.printFreq = 1 + rnd.nextInt(6);
        c.values = s;

        // How wild this case is: some stay close to valid, some break many things at once.
        double oddRate = new double[] {0.0, 0.02, 0.06, 0.2}[rnd.nextInt(4)];
        for (Field f : settingsFields()) {
            Class<?> t = f.getType();
            String name = f.getName();
            try {
                if (t == double.class) {
                    double v = f.getDouble(s);
                    double nv = v;
                    if (rnd.nextDouble() < oddRate) {
                        nv = ODD_REALS[rnd.nextInt(ODD_REALS.length)];
                    } else if (rnd.nextInt(6) == 0 && v != 0) {
                        nv = v * (0.5 + rnd.nextDouble()); // valid, but a different column
                    }
                    if (Double.doubleToRawLongBits(nv) != Double.doubleToRawLongBits(v)) {
                        f.setDouble(s, nv);
                        c.changed.add(name);
                    }
                } else if (t == int.class && rnd.nextDouble() < oddRate) {
                    f.setInt(s, ODD_INTS[rnd.nextInt(ODD_INTS.length)]);
                    c.changed.add(name);
                } else if (t == long.class && rnd.nextDouble() < oddRate) {
                    f.setLong(s, ODD_ITERS[rnd.nextInt(ODD_ITERS.length)]);
                    c.changed.add(name);
                }
            } catch (IllegalAccessException e) {
                throw new AssertionError(e);
            }
        }
        c.changed.add("numSpace"); // never the default: the generator always picks it
        c.changed.add("maxIter");
        c.changed.add("plotFreq");
        c.changed.add("printFreq");

        // The report file: present with known bytes, absent, or a name that cannot be opened.
        int fileCase = rnd.nextInt(40);
        Files.deleteIfExists(report);
        if (fileCase == 0) {
            s.fileName = null;
            c.culprit(IllegalArgumentException.class, "fileName");
        } else if (fileCase == 1) {
            s.fileName = "";
            c.culprit(IllegalArgumentException.class, "fileName");
        } else if (fileCase == 2) {
            s.fileName = dir.resolve("no-such-dir").resolve("r.dat").toString();
            c.culprit(IOException.class, s.fileName);
        } else if (fileCase == 3) {
            s.fileName = dir.toString(); // a directory
            c.culprit(IOException.class, s.fileName);
        }
        if (rnd.nextInt(4) != 0) {
            byte[] before = new byte[1 + rnd.nextInt(300)];
            rnd.nextBytes(before);
            Files.write(report, before);
            c.reportExisted = true;
            c.reportBefore = before;
        }
        c.description.append("fileName=").append(s.fileName == null ? "null" : "'" + s.fileName
                + "'").append(c.reportExisted ? " (exists)" : "");

        c.settings = s;
        c.firstPanel = new TestPanel();
        c.secondPanel = new TestPanel();
        int kind = rnd.nextInt(60);
        if (kind == 0) {
            c.settings = new GoldenCases.ControlsOnly();
            ((GoldenCases.ControlsOnly) c.settings).fileName = s.fileName;
            c.culprit(NoSuchFieldError.class, "tempInitial");
            c.description.append(", settings of class ControlsOnly");
        } else if (kind == 1) {
            GoldenCases.MistypedSettings m = new GoldenCases.MistypedSettings();
            m.fileName = s.fileName;
            c.settings = m;
            c.culprit(NoSuchFieldError.class, "numSpace");
            c.description.append(", settings with a double numSpace");
        } else if (kind == 2) {
            c.settings = new Object();
            c.culprit(NoSuchFieldError.class, "threadStop");
            c.description.append(", settings of class Object");
        } else if (kind == 3) {
            c.secondPanel = "not a panel";
            c.culprit(NoSuchMethodError.class, "repaint");
            c.description.append(", second panel a String");
        } else if (kind < 7) {
            c.throwingPanel = true;
            ((TestPanel) c.firstPanel).onRepaint = () -> {
                throw new IllegalStateException("panel refuses to paint");
            };
            c.description.append(", first panel throws");
        }

        // Settings checks, judged from the documented limits alone.
        for (Field f : settingsFields()) {
            if (f.getType() != double.class) {
                continue;
            }
            String name = f.getName();
            double v;
            try {
                v = f.getDouble(s);
            } catch (IllegalAccessException e) {
                throw new AssertionError(e);
            }
            if (!Double.isFinite(v) || (POSITIVE.contains(name) && !(v > 0))
                    || (NONZERO.contains(name) && v == 0) || (NONNEGATIVE.contains(name) && !(v >= 0))) {
                c.culprit(IllegalArgumentException.class, name);
            }
        }
        double largest = Math.max(Math.max(s.tempInitial, s.tempTop),
                Math.max(s.tempBottom, s.tempFreeze));
        if (!(largest > 0)) {
            for (String t : TEMPERATURES) {
                c.culprit(IllegalArgumentException.class, t);
            }
        }
        for (String name : COUNTS) {
            int v;
            try {
                v = TestSettings.class.getField(name).getInt(s);
            } catch (ReflectiveOperationException e) {
                throw new AssertionError(e);
            }
            if (v < 1) {
                c.culprit(IllegalArgumentException.class, name);
            }
        }
        if (s.maxIter < Integer.MIN_VALUE || s.maxIter > Integer.MAX_VALUE) {
            c.culprit(IllegalArgumentException.class, "maxIter");
        }
        if (s instanceof SchemeSettings x) {
            drawScheme(x, schemeRnd, oddRate, c);
        }

        // Arrays: mostly the right length, sometimes shorter, longer, empty or null.
        long nodes = (long) s.numSpace + 1;
        for (int a = 0; a < 10; a++) {
            int need = a == 7 || a == 8 ? 2 : a == 9 ? 3 : (int) Math.max(1, Math.min(nodes, 1 << 20));
            int length = need;
            int roll = rnd.nextInt(100);
            if (roll < 2) {
                length = Math.max(0, need - 1);
            } else if (roll < 3) {
                length = 0;
            } else if (roll < 8) {
                length = need + 1 + rnd.nextInt(5);
            }
            if (nodes > 4096 && a < 7) {
                length = Math.min(length, 4096); // a huge numSpace gets arrays far too short
            }
            c.needed[a] = need;
            if (rnd.nextInt(150) == 0) {
                c.arrays[a] = null;
                c.culprit(NullPointerException.class, ARRAY_NAMES[a]);
            } else {
                c.arrays[a] = new double[length];
                Arrays.fill(c.arrays[a], TAIL);
                if (s.numSpace >= 1 && length < (a < 7 ? nodes : need)) {
                    c.culprit(IllegalArgumentException.class, ARRAY_NAMES[a]);
                }
            }
        }
        if (rnd.nextInt(120) == 0) {
            c.settings = null;
            c.culprit(NullPointerException.class, "settings");
        }
        if (rnd.nextInt(120) == 0) {
            c.firstPanel = null;
            c.culprit(NullPointerException.class, "firstPanel");
        }
        if (rnd.nextInt(120) == 0) {
            c.secondPanel = null;
            c.culprit(NullPointerException.class, "secondPanel");
        }
        c.description.append(", numSpace=").append(s.numSpace).append(", maxIter=")
                .append(s.maxIter).append(", plotFreq=").append(s.plotFreq)
                .append(", printFreq=").append(s.printFreq).append(", changed=")
                .append(describeChanged(s, c.changed)).append(", array lengths=")
                .append(lengths(c.arrays)).append(", culprits=").append(c.culprits);
        return c;
    }

    private static final String[] SCHEMES = {"implicit", "implicit", "implicit", "implicit",
        "implicit", "explicit", "explicit", null, "Implicit", ""};
    private static final String[] BOTTOMS = {"closed", "closed", "pool", "pool", "pool", "pool",
        null, "sea"};

    /** The scheme, its bottom and tolerances; the tolerances are read only for the implicit scheme. */
    private static void drawScheme(SchemeSettings x, SplittableRandom rnd, double oddRate, Case c) {
        SchemeSettings defaults = new SchemeSettings(null);
        x.scheme = SCHEMES[rnd.nextInt(SCHEMES.length)];
        x.bottom = BOTTOMS[rnd.nextInt(BOTTOMS.length)];
        x.relTol = rnd.nextDouble() < oddRate ? ODD_REALS[rnd.nextInt(ODD_REALS.length)]
                : Math.pow(10, -2 - rnd.nextInt(9));
        x.wetLimit = rnd.nextDouble() < oddRate ? ODD_REALS[rnd.nextInt(ODD_REALS.length)]
                : 0.1 + 0.8 * rnd.nextDouble();
        if (!java.util.Objects.equals(x.scheme, defaults.scheme)) {
            c.changed.add("scheme");
        }
        if (!java.util.Objects.equals(x.bottom, defaults.bottom)) {
            c.changed.add("bottom");
        }
        c.changed.add("relTol");
        c.changed.add("wetLimit");
        boolean implicit = "implicit".equals(x.scheme);
        if (!List.of("explicit", "implicit").contains(String.valueOf(x.scheme))) {
            c.culprit(IllegalArgumentException.class, "scheme");
        } else if (!List.of("closed", "pool").contains(String.valueOf(x.bottom))) {
            c.culprit(IllegalArgumentException.class, "bottom");
        } else if ("pool".equals(x.bottom) && !implicit) {
            c.culprit(IllegalArgumentException.class, "bottom");
        } else if (implicit) {
            if (!(x.relTol > 0 && x.relTol < 1)) {
                c.culprit(IllegalArgumentException.class, "relTol");
            }
            if (!(x.wetLimit > 0 && x.wetLimit < 1)) {
                c.culprit(IllegalArgumentException.class, "wetLimit");
            }
        }
        c.description.append(", scheme=").append(x.scheme).append(", bottom=").append(x.bottom)
                .append(", relTol=").append(x.relTol).append(", wetLimit=").append(x.wetLimit);
    }

    private Outcome runAndJudge(Case c, Path report) throws IOException {
        Throwable thrown = null;
        try {
            CallCalc.cppCalc(c.settings, c.firstPanel, c.secondPanel, c.arrays[0], c.arrays[1],
                    c.arrays[2], c.arrays[3], c.arrays[4], c.arrays[5], c.arrays[6], c.arrays[7],
                    c.arrays[8], c.arrays[9]);
        } catch (Throwable t) {
            thrown = t;
        }
        checkTails(c);

        if (!c.culprits.isEmpty()) {
            if (thrown == null) {
                fail("the call completed although it had to be refused");
            }
            Outcome o = matchCulprit(c, thrown);
            assertUntouched(c, report);
            return o;
        }
        if (thrown == null) {
            assertWellFormed(c, report, false);
            return Outcome.COMPLETED;
        }
        if (thrown instanceof ArithmeticException) {
            String m = String.valueOf(thrown.getMessage());
            assertTrue(m.contains("iteration") && m.contains("\"timeInterv\""),
                    "unstable-step message: " + m);
            assertWellFormed(c, report, true);
            return Outcome.UNSTABLE;
        }
        if (c.throwingPanel && thrown instanceof IllegalStateException
                && "panel refuses to paint".equals(thrown.getMessage())) {
            assertHeader(c, report);
            return Outcome.PANEL_EXCEPTION;
        }
        if (thrown instanceof IllegalArgumentException) {
            // Valid one by one, but together they give a degenerate column (a scale that
            // overflows, no Plateau borders at a node, a negative area): only a setting this
            // case changed may be named.
            String m = String.valueOf(thrown.getMessage());
            assertTrue(namesChanged(c, m), "refusal of valid settings names none that changed: " + m);
            assertUntouched(c, report);
            return Outcome.REFUSED_DERIVED;
        }
        throw new AssertionError("undocumented outcome", thrown);
    }

    private static Outcome matchCulprit(Case c, Throwable thrown) {
        String m = String.valueOf(thrown.getMessage());
        for (Map.Entry<String, Set<String>> e : c.culprits.entrySet()) {
            if (!e.getKey().equals(thrown.getClass().getName())) {
                continue;
            }
            for (String name : e.getValue()) {
                // The look-up errors and the IOException name the field or file unquoted.
                boolean named = thrown instanceof IOException || thrown instanceof LinkageError
                        ? m.contains(name) : m.contains("\"" + name + "\"");
                if (named) {
                    if (thrown instanceof NullPointerException) {
                        return Outcome.REFUSED_NULL;
                    }
                    if (thrown instanceof LinkageError) {
                        return Outcome.REFUSED_LOOKUP;
                    }
                    if (thrown instanceof IOException) {
                        return Outcome.REFUSED_IO;
                    }
                    return Outcome.REFUSED_ILLEGAL;
                }
            }
        }
        // The report is opened last: a degenerate column may be refused before that.
        boolean onlyTheFile = c.culprits.keySet().equals(Set.of(IOException.class.getName()));
        if (onlyTheFile && thrown instanceof IllegalArgumentException && namesChanged(c, m)) {
            return Outcome.REFUSED_DERIVED;
        }
        throw new AssertionError("refused with " + thrown + ", which matches none of the causes",
                thrown);
    }

    /** Whether the message names, in quotes, a setting this case changed. */
    private static boolean namesChanged(Case c, String message) {
        String m = message
                .replace("\"bubbleA\"..\"bubbleE\"",
                        "\"bubbleA\" \"bubbleB\" \"bubbleC\" \"bubbleD\" \"bubbleE\"")
                .replace("\"phiA\"..\"phiE\"", "\"phiA\" \"phiB\" \"phiC\" \"phiD\" \"phiE\"");
        return c.changed.stream().anyMatch(n -> m.contains("\"" + n + "\""));
    }

    private static void checkTails(Case c) {
        for (int a = 0; a < 10; a++) {
            double[] v = c.arrays[a];
            if (v == null) {
                continue;
            }
            for (int i = c.needed[a]; i < v.length; i++) {
                if (Double.doubleToRawLongBits(v[i]) != Double.doubleToRawLongBits(TAIL)) {
                    fail("\"" + ARRAY_NAMES[a] + "\"[" + i + "] beyond the needed length "
                            + c.needed[a] + " was written: " + v[i]);
                }
            }
        }
    }

    private static void assertUntouched(Case c, Path report) throws IOException {
        if (c.reportExisted) {
            assertTrue(Files.exists(report), "a refused run removed the report");
            if (!Arrays.equals(c.reportBefore, Files.readAllBytes(report))) {
                fail("a refused run changed the existing report");
            }
        } else {
            assertTrue(!Files.exists(report), "a refused run created the report");
        }
    }

    private static void assertHeader(Case c, Path report) throws IOException {
        List<String> lines = Arrays.asList(
                new String(Files.readAllBytes(report), StandardCharsets.ISO_8859_1).split("\n", -1));
        assertTrue(lines.size() > HEADER_LINES, "report shorter than its header");
        assertTrue(lines.get(0).equals("#parameters in real world:"), "first line " + lines.get(0));
        assertTrue(lines.get(HEADER_LINES - 1).startsWith("e                          = "),
                "last header line " + lines.get(HEADER_LINES - 1));
    }

    /**
     * Header, then one table per periodic snapshot and a final one, each of every second node.
     * An unstable iteration ends the run before its periodic snapshot; the final one shows it.
     */
    private static void assertWellFormed(Case c, Path report, boolean unstable)
            throws IOException {
        assertHeader(c, report);
        TestSettings s = c.values;
        int iterations = (int) c.arrays[9][2];
        assertTrue(c.arrays[9][2] == iterations && iterations >= 0,
                "frontInfo[2] is not an iteration count: " + c.arrays[9][2]);
        if (s.maxIter < 0) {
            assertTrue(iterations == 0, "negative maxIter ran " + iterations + " iterations");
        } else {
            assertTrue(iterations <= s.maxIter + 1,
                    iterations + " iterations for maxIter " + s.maxIter);
        }
        int expectedTables = 1;
        for (int i = 1; i <= (unstable ? iterations - 1 : iterations); i++) {
            if ((i - 1) % s.printFreq == 0) {
                expectedTables++;
            }
        }
        String[] lines = new String(Files.readAllBytes(report), StandardCharsets.ISO_8859_1)
                .split("\n", -1);
        int tables = 0;
        int rows = 0;
        for (int i = HEADER_LINES; i < lines.length; i++) {
            if (lines[i].startsWith("#time passed: ")) {
                tables++;
            } else if (lines[i].startsWith(" ")) {
                rows++;
                int columns = lines[i].trim().split(" +").length;
                assertTrue(columns == 7, "row with " + columns + " columns: " + lines[i]);
            }
        }
        assertTrue(tables == expectedTables,
                tables + " snapshots for " + iterations + " iterations, expected " + expectedTables);
        assertTrue(rows == tables * (s.numSpace / 2 + 1), rows + " rows in " + tables + " tables");
    }

    private static final List<Field> SETTINGS_FIELDS = listSettingsFields();

    private static List<Field> settingsFields() {
        return SETTINGS_FIELDS;
    }

    private static List<Field> listSettingsFields() {
        // Sorted, so that a seed gives the same cases on every virtual machine.
        List<Field> out = new ArrayList<>();
        Field[] all = TestSettings.class.getFields();
        Arrays.sort(all, (x, y) -> x.getName().compareTo(y.getName()));
        for (Field f : all) {
            if (!Modifier.isStatic(f.getModifiers()) && !Modifier.isVolatile(f.getModifiers())
                    && f.getType().isPrimitive()) {
                out.add(f);
            }
        }
        return out;
    }

    private static String describeChanged(TestSettings s, Set<String> changed) {
        StringBuilder b = new StringBuilder("{");
        for (String name : changed) {
            try {
                b.append(name).append('=').append(s.getClass().getField(name).get(s))
                        .append(' ');
            } catch (ReflectiveOperationException e) {
                throw new AssertionError(e);
            }
        }
        return b.append('}').toString();
    }

    private static String lengths(double[][] arrays) {
        StringBuilder b = new StringBuilder("[");
        for (double[] a : arrays) {
            b.append(a == null ? "null" : String.valueOf(a.length)).append(' ');
        }
        return b.append(']').toString();
    }

}
