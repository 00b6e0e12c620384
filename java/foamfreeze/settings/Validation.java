package foamfreeze.settings;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The rules a run checks before it starts, so that a form or the runner names a broken one
 * before the library refuses it: each setting's rule from the table, then the absolute
 * temperature, then the initial profiles at every node.
 */
public final class Validation {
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
            checkProfiles(settings, out);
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
                && (s.rule() != Rule.FRACTION || d > 0 && d < 1);
        return ok ? null : name + " is " + NumberText.format(d) + "; it must be " + s.allowed();
    }

    private static void checkTemperatures(FoamSettings s, List<Problem> out) {
        double largest = new Scales(s).tScale;
        if (!(largest > 0)) {
            out.add(new Problem("tempInitial", "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and "
                    + "\"tempFreeze\" (K) is " + NumberText.format(largest) + "; it must be > 0 (absolute temperature)"));
        }
    }

    private static void checkProfiles(FoamSettings s, List<Problem> out) {
        Scales sc = new Scales(s);
        for (int i = 0; i <= s.numSpace; i++) {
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
        }
    }

    private static String depth(Scales sc, int i) {
        return String.format(Locale.ROOT, "node %d (%.4g m from the top)", i, i * sc.dz * sc.lengthScale);
    }
}
