package foamfreeze.engine;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.settings.Duration;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NumberText;
import java.nio.file.Path;
import java.util.EnumMap;
import java.util.Locale;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The engine words the warnings; these are the words Java's own formatter gave before, written
 * here with String.format so the engine's rounding (half up on the shortest digits, %g's switch
 * to an exponent) is held against the real thing on watches of real runs.
 */
class WetLayerWordsTest {
    @TempDir
    Path dir;

    /** The warnings of a run, each with the watch of its step. */
    Map<RunListener.Warning, Watch> heard(FoamSettings s, String name) throws Exception {
        Map<RunListener.Warning, Watch> warned = new EnumMap<>(RunListener.Warning.class);
        NativeRun.run(s, dir.resolve(name + ".txt"), null, null, new RunListener() {
            @Override
            public boolean keepGoing() {
                return true;
            }

            @Override
            public void hold() {
            }

            @Override
            public void frame(Frame frame) {
            }

            @Override
            public void warned(RunListener.Warning kind, Watch w) {
                warned.put(kind, w);
            }
        });
        return warned;
    }

    static String time(double seconds) {
        if (Math.abs(seconds) < 120) {
            return String.format(Locale.ROOT, "%s s", NumberText.format(Math.round(seconds * 1e6) / 1e6));
        }
        return duration(seconds) + " (" + NumberText.format(Math.round(seconds * 1e3) / 1e3) + " s)";
    }

    /** How Java wrote a simulated time in s, min or h before the engine did. */
    static String duration(double seconds) {
        if (!Double.isFinite(seconds)) {
            return seconds + " s";
        }
        Duration.Unit u = Duration.Unit.of(seconds);
        if (u == Duration.Unit.H && Math.abs(seconds) >= 3600e6) {
            return NumberText.format(seconds) + " s";
        }
        return String.format(Locale.ROOT, u == Duration.Unit.H ? "%.2f %s" : "%.1f %s", seconds / u.seconds, u.name);
    }

    static String wet(Watch w, double limit, boolean pool) {
        return String.format(Locale.ROOT, "after %s the liquid fraction reached %.3g at %.2f cm from the top, above "
                + "wetLimit %s: the bubbles no longer touch there and the model no longer describes a foam%s",
                time(w.wetSince), w.wetSinceFraction, 100 * w.wetSinceDepth, NumberText.format(limit),
                pool ? "" : " (bottom=pool with scheme=implicit lets the liquid run into a pool)");
    }

    static String aboveOne(double fraction, double depth, double at) {
        return String.format(Locale.ROOT, "liquid fraction %.3g at %.2f cm after %s: more liquid than volume, the foam "
                + "model does not hold there", fraction, 100 * depth, time(at));
    }

    static String zigzag(Watch w) {
        return String.format(Locale.ROOT, "odd-even zig-zag of the explicit scheme from %s on: at %.2f cm neighbouring "
                + "temperatures alternate by %.2f K (warmest %.2f K, the column started or is held at most at %.2f K); "
                + "the temperatures there are not to be trusted: use a finer grid (numSpace), a smaller step "
                + "(timeInterv) or scheme=implicit", time(w.zigzagTime), 100 * w.zigzagDepth, 2 * w.zigzagAmplitude,
                w.zigzagWarmest, w.ceiling);
    }

    /** A wet implicit column passes the wet limit and then 1 in its closed bottom node. */
    @Test
    void aWetImplicitColumnIsWordedAsJavaWordedIt() throws Exception {
        FoamSettings s = new FoamSettings();
        s.scheme = "implicit";
        s.numSpace = 50;
        s.phiD = 1e-7;
        s.timeInterv = 10;
        s.maxIter = 100;
        Map<RunListener.Warning, Watch> warned = heard(s, "wet");
        Watch w = warned.get(RunListener.Warning.WET_LIMIT);
        assertTrue(w != null && warned.containsKey(RunListener.Warning.OVERFULL), warned.toString());
        for (boolean pool : new boolean[] {false, true}) {
            assertEquals(wet(w, s.wetLimit, pool), WetLayer.warning(w, s.wetLimit, pool));
        }
        Watch o = warned.get(RunListener.Warning.OVERFULL);
        assertEquals(aboveOne(o.overfullFraction, o.overfullDepth, o.overfullTime), WetLayer.firstBreakdown(o));
        assertEquals(aboveOne(o.wetMax, o.wetMaxDepth, o.wetMaxTime), WetLayer.breakdown(o));
    }

    /** The explicit scheme's zig-zag in the default column. */
    @Test
    void theDefaultColumnsZigZagIsWordedAsJavaWordedIt() throws Exception {
        FoamSettings s = new FoamSettings();
        Watch w = heard(s, "zigzag").get(RunListener.Warning.ZIGZAG);
        assertTrue(w != null, "no zig-zag heard");
        assertEquals(zigzag(w), WetLayer.zigzag(w));
    }

    /** Times under and over two minutes and two hours, halves, and what is not finite. */
    @Test
    void timesAreWordedAsJavaWordedThem() {
        double[] seconds = {0, -0.0, 1e-7, 0.05, 0.25, 12.5, 70.35, 119.95, 119.9999996, 120, 150.5, 1234.5678,
            7199.99, 7200, 9000, 12345.678, -300, 3.6e9, 1e12, 1.0 / 3, 2.0 / 3 * 1e4, Double.NaN,
            Double.POSITIVE_INFINITY};
        for (double t : seconds) {
            assertEquals(duration(t), Duration.text(t), "duration of " + t);
            assertEquals(time(t), WetLayer.exact(t), "time of " + t);
        }
    }
}
