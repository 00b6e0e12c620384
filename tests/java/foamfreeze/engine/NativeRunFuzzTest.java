package foamfreeze.engine;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import foamfreeze.settings.Type;
import java.io.IOException;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.SplittableRandom;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Random values in the settings' fields, as any caller of the typed path may leave them, thrown
 * at {@link NativeRun} under both schemes: every run either ends with a result or is refused with
 * an {@link IllegalArgumentException} that names a setting this case changed, and a refused run
 * leaves the report as it was. Each run is held to a few hundred passes by its listener. Seeded:
 * a failure prints the seed and the case.
 */
class NativeRunFuzzTest {
    private static final long SEED = Long.getLong("foamfreeze.fuzz.seed", 20261224L);
    private static final int CASES = Integer.getInteger("foamfreeze.fuzz.typedCases", 400);
    private static final byte[] UNTOUCHED = "left as it was\n".getBytes(StandardCharsets.UTF_8);

    private static final double[] REALS = {0, -0.0, -1, 1e-300, 1e-9, 0.5, 2, 1e9, 1e300, Double.MAX_VALUE,
        Double.MIN_VALUE, Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY};
    private static final long[] WHOLES = {Long.MIN_VALUE, Integer.MIN_VALUE, -1, 0, 1, 2, 3, 10, 200,
        Integer.MAX_VALUE, (long) Integer.MAX_VALUE + 1, Long.MAX_VALUE};

    @TempDir
    Path dir;

    @Test
    void everyRunEndsWithAResultOrARefusalNamingAChangedSetting() throws Exception {
        SplittableRandom random = new SplittableRandom(SEED);
        int refused = 0;
        int ran = 0;
        for (int n = 0; n < CASES; n++) {
            List<String> changed = new ArrayList<>();
            FoamSettings s = settings(random, changed);
            Path report = dir.resolve("case.txt");
            Files.write(report, UNTOUCHED);
            String what = "seed " + SEED + ", case " + n + ": " + changed;
            try {
                NativeRun.Result r = NativeRun.run(s, report, dir.resolve("case.profiles.csv"),
                        dir.resolve("case.fronts.csv"), new Passes(300));
                assertTrue(r.end() != RunEnd.NONE, what + ": a run with a result has an end");
                assertTrue(Files.size(report) > UNTOUCHED.length, what + ": the report was written");
                ran++;
            } catch (IllegalArgumentException e) {
                String m = String.valueOf(e.getMessage());
                assertTrue(changed.stream().anyMatch(k -> names(m, k)),
                        what + ": the refusal names no changed setting: " + m);
                assertArrayEquals(UNTOUCHED, Files.readAllBytes(report), what + ": a refused run wrote its report");
                refused++;
            } catch (ArithmeticException e) {
                // a step that became unstable or a solver that gave up: allowed, said in its words
                assertTrue(String.valueOf(e.getMessage()).contains("iteration"), what + ": " + e.getMessage());
            } catch (IOException | RuntimeException | Error e) {
                fail(what + ": " + e, e);
            }
        }
        assertTrue(refused > CASES / 10 && ran > CASES / 10, "both kinds seen: " + ran + " ran, " + refused + " refused");
    }

    /** Whether a message names the key, alone or in its family's range ("bubbleA".."bubbleE"). */
    private static boolean names(String message, String key) {
        if (message.contains("\"" + key + "\"")) {
            return true;
        }
        String family = key.replaceFirst("[A-E]$", "");
        return !family.equals(key) && message.contains("\"" + family + "A\"..\"" + family + "E\"");
    }

    /** The defaults with a few fields set straight, past any parsing, to edge values. */
    private static FoamSettings settings(SplittableRandom random, List<String> changed) throws Exception {
        FoamSettings s = new FoamSettings();
        s.maxIter = 400; // the listener ends long runs sooner; this keeps an untouched limit short too
        if (random.nextInt(4) == 0) {
            s.set("scheme", "implicit", null);
            if (random.nextBoolean()) {
                s.set("bottom", "pool", null);
            }
        }
        for (Setting t : SettingsTable.SETTINGS) {
            if (t.type() == Type.STRING || random.nextInt(12) != 0) {
                continue;
            }
            Field f = FoamSettings.class.getField(t.key());
            switch (t.type()) {
                case D -> f.setDouble(s, random.nextBoolean() ? REALS[random.nextInt(REALS.length)]
                        : ((Double) t.defaultValue()) * (0.25 + 2 * random.nextDouble()));
                case I -> f.setInt(s, (int) WHOLES[random.nextInt(WHOLES.length)]);
                case J -> f.setLong(s, WHOLES[random.nextInt(WHOLES.length)]);
                default -> {
                }
            }
            changed.add(t.key());
        }
        return s;
    }

    /** Lets a run make a given number of passes, then ends it. */
    private static final class Passes implements RunListener {
        private int left;

        Passes(int passes) {
            left = passes;
        }

        @Override
        public boolean keepGoing() {
            return left-- > 0;
        }

        @Override
        public void hold() {
        }

        @Override
        public void frame(Frame frame) {
        }
    }
}
