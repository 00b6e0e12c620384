package foamfreeze.settings;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The rules a run checks before it starts, so that a form or the runner names a broken one
 * before the library refuses it: each setting's rule from the table, then the temperatures, the
 * memory the profiles need, the scales and grid the library derives, the initial profiles at
 * every node, and whether the run can end at all.
 */
public final class Validation {
    /** The library's profiles: two levels each of area and temperature, count, viscosity, capacity, flux. */
    static final long NATIVE_BYTES_PER_NODE = 8 * 8;
    /** The display arrays of a run, and the copy each snapshot takes of them. */
    static final long JAVA_BYTES_PER_NODE = 2 * 7 * 8;
    /** Below this freezing point the temperatures were probably typed in °C. */
    static final double COLD_FREEZING = 100;

    private Validation() {
    }

    /** Every broken rule, in form order; empty when the library will accept the settings. */
    public static List<Problem> problems(FoamSettings settings) {
        List<Problem> out = new ArrayList<>();
        for (Setting s : SettingsTable.SETTINGS) {
            String m = check(settings, s);
            if (m != null) {
                out.add(new Problem(s.key(), m));
            }
        }
        if (out.isEmpty() && settings.pool() && !settings.implicit()) {
            out.add(new Problem("bottom", "\"bottom\" is pool, which only the implicit scheme offers: "
                    + "set scheme=implicit or bottom=closed"));
        }
        if (out.isEmpty()) {
            checkTemperatures(settings, out);
        }
        if (out.isEmpty()) {
            checkMemory(settings, out);
        }
        if (out.isEmpty()) {
            checkScales(settings, out);
        }
        if (out.isEmpty()) {
            checkProfiles(settings, out);
        }
        if (out.isEmpty()) {
            checkEnd(settings, out);
        }
        return out;
    }

    /** Settings that run but are probably not what was meant. */
    public static List<Problem> warnings(FoamSettings s) {
        List<Problem> out = new ArrayList<>();
        if (s.tempFreeze > 0 && s.tempFreeze < COLD_FREEZING) {
            out.add(new Problem("tempFreeze", "\"tempFreeze\" (K) is " + NumberText.format(s.tempFreeze)
                    + " K, colder than any liquid of a foam freezes; temperatures are in kelvin ("
                    + celsius(s.tempFreeze) + ")"));
        }
        return out;
    }

    /** Throws a {@link SettingsException} for the first broken rule. */
    public static void validate(FoamSettings settings) {
        List<Problem> p = problems(settings);
        if (!p.isEmpty()) {
            throw new SettingsException(settings.origin(p.get(0).key()), p.get(0).key(), p.get(0).message());
        }
    }

    private static String check(FoamSettings settings, Setting s) {
        Object v = settings.get(s.key());
        String name = "\"" + s.key() + "\"" + s.unitText();
        switch (s.rule()) {
            case COUNT:
                return (Integer) v >= 1 ? null : name + " is " + v + "; it must be " + s.allowed();
            case LIMIT: {
                long l = (Long) v;
                return l >= Integer.MIN_VALUE && l <= Integer.MAX_VALUE ? null
                        : name + " is " + l + "; it must be " + s.allowed();
            }
            case NAME:
                return v != null && !((String) v).isEmpty() ? null : name + " is empty; it must name the report file";
            case CHOICE:
                return v != null && s.choices().contains(v) ? null : name + " is \"" + v + "\"; it must be " + s.allowed();
            default:
                break;
        }
        double d = (Double) v;
        boolean ok = Double.isFinite(d)
                && (s.rule() != Rule.POSITIVE || d > 0)
                && (s.rule() != Rule.NONZERO || d != 0)
                && (s.rule() != Rule.FRACTION || d > 0 && d < 1)
                && (s.rule() != Rule.NONNEGATIVE || d >= 0);
        return ok ? null : name + " is " + NumberText.format(d) + "; it must be " + s.allowed();
    }

    private static void checkTemperatures(FoamSettings s, List<Problem> out) {
        double largest = new Scales(s).tScale;
        if (!(largest > 0)) {
            out.add(new Problem("tempInitial", "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and "
                    + "\"tempFreeze\" (K) is " + NumberText.format(largest) + "; it must be > 0 (absolute temperature)"));
            return;
        }
        for (String key : new String[] {"tempInitial", "tempTop", "tempBottom", "tempFreeze"}) {
            double t = (Double) s.get(key);
            if (!(t > 0)) {
                out.add(new Problem(key, "\"" + key + "\" (K) is " + NumberText.format(t)
                        + "; it must be > 0 (absolute temperature): temperatures are in kelvin (" + celsius(t) + ")"));
                return;
            }
        }
    }

    private static String celsius(double t) {
        return NumberText.format(t) + " °C is " + NumberText.format(Math.round((t + 273.15) * 100) / 100.0) + " K";
    }

    /** The profiles of the grid must fit in the memory of the library and of this program. */
    private static void checkMemory(FoamSettings s, List<Problem> out) {
        long nodes = (long) s.numSpace + 1;
        long nativeBytes = nodes * NATIVE_BYTES_PER_NODE;
        long javaBytes = nodes * JAVA_BYTES_PER_NODE;
        long machine = physicalMemory();
        long heap = Runtime.getRuntime().maxMemory();
        String need = String.format(Locale.ROOT, "\"numSpace\" is %d: the profiles of %d nodes need %s in the library "
                + "and %s in Java", s.numSpace, nodes, bytes(nativeBytes), bytes(javaBytes));
        if (nodes > Integer.MAX_VALUE - 8) {
            out.add(new Problem("numSpace", need + "; Java arrays hold at most " + (Integer.MAX_VALUE - 8)
                    + " values: use fewer intervals"));
        } else if (machine > 0 && nativeBytes + javaBytes > machine) {
            out.add(new Problem("numSpace", need + ", more than the " + bytes(machine)
                    + " of this machine: use fewer intervals"));
        } else if (javaBytes > heap) {
            out.add(new Problem("numSpace", need + ", more than the " + bytes(heap)
                    + " Java may use (raise it with java -Xmx) : use fewer intervals"));
        }
    }

    static long physicalMemory() {
        try {
            java.lang.management.OperatingSystemMXBean os = java.lang.management.ManagementFactory.getOperatingSystemMXBean();
            if (os instanceof com.sun.management.OperatingSystemMXBean sun) {
                return sun.getTotalMemorySize();
            }
        } catch (RuntimeException | LinkageError ignored) {
            // no figure: only Java's own limit is checked
        }
        return 0;
    }

    static String bytes(long b) {
        if (b >= 1L << 30) {
            return String.format(Locale.ROOT, "%.1f GiB", b / (double) (1L << 30));
        }
        return String.format(Locale.ROOT, "%.1f MiB", b / (double) (1L << 20));
    }

    /**
     * The scales and grid constants the library derives, as it checks them: the scales it
     * divides by finite, normal numbers; the factors it multiplies with finite.
     */
    private static void checkScales(FoamSettings s, List<Problem> out) {
        for (Scales.Derived d : new Scales(s).derived()) {
            double v = d.value();
            String m = null;
            if (!d.divisor()) {
                if (!Double.isFinite(v)) {
                    m = "; the settings must give a finite value";
                }
            } else if (v != 0 && Math.abs(v) < Double.MIN_NORMAL) {
                m = ", too small to compute with; the settings must give a finite value of at least "
                        + NumberText.format(Double.MIN_NORMAL);
            } else if (!(v > 0 && v <= Double.MAX_VALUE)) {
                m = "; the settings must give a finite, nonzero value";
            }
            if (m != null) {
                out.add(new Problem(d.key(), d.what() + " is " + NumberText.format(v) + m));
                return;
            }
        }
    }

    private static void checkProfiles(FoamSettings s, List<Problem> out) {
        Scales sc = new Scales(s);
        for (long i = 0; i <= s.numSpace; i++) {
            double n = sc.count(i);
            if (n == 0 || !Double.isFinite(n)) {
                out.add(new Problem("bubbleD", "the Plateau-border count from \"bubbleA\"..\"bubbleE\" (1/m^2) is "
                        + NumberText.format(n / sc.areaScale) + " at " + depth(sc, i) + "; it must be finite and not 0"));
                return;
            }
            double a = sc.area(i);
            if (!(a >= 0) || !Double.isFinite(a)) {
                out.add(new Problem("phiD", "the Plateau-border area from \"phiA\"..\"phiE\" (m^2) is "
                        + NumberText.format(a * sc.areaScale) + " at " + depth(sc, i) + "; it must be finite and >= 0"));
                return;
            }
            if (a == 0 && i > 0 && i < s.numSpace && !s.implicit()) {
                out.add(new Problem("phiD", "the Plateau-border area from \"phiA\"..\"phiE\" (m^2) is 0 at "
                        + depth(sc, i) + ", where there are Plateau borders; the heat step of the explicit scheme divides by it there, "
                        + "so it must be > 0"));
                return;
            }
        }
    }

    /** A column both of whose ends are held at or above freezing never freezes: it needs a limit. */
    private static void checkEnd(FoamSettings s, List<Problem> out) {
        if (s.tempTop >= s.tempFreeze && s.tempBottom >= s.tempFreeze && s.maxIter == 0 && s.maxTime == 0) {
            out.add(new Problem("tempTop", "the column cannot freeze: both cooling temperatures (\"tempTop\" "
                    + NumberText.format(s.tempTop) + " K, \"tempBottom\" " + NumberText.format(s.tempBottom)
                    + " K) are at or above \"tempFreeze\" (" + NumberText.format(s.tempFreeze) + " K); cool an end "
                    + "below freezing, or set \"maxIter\" or \"maxTime\" to run it for a while"));
        }
    }

    private static String depth(Scales sc, long i) {
        return String.format(Locale.ROOT, "node %d (%.4g m from the top)", i, i * sc.dz * sc.lengthScale);
    }
}
