package foamfreeze.engine;

import java.io.IOException;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;

/**
 * The one way from the application into the native run. {@code CallCalc} lives in the default
 * package, which named packages cannot name, so its method is looked up once, on the first run
 * (which also loads the library), and called through a handle. A handle does not wrap what the
 * method throws: callers see the run's own exceptions.
 */
public final class NativeCalc {
    private NativeCalc() {
    }

    /**
     * One whole run on the calling thread, as {@code CallCalc.cppCalc}.
     *
     * @throws IOException when the report cannot be opened or written
     * @throws IllegalArgumentException when a setting or an array breaks a limit of the run
     * @throws ArithmeticException when the explicit step became unstable or the implicit solver gave up
     */
    public static void cppCalc(Object settings, Object firstPanel, Object secondPanel,
            double[] liquidStart, double[] liquidPrev, double[] liquidNow,
            double[] tempStart, double[] tempPrev, double[] tempNow,
            double[] heightAxis, double[] liquidRange, double[] tempRange, double[] frontInfo)
            throws IOException {
        try {
            Entry.CPP_CALC.invokeExact(settings, firstPanel, secondPanel, liquidStart, liquidPrev, liquidNow,
                    tempStart, tempPrev, tempNow, heightAxis, liquidRange, tempRange, frontInfo);
        } catch (IOException | RuntimeException | Error e) {
            throw e;
        } catch (Throwable e) {
            // The native method declares no other checked exception.
            throw new IllegalStateException("CallCalc.cppCalc threw " + e, e);
        }
    }

    /** Initialised on first use, so the library loads when the first run starts. */
    private static final class Entry {
        static final MethodHandle CPP_CALC = lookUp();

        private static MethodHandle lookUp() {
            MethodType type = MethodType.methodType(void.class, Object.class, Object.class, Object.class,
                    double[].class, double[].class, double[].class, double[].class, double[].class, double[].class,
                    double[].class, double[].class, double[].class, double[].class);
            try {
                return MethodHandles.lookup().findStatic(Class.forName("CallCalc"), "cppCalc", type);
            } catch (ClassNotFoundException e) {
                throw (LinkageError) new NoClassDefFoundError("CallCalc").initCause(e);
            } catch (NoSuchMethodException | IllegalAccessException e) {
                throw (LinkageError) new IncompatibleClassChangeError("CallCalc.cppCalc: " + e.getMessage()).initCause(e);
            }
        }
    }
}
