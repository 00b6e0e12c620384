import java.io.File;
import java.io.IOException;
import java.net.URISyntaxException;

/**
 * The native simulation. One call of {@link #cppCalc} is one whole run on the calling thread.
 *
 * <p>The library is {@code System.load}ed from the file named by the system property
 * {@code foamfreeze.library} when it is set; otherwise {@code System.loadLibrary("foamfreeze")}
 * searches {@code java.library.path}, and as a last resort the directory of the jar holding this
 * class is tried, so that {@code java -jar build/foamfreeze.jar} works from a build tree.
 */
public final class CallCalc {
    static {
        load();
    }

    private CallCalc() {
    }

    /**
     * Runs one simulation. Settings and panels are read by name: the settings need the fields of
     * the intake plus "fileName", "threadStop" and "threadPause"; each panel needs "repaint()".
     *
     * @throws IOException when the report cannot be opened or written
     * @throws IllegalArgumentException when a setting or an array breaks a limit of the run
     * @throws ArithmeticException when the explicit step became unstable (the report then ends
     *     with the state that showed it)
     */
    public static native void cppCalc(Object settings, Object firstPanel, Object secondPanel,
            double[] liquidStart, double[] liquidPrev, double[] liquidNow,
            double[] tempStart, double[] tempPrev, double[] tempNow,
            double[] heightAxis, double[] liquidRange, double[] tempRange, double[] frontInfo)
            throws IOException;

    private static void load() {
        String file = System.getProperty("foamfreeze.library");
        if (file != null && !file.isEmpty()) {
            System.load(new File(file).getAbsolutePath());
            return;
        }
        try {
            System.loadLibrary("foamfreeze");
        } catch (UnsatisfiedLinkError notOnPath) {
            File beside = besideJar();
            if (beside == null || !beside.isFile()) {
                throw notOnPath;
            }
            System.load(beside.getAbsolutePath());
        }
    }

    private static File besideJar() {
        try {
            var source = CallCalc.class.getProtectionDomain().getCodeSource();
            if (source == null) {
                return null;
            }
            File jar = new File(source.getLocation().toURI());
            return new File(jar.getParentFile(), System.mapLibraryName("foamfreeze"));
        } catch (URISyntaxException | SecurityException e) {
            return null;
        }
    }
}
