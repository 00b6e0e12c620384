package foamfreeze.settings;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * {@code numSpace = auto} and {@code timeInterv = auto}: the grid and step chosen for the column
 * at hand. For the explicit scheme they are the coarsest grid and the largest step that
 * {@link StabilityAdvice} calls safe, with its margin (1.5 times the coarsest stable grid, half
 * the largest stable step), the grid first, since the stable step depends on it. The implicit
 * scheme has no stability limit: its grid is chosen for accuracy (cells of at most
 * {@link #IMPLICIT_CELL} m and at least {@link #IMPLICIT_INTERVALS} of them, since its fronts and
 * resting profile are accurate to about one cell), and its largest step is the time heat needs
 * to diffuse across one cell, so that a front crosses no cell between two steps.
 */
public final class AutoGrid {
    /** The value that asks for a choice. */
    public static final String AUTO = "auto";
    /** The keys that take it. */
    public static final Set<String> KEYS = Set.of("numSpace", "timeInterv");
    /** No grid finer than this is chosen: a column that needs more is refused with a message instead. */
    public static final int LARGEST_GRID = 1_000_000;
    /** The widest cell the implicit scheme's automatic grid allows, m. */
    public static final double IMPLICIT_CELL = 0.001;
    /** The fewest intervals of the implicit scheme's automatic grid. */
    public static final int IMPLICIT_INTERVALS = 100;

    private AutoGrid() {
    }

    static boolean accepts(String key, String value) {
        return KEYS.contains(key) && value != null && value.trim().equals(AUTO);
    }

    /**
     * Chooses a value for every key given as "auto", after checking the other settings; returns
     * one line per choice ("numSpace = auto: 130 ..."), empty when nothing was "auto".
     *
     * @throws SettingsException when the other settings are invalid, or no grid or step is stable
     */
    public static List<String> resolve(FoamSettings settings) {
        List<String> lines = new ArrayList<>();
        Set<String> keys = settings.autoKeys();
        if (keys.isEmpty()) {
            return lines;
        }
        Validation.validate(settings);
        boolean implicit = settings.implicit();
        if (keys.contains("numSpace")) {
            lines.add(implicit ? implicitGrid(settings) : explicitGrid(settings));
        }
        if (keys.contains("timeInterv")) {
            lines.add(implicit ? implicitStep(settings) : explicitStep(settings));
        }
        return lines;
    }

    private static String explicitGrid(FoamSettings settings) {
        FoamSettings probe = settings.copy();
        // The coarsest stable grid does not depend on the grid of the settings, but the
        // suggestion never goes below it: start from the coarsest one there is.
        probe.numSpace = 1;
        StabilityAdvice advice = new StabilityAdvice(probe);
        int coarsest = Math.max(advice.minNumSpaceInitial, advice.minNumSpaceGathered);
        int chosen = advice.suggestedNumSpace();
        if (coarsest >= LARGEST_GRID || chosen > LARGEST_GRID) {
            throw new SettingsException(settings.origin("numSpace"), "numSpace", String.format(Locale.ROOT,
                    "\"numSpace\" = auto: no grid of up to %d intervals is stable for this much liquid "
                    + "(gravity outweighs capillary spreading across one cell); use less liquid or a shorter column",
                    LARGEST_GRID));
        }
        settings.choose("numSpace", chosen);
        return String.format(Locale.ROOT, "numSpace = auto: %d (1.5 times the coarsest stable grid, %d, rounded up to 10)",
                chosen, coarsest);
    }

    private static String explicitStep(FoamSettings settings) {
        StabilityAdvice advice = new StabilityAdvice(settings);
        double limit = advice.maxTimeInterv();
        double chosen = advice.suggestedTimeInterv();
        if (!(chosen > 0) || !Double.isFinite(chosen)) {
            String why = advice.warnings.isEmpty() ? "" : ": " + advice.warnings.get(0).message();
            throw new SettingsException(settings.origin("timeInterv"), "timeInterv", String.format(Locale.ROOT,
                    "\"timeInterv\" = auto: no time step is stable with numSpace = %d%s", settings.numSpace, why));
        }
        settings.choose("timeInterv", chosen);
        return String.format(Locale.ROOT, "timeInterv = auto: %s s (half the largest stable step, %.3g s, rounded down)",
                NumberText.format(chosen), limit);
    }

    private static String implicitGrid(FoamSettings settings) {
        double cells = Math.ceil(settings.foamHeight / IMPLICIT_CELL / 10) * 10;
        if (!(cells <= LARGEST_GRID)) {
            throw new SettingsException(settings.origin("numSpace"), "numSpace", String.format(Locale.ROOT,
                    "\"numSpace\" = auto: a %s m column needs more than %d cells of %s m; give numSpace instead",
                    NumberText.format(settings.foamHeight), LARGEST_GRID, NumberText.format(IMPLICIT_CELL)));
        }
        int chosen = (int) Math.max(IMPLICIT_INTERVALS, cells);
        settings.choose("numSpace", chosen);
        return String.format(Locale.ROOT, "numSpace = auto: %d (cells of at most %s mm, at least %d of them, for the implicit scheme)",
                chosen, NumberText.format(1000 * IMPLICIT_CELL), IMPLICIT_INTERVALS);
    }

    private static String implicitStep(FoamSettings settings) {
        double cell = settings.foamHeight / settings.numSpace;
        double diffusivity = settings.thermCond / (settings.density * settings.cp);
        double chosen = StabilityAdvice.roundDown(cell * cell / diffusivity);
        if (!(chosen > 0) || !Double.isFinite(chosen)) {
            throw new SettingsException(settings.origin("timeInterv"), "timeInterv", String.format(Locale.ROOT,
                    "\"timeInterv\" = auto: no step follows from cells of %s m and a thermal diffusivity of %s m^2/s",
                    NumberText.format(cell), NumberText.format(diffusivity)));
        }
        settings.choose("timeInterv", chosen);
        return String.format(Locale.ROOT, "timeInterv = auto: %s s (the time heat needs to cross one cell of %s mm, "
                + "rounded down; the implicit scheme's largest step)", NumberText.format(chosen), NumberText.format(1000 * cell));
    }
}
