package foamfreeze.engine;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.NativeValues;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;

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

    /** How a run that started ended: the engine's end, the last iteration, the failure's message ("" for none). */
    public record Result(RunEnd end, int iterations, String message) {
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
        int[] figures = (int[]) out[0];
        return new Result(RunEnd.of(figures[0]), figures[1], (String) out[1]);
    }

    private static byte[] bytes(Path p) {
        return p == null ? null : p.toString().getBytes(StandardCharsets.UTF_8);
    }

    private static native Object[] run(double[] real, long[] whole, String[] text, byte[] report, byte[] profiles,
            byte[] fronts, RunListener listener) throws IOException;
}
