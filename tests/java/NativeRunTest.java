import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.Figures;
import foamfreeze.engine.Frame;
import foamfreeze.engine.NativeRun;
import foamfreeze.engine.RunEnd;
import foamfreeze.engine.RunListener;
import foamfreeze.engine.Simulation;
import foamfreeze.engine.Watch;
import foamfreeze.results.RunRecord;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NumberText;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The typed run: the same engine as cppCalc, a listener that hears it, and a result that says how it ended. */
class NativeRunTest {
    @TempDir
    Path dir;

    /** Hears a run; stops it after {@code passes} passes of the loop (never for a negative count). */
    static class Heard implements RunListener {
        final List<Frame> frames = new ArrayList<>();
        final int passes;
        int asked;
        int holds;

        Heard(int passes) {
            this.passes = passes;
        }

        @Override
        public boolean keepGoing() {
            return passes < 0 || asked++ < passes;
        }

        @Override
        public void hold() {
            holds++;
        }

        @Override
        public void frame(Frame frame) {
            frames.add(frame);
        }
    }

    static FoamSettings small() {
        FoamSettings s = new FoamSettings();
        s.numSpace = 20;
        s.foamHeight = 0.01;
        s.maxIter = 500;
        s.plotFreq = 100;
        s.printFreq = 100;
        return s;
    }

    @Test
    void writesTheReportCppCalcWritesAndAFramePerRefresh() throws Exception {
        FoamSettings s = small();
        s.fileName = dir.resolve("described.txt").toString();
        TypedPathTest.cppCalc(s, TypedPathTest.arrays(s.numSpace + 1));

        Heard heard = new Heard(-1);
        NativeRun.Result r = NativeRun.run(small(), dir.resolve("typed.txt"), dir.resolve("typed.profiles.csv"), null, heard);
        assertEquals(RunEnd.ITERATION_LIMIT, r.end());
        assertEquals(501, r.iterations());
        assertEquals("", r.message());
        assertFalse(r.frozen());
        assertTrue(Double.isNaN(r.frozenTime()));
        assertArrayEquals(Files.readAllBytes(dir.resolve("described.txt")), Files.readAllBytes(dir.resolve("typed.txt")));
        assertTrue(Files.size(dir.resolve("typed.profiles.csv")) > 0);
        assertEquals(List.of(0, 101, 201, 301, 401, 501, 501), heard.frames.stream().map(f -> f.iteration).toList());
        assertEquals(501, heard.holds);
        Frame start = heard.frames.get(0);
        assertArrayEquals(small().startLiquid(21), start.liquid());
        assertEquals(0.01, start.depth()[20], 1e-15);
        assertEquals(501 * 0.05, heard.frames.get(6).time, 1e-12);
        start.liquid()[0] = 7; // a copy: the frame stays as it was
        assertFalse(start.liquid()[0] == 7);
    }

    /**
     * Each warning once, as it happens, with the watch of its step (the wet limit at the first
     * step); the saved instants as they come, from the start to the end.
     */
    @Test
    void warningsAndInstantsAreHeard() throws Exception {
        List<RunListener.Warning> warned = new ArrayList<>();
        List<Double> instants = new ArrayList<>();
        Heard heard = new Heard(-1) {
            @Override
            public void warned(RunListener.Warning kind, foamfreeze.engine.Watch w) {
                warned.add(kind);
                assertEquals(0.05, w.wetSince, 1e-12);
            }

            @Override
            public void instant(double time, int iteration, double upper, double lower) {
                instants.add(time);
            }
        };
        FoamSettings s = small();
        s.wetLimit = 0.001;
        NativeRun.Result r = NativeRun.run(s, dir.resolve("w.txt"), null, null, heard);
        assertEquals(RunListener.Warning.WET_LIMIT, warned.get(0));
        assertEquals(warned.size(), warned.stream().distinct().count(), "each once: " + warned);
        assertEquals(0.05, r.watch().wetSince, 1e-12);
        assertEquals(0.0, instants.get(0));
        assertEquals(r.time(), instants.get(instants.size() - 1), 1e-12);
    }

    @Test
    void aListenerThatSaysStopEndsTheRunAsStopped() throws Exception {
        Heard heard = new Heard(3);
        NativeRun.Result r = NativeRun.run(small(), dir.resolve("r.txt"), null, null, heard);
        assertEquals(RunEnd.STOPPED, r.end());
        assertEquals(3, r.iterations());
    }

    @Test
    void aFailedStepIsAResultAndRefusedSettingsWriteNothing() throws Exception {
        FoamSettings unstable = small();
        unstable.timeInterv = 5;
        NativeRun.Result r = NativeRun.run(unstable, dir.resolve("u.txt"), null, null, new Heard(-1));
        assertEquals(RunEnd.FAILED, r.end());
        assertTrue(r.message().contains("unstable"), r.message());

        FoamSettings refused = small();
        refused.foamHeight = -1;
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> NativeRun.run(refused, dir.resolve("x.txt"), null, null, new Heard(-1)));
        assertTrue(e.getMessage().contains("\"foamHeight\""), e.getMessage());
        assertFalse(Files.exists(dir.resolve("x.txt")));
    }

    @Test
    void namesCrossAsUtf8AndTheListenersExceptionsComeBack() throws Exception {
        Path name = dir.resolve("r\uD83D\uDE00é.txt");
        NativeRun.run(small(), name, null, null, new Heard(-1));
        assertTrue(Files.exists(name));
        RunListener throwing = new Heard(-1) {
            @Override
            public void frame(Frame frame) {
                throw new IllegalStateException("no room");
            }
        };
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> NativeRun.run(small(), dir.resolve("t.txt"), null, null, throwing));
        assertEquals("no room", e.getMessage());
    }
    /** Every row of the engine's figure table reaches Java by its key, with the typed accessors' values. */
    @Test
    void theFigureMapHoldsEveryNativeRowWithTheTypedValues() throws Exception {
        FoamSettings s = small();
        s.maxIter = 100000;
        NativeRun.Result r = NativeRun.run(s, dir.resolve("f.txt"), null, null, new Heard(-1));
        assertEquals(RunEnd.FROZEN, r.end());
        assertEquals(Figures.keys(), List.copyOf(r.figures().keySet()));
        Watch w = r.watch();
        Map<String, Double> typed = Map.ofEntries(Map.entry("iterations", (double) r.iterations()),
                Map.entry("time", r.time()), Map.entry("frozen", r.frozen() ? 1.0 : 0.0),
                Map.entry("frozenTime", r.frozenTime()), Map.entry("meetingDepth", r.meetingDepth()),
                Map.entry("hasFigures", r.hasFigures() ? 1.0 : 0.0), Map.entry("pool", r.pool()),
                Map.entry("solverSteps", (double) r.solverSteps()), Map.entry("upper", w.upper),
                Map.entry("lower", w.lower), Map.entry("frozenShare", w.frozenShare), Map.entry("liquid", w.liquid),
                Map.entry("liquidStart", w.liquidStart), Map.entry("warmest", w.warmest),
                Map.entry("ceiling", w.ceiling), Map.entry("wetMax", w.wetMax), Map.entry("wetMaxDepth", w.wetMaxDepth),
                Map.entry("wetMaxTime", w.wetMaxTime), Map.entry("wetThicknessMax", w.wetThicknessMax),
                Map.entry("wetSince", w.wetSince), Map.entry("zigzagTime", w.zigzagTime),
                Map.entry("overfullTime", w.overfullTime), Map.entry("saveEvery", w.saveEvery));
        typed.forEach((key, value) -> assertEquals(value, r.figure(key), key));
        assertTrue(r.figure("frozenTime") <= r.time());
        assertThrows(IllegalArgumentException.class, () -> r.figure("noSuchFigure"));
        List<String> record = RunRecord.figureLines(r.figures());
        assertEquals(Figures.rows().size() + 1, record.size());
        assertTrue(record.contains("figure: iterations = " + r.iterations()), record.toString());
        assertTrue(record.contains("figure: frozenTime = " + NumberText.format(r.frozenTime()) + " s"), record.toString());
    }
}
