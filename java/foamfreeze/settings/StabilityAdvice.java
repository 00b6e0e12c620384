package foamfreeze.settings;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Estimates, before a run, the largest stable time step and the coarsest stable grid of the
 * explicit scheme; the implicit scheme has no such limits, so it gets no warnings.
 *
 * <p>Both steps of the explicit scheme are explicit. In scaled units the drainage flux is Q = (g a^2 - sqrt(a)/2 da/dz)/eta
 * with the gravity term taken at the lower node of each face (downwind). Linearised on a grid of
 * spacing h, a Fourier mode grows unless the cell ratio P = 2 g h sqrt(a) stays below 1 (capillary
 * spreading outweighs gravity across one cell), and the step must obey
 * dt <= eta h^2 / (sqrt(a) - 2 g a h), which keeps the weight of a node on itself positive (the
 * shortest waves). The heat step keeps its diagonal weight positive while
 * dt <= 2 H c h^2 f_i / (w_above + w_below), f = n a the liquid fraction.
 *
 * <p>The liquid drains in minutes and freezes in hours, so it gathers low in the column first and
 * approaches the resting profile where the flux vanishes, a = 1/(g (z0 - z))^2, which holds the
 * liquid W = h sum(n a) when the lowest node has a = (g W / n)^2. The grid must keep P below 1 there:
 * numSpace > 2 g^2 W height / n. The estimates take eta at its smallest (the liquid unfrozen), so
 * they are on the safe side; against real runs the time step they allow is within a factor of
 * about three of the one where runs start to fail.
 */
public final class StabilityAdvice {
    /** The advised step is this share of the estimated limit. */
    public static final double MARGIN = 0.5;
    /** The finest grid the advice looks at; a run on a finer one would take years. */
    public static final int FINEST = 1 << 20;

    /** Largest stable "timeInterv" (s) for the initial profiles; 0 when no step is stable. */
    public final double maxTimeIntervInitial;
    /** Largest stable "timeInterv" (s) for the liquid gathered at the bottom. */
    public final double maxTimeIntervGathered;
    /** Smallest stable "numSpace" for the initial profiles; Integer.MAX_VALUE when none up to {@link #FINEST} is. */
    public final int minNumSpaceInitial;
    /** Smallest stable "numSpace" once the liquid has gathered. */
    public final int minNumSpaceGathered;
    /** Liquid fraction at the lowest node of the gathered liquid; NaN when there is no equilibrium. */
    public final double gatheredLiquidFraction;
    /** What is wrong, by setting; empty when the settings look stable. */
    public final List<Problem> warnings = new ArrayList<>();

    private final FoamSettings settings;

    public StabilityAdvice(FoamSettings s) {
        settings = s;
        if (s.implicit()) {
            // Its step is limited by accuracy alone: none of the explicit limits apply.
            maxTimeIntervInitial = Double.POSITIVE_INFINITY;
            maxTimeIntervGathered = Double.POSITIVE_INFINITY;
            minNumSpaceInitial = 1;
            minNumSpaceGathered = 1;
            gatheredLiquidFraction = Double.NaN;
            return;
        }
        Scales sc = new Scales(s);
        Grid grid = new Grid(s, sc, s.numSpace);
        maxTimeIntervInitial = grid.initialLimit() * sc.timeScale;
        double[] chain = grid.gathered();
        maxTimeIntervGathered = chain == null ? 0 : grid.limit(chain) * sc.timeScale;
        gatheredLiquidFraction = chain == null ? Double.NaN : grid.liquid(chain, grid.low());
        minNumSpaceInitial = coarsest(s, sc, true);
        minNumSpaceGathered = coarsest(s, sc, false);

        if (grid.capLow <= 0) {
            warnings.add(new Problem("latent", "the heat capacity falls to "
                    + NumberText.format(grid.capLow * s.cp) + " " + SettingsTable.setting("cp").unit() + " near freezing (\"latent\", \"cp\", \"cW\"); "
                    + "it must stay positive for a stable heat step"));
        }
        if (grid.etaLow <= 0) {
            warnings.add(new Problem("etaMax", "\"etaMax\"/\"etaMin\" is "
                    + NumberText.format(s.etaMax / s.etaMin) + "; it must be positive for a stable drainage step"));
        }
        int needed = Math.max(minNumSpaceInitial, minNumSpaceGathered);
        if (needed == Integer.MAX_VALUE) {
            warnings.add(new Problem("numSpace", String.format(Locale.ROOT,
                    "no grid is stable for this much liquid: gravity outweighs capillary spreading across a cell "
                    + "even on %d intervals%s, so no \"numSpace\" can be advised; %s, or less liquid (\"phiD\") "
                    + "or a smaller \"gravity\" can help", FINEST,
                    minNumSpaceGathered > minNumSpaceInitial ? " once the liquid gathers low in the column" : "",
                    IMPLICIT_WAY_OUT)));
        } else if (s.numSpace < needed) {
            warnings.add(new Problem("numSpace", String.format(Locale.ROOT,
                    "\"numSpace\" is %d; the grid is too coarse for this much liquid (gravity outweighs "
                    + "capillary spreading across one cell%s): use at least %d, e.g. %d, or %s",
                    s.numSpace, minNumSpaceGathered > minNumSpaceInitial ? " once the liquid gathers low in the column" : "",
                    needed, suggestedNumSpace(), IMPLICIT_WAY_OUT)));
        } else if (s.timeInterv > maxTimeInterv() && !(maxTimeInterv() > 0)) {
            warnings.add(new Problem("timeInterv", "no time step is stable for these profiles; the explicit step "
                    + "cannot run them, whatever \"timeInterv\" is"));
        } else if (s.timeInterv > maxTimeInterv()) {
            warnings.add(new Problem("timeInterv", String.format(Locale.ROOT,
                    "\"timeInterv\" is %s s; the explicit step is stable only up to about %.3g s %s: use at most %s s",
                    NumberText.format(s.timeInterv), maxTimeInterv(),
                    maxTimeIntervGathered < maxTimeIntervInitial ? "once the liquid gathers low in the column"
                            : "for the initial profiles", NumberText.format(suggestedTimeInterv()))));
        }
    }

    /** The scheme that takes any grid, as the advice names it. */
    static final String IMPLICIT_WAY_OUT = "set scheme=implicit, whose steps no grid makes unstable";

    /**
     * What to add to the failure of an explicit run these settings make unstable: the grid
     * too coarse has one way out that a smaller "timeInterv" is not. Empty when there is none.
     */
    public String failureAdvice() {
        for (Problem p : warnings) {
            if (p.key().equals("numSpace")) {
                return String.format(Locale.ROOT, "; the grid is too coarse for the explicit scheme: %s, or use "
                        + "numSpace=%d", IMPLICIT_WAY_OUT, suggestedNumSpace());
            }
        }
        return "";
    }

    /** The largest stable "timeInterv" over the whole run (s). */
    public double maxTimeInterv() {
        return Math.min(maxTimeIntervInitial, maxTimeIntervGathered);
    }

    /** True when the estimates find the settings stable through the whole run. */
    public boolean safe() {
        return warnings.isEmpty();
    }

    /** A time step with margin: half the limit, rounded down to one significant digit. */
    public double suggestedTimeInterv() {
        return roundDown(MARGIN * maxTimeInterv());
    }

    /** A grid with margin: 1.5 times the coarsest stable one, rounded up to a multiple of 10. */
    public int suggestedNumSpace() {
        int needed = Math.max(minNumSpaceInitial, minNumSpaceGathered);
        long n = (long) Math.ceil(1.5 * needed / 10.0) * 10;
        return (int) Math.min(Math.max(n, settings.numSpace), Integer.MAX_VALUE);
    }

    /** One line for the runner's warning and the form's hint. */
    public String summary() {
        if (settings.implicit()) {
            return "implicit scheme: steps adapt to relTol " + NumberText.format(settings.relTol)
                    + ", at most timeInterv " + NumberText.format(settings.timeInterv) + " s";
        }
        int needed = Math.max(minNumSpaceInitial, minNumSpaceGathered);
        return String.format(Locale.ROOT, "stable up to timeInterv %.3g s (initial %.3g s, gathered liquid %.3g s); "
                + "coarsest stable numSpace %s", maxTimeInterv(), maxTimeIntervInitial, maxTimeIntervGathered,
                needed == Integer.MAX_VALUE ? "none up to " + FINEST : String.valueOf(needed));
    }

    /**
     * The message of a failed step with the cause this advice found: the library only sees that
     * the step blew up, and says to shorten it, while a grid that is too coarse fails at any step.
     */
    public String explainFailure(String message) {
        if (message == null) {
            return "the step became unstable";
        }
        if (settings.implicit()) {
            return message; // the solver's own reason; the grid does not limit its steps
        }
        Problem cause = warnings.stream().filter(p -> p.key().equals("numSpace")).findFirst()
                .orElse(warnings.stream().filter(p -> p.key().equals("timeInterv")).findFirst().orElse(null));
        if (cause == null) {
            return message;
        }
        int advice = message.indexOf(", use a smaller");
        String what = advice >= 0 ? message.substring(0, advice) : message;
        return what + "; the cause: " + cause.message();
    }

    static double roundDown(double v) {
        if (!(v > 0) || !Double.isFinite(v)) {
            return v;
        }
        double p = Math.pow(10, Math.floor(Math.log10(v)));
        double d = Math.floor(v / p * (1 + 1e-12));
        return Double.parseDouble(String.format(Locale.ROOT, "%.0e", d * p));
    }

    /** The smallest grid for which the profile (initial or gathered) allows a stable step. */
    private static int coarsest(FoamSettings s, Scales base, boolean initial) {
        int lo = 0;
        int hi = 1;
        while (!stableGrid(s, hi, initial)) {
            lo = hi;
            if (hi >= FINEST) {
                return Integer.MAX_VALUE;
            }
            hi *= 2;
        }
        while (hi - lo > 1) {
            int mid = lo + (hi - lo) / 2;
            if (stableGrid(s, mid, initial)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return hi;
    }

    private static boolean stableGrid(FoamSettings s, int numSpace, boolean initial) {
        FoamSettings t = s.copy();
        t.numSpace = numSpace;
        Grid g = new Grid(t, new Scales(t), numSpace);
        return initial ? g.initialRatio() < 1 : g.gathered() != null;
    }

    /** The grid quantities the estimates need, in scaled units. */
    private static final class Grid {
        final int last;
        final double h;
        final double g;
        final double heat;
        final double etaLow;
        final double capLow;
        final double[] n;
        final double[] a;

        Grid(FoamSettings s, Scales sc, int numSpace) {
            last = numSpace;
            h = sc.dz;
            g = Math.abs(s.gravity);
            heat = sc.heatNumber;
            etaLow = Math.min(1.0, s.etaMax / s.etaMin);
            capLow = Math.min(1.0, 1 + s.latent / s.cp / s.cW / Math.sqrt(6.28318));
            n = new double[numSpace + 1];
            a = new double[numSpace + 1];
            for (int i = 0; i <= numSpace; i++) {
                // Liquid runs down for positive gravity; mirror the column when it runs up.
                int j = s.gravity >= 0 ? i : numSpace - i;
                n[j] = Math.abs(sc.count(i));
                a[j] = Math.max(0, sc.area(i));
            }
        }

        /** The index of the node where the liquid gathers. */
        int low() {
            return last;
        }

        double initialRatio() {
            double r = 0;
            for (double v : a) {
                r = Math.max(r, 2 * g * h * Math.sqrt(v));
            }
            return r;
        }

        double initialLimit() {
            return initialRatio() >= 1 ? 0 : limit(a);
        }

        /** The largest stable scaled step for this area profile. */
        double limit(double[] area) {
            double dt = Double.POSITIVE_INFINITY;
            for (int i = 0; i <= last; i++) {
                dt = Math.min(dt, drainLimit(area[i]));
            }
            for (int i = 1; i < last; i++) {
                double above = i == 1 ? liquid(area, 0) : liquid(area, i - 1) / 2;
                double below = i == last - 1 ? liquid(area, last) : liquid(area, i + 1) / 2;
                double w = above + below;
                if (w > 0) {
                    dt = Math.min(dt, 2 * heat * capLow * h * h * liquid(area, i) / w);
                }
            }
            return Math.max(dt, 0);
        }

        double drainLimit(double v) {
            if (!(v > 0)) {
                return Double.POSITIVE_INFINITY;
            }
            double root = Math.sqrt(v);
            double ratio = 2 * g * h * root;
            if (ratio >= 1) {
                return 0;
            }
            double shortest = h * h / (root - 2 * g * v * h);
            return etaLow * shortest;
        }

        double liquid(double[] area, int i) {
            return n[i] * area[i];
        }

        /**
         * The liquid gathered at the bottom: the resting profile a(z) = 1/(g (z0 - z))^2 of the
         * continuous model that holds all the liquid of the column, sampled at the nodes; null
         * when its lowest node breaks the cell ratio (P >= 1), so that no step is stable.
         */
        double[] gathered() {
            double total = 0;
            for (int i = 0; i <= last; i++) {
                total += n[i] * a[i];
            }
            total *= h;
            if (g == 0 || total == 0 || n[last] == 0) {
                return a.clone();
            }
            double gap = n[last] / (g * g * total); // z0 - z at the lowest node
            double[] pile = new double[last + 1];
            for (int i = 0; i <= last; i++) {
                double d = gap + (last - i) * h;
                pile[i] = 1 / (g * g * d * d);
            }
            return 2 * g * h * Math.sqrt(pile[last]) < 1 ? pile : null;
        }
    }
}
