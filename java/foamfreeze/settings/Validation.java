package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The checks before a run, as the engine makes them (every rule of the table and the rules
 * between values, the scales, the initial profiles), plus the limits of this program itself: the
 * Java arrays and heap the display of the grid needs.
 */
public final class Validation {
    /** The display arrays of a run, and the copy each snapshot takes of them. */
    static final long JAVA_BYTES_PER_NODE = 2 * 7 * 8;

    private Validation() {
    }

    /** Every broken rule; empty when the library will accept the settings. */
    public static List<Problem> problems(FoamSettings settings) {
        String[] flat = check(settings);
        List<Problem> out = NativeValues.problems(flat, 0, false);
        if ((long) settings.numSpace + 1 > Integer.MAX_VALUE - 8) {
            // No grid this fine fits Java's arrays, whatever the machine holds.
            out.removeIf(p -> p.key().equals("numSpace"));
            checkJavaMemory(settings, out);
        } else if (out.stream().noneMatch(p -> p.key().equals("numSpace"))) {
            checkJavaMemory(settings, out);
        }
        return out;
    }

    /** Settings that run but are probably not what was meant. */
    public static List<Problem> warnings(FoamSettings settings) {
        return NativeValues.problems(check(settings), 0, true);
    }

    private static String[] check(FoamSettings settings) {
        NativeValues v = new NativeValues(settings);
        return NativeApi.check(v.real, v.whole, v.text, JAVA_BYTES_PER_NODE);
    }

    /** Throws a {@link SettingsException} naming every broken rule, each with where it was set. */
    public static void validate(FoamSettings settings) {
        List<SettingsException> all = new ArrayList<>();
        for (Problem p : problems(settings)) {
            all.add(new SettingsException(settings.origin(p.key()), p.key(), p.message()));
        }
        if (!all.isEmpty()) {
            throw SettingsException.all(all);
        }
    }

    /** The display of the grid must fit in Java's arrays and heap. */
    private static void checkJavaMemory(FoamSettings s, List<Problem> out) {
        long nodes = (long) s.numSpace + 1;
        long javaBytes = nodes * JAVA_BYTES_PER_NODE;
        long heap = Runtime.getRuntime().maxMemory();
        String need = String.format(Locale.ROOT, "\"numSpace\" is %d: the profiles of %d nodes need %s in Java",
                s.numSpace, nodes, bytes(javaBytes));
        if (nodes > Integer.MAX_VALUE - 8) {
            out.add(new Problem("numSpace", need + "; Java arrays hold at most " + (Integer.MAX_VALUE - 8)
                    + " values: use fewer intervals"));
        } else if (javaBytes > heap) {
            out.add(new Problem("numSpace", need + ", more than the " + bytes(heap)
                    + " Java may use (raise it with java -Xmx) : use fewer intervals"));
        }
    }

    static String bytes(long b) {
        if (b >= 1L << 30) {
            return String.format(Locale.ROOT, "%.1f GiB", b / (double) (1L << 30));
        }
        return String.format(Locale.ROOT, "%.1f MiB", b / (double) (1L << 20));
    }
}
