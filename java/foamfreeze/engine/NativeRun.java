package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NativeValues;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * One run through typed arguments: the values as the engine's table orders them, the file names
 * as standard UTF-8 bytes, a {@link RunListener} for the run's course and a result that says how
 * it ended. The same engine as {@code CallCalc.cppCalc} writes the same report.
 */
public final class NativeRun {
    static {
        try {
            Class.forName("CallCalc", true, NativeRun.class.getClassLoader());
        } catch (ClassNotFoundException e) {
            throw (LinkageError) new NoClassDefFoundError("CallCalc").initCause(e);
        }
    }

    /**
     * How a run that started ended, as the engine says it: its end and last iteration, the
     * simulated time, the located freezing (time s and meeting depth m; NaN when it did not
     * freeze), the watch at the end (fronts, liquid, over-wet record), the scheme's figures (pool
     * depth m, solver steps; zero without), the failure's message ("" for none) and that message
     * with its cause, the scheme's report note, and every figure of the engine's table by its key
     * (in the table's order; {@link Figures} has their units).
     */
    public record Result(RunEnd end, int iterations, double time, boolean frozen, double frozenTime,
            double meetingDepth, Watch watch, boolean hasFigures, double pool, long solverSteps, Cause cause,
            String message, String explained, String note, Map<String, Double> figures) {
        public Result {
            figures = Collections.unmodifiableMap(new LinkedHashMap<>(figures));
        }

        /** The figure of this key, as {@link Figures#keys()} names them. */
        public double figure(String key) {
            Double v = figures.get(key);
            if (v == null) {
                throw new IllegalArgumentException("no figure \"" + key + "\" in the result; known: " + figures.keySet());
            }
            return v;
        }
    }

    /** What made a failed step fail, as the advice sees it. */
    public enum Cause {
        /** No failure, or the solver's own reason. */
        NONE,
        /** The step is above the stable one. */
        STEP,
        /** The grid is too coarse for any step. */
        GRID,
        /** The advice finds the settings stable. */
        UNKNOWN
    }

    private NativeRun() {
    }

    /**
     * Runs the settings to their end on this thread, writing the report and, where named, the
     * profiles and fronts tables.
     *
     * @throws IllegalArgumentException when the settings cannot run (nothing is written)
     * @throws IOException when an output cannot be opened or written
     */
    public static Result run(FoamSettings settings, Path report, Path profiles, Path fronts, RunListener listener)
            throws IOException {
        NativeValues v = new NativeValues(settings);
        Object[] out = run(v.real, v.whole, v.text, bytes(report), bytes(profiles), bytes(fronts), listener);
        int[] whole = (int[]) out[0];
        Map<String, Double> f = Figures.map((double[]) out[1]);
        return new Result(RunEnd.of(whole[0]), f.get("iterations").intValue(), f.get("time"), f.get("frozen") != 0,
                f.get("frozenTime"), f.get("meetingDepth"), (Watch) out[2], f.get("hasFigures") != 0, f.get("pool"),
                f.get("solverSteps").longValue(), Cause.values()[whole[1]], (String) out[3], (String) out[4],
                (String) out[5], f);
    }

    private static byte[] bytes(Path p) {
        return p == null ? null : p.toString().getBytes(StandardCharsets.UTF_8);
    }

    private static native Object[] run(double[] real, long[] whole, String[] text, byte[] report, byte[] profiles,
            byte[] fronts, RunListener listener) throws IOException;
}
