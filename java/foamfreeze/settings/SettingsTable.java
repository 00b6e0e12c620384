package foamfreeze.settings;

import static foamfreeze.settings.Rule.ANY;
import static foamfreeze.settings.Rule.CHOICE;
import static foamfreeze.settings.Rule.COUNT;
import static foamfreeze.settings.Rule.FRACTION;
import static foamfreeze.settings.Rule.LIMIT;
import static foamfreeze.settings.Rule.NAME;
import static foamfreeze.settings.Rule.NONNEGATIVE;
import static foamfreeze.settings.Rule.NONZERO;
import static foamfreeze.settings.Rule.POSITIVE;
import static foamfreeze.settings.Scale.AREA;
import static foamfreeze.settings.Scale.LENGTH;
import static foamfreeze.settings.Scale.NONE;
import static foamfreeze.settings.Scale.PER_AREA;
import static foamfreeze.settings.Scale.TEMPERATURE;
import static foamfreeze.settings.Scale.TIME;
import static foamfreeze.settings.Type.D;
import static foamfreeze.settings.Type.I;
import static foamfreeze.settings.Type.J;
import static foamfreeze.settings.Type.STRING;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Every setting of a run, in one table that drives parsing, the form, the usage text and the
 * checks. The defaults are a 10 cm column of a dry water-based surfactant foam at 20 °C, cooled
 * to -20 °C at both ends; it freezes completely after about six simulated hours, in a few seconds.
 */
public final class SettingsTable {
    public static final String SCHEME = "Scheme";
    public static final String GRID = "Grid and time step";
    public static final String TEMPERATURES = "Temperatures";
    public static final String LIQUID = "Liquid and foam";
    public static final String VISCOSITY = "Viscosity";
    public static final String HEAT = "Heat capacity";
    public static final String COUNT_PROFILE = "Initial Plateau-border count n(z)";
    public static final String AREA_PROFILE = "Initial Plateau-border area A(z)";
    public static final String PERIODS = "Report and display";

    /** The groups in form order. */
    public static final List<String> GROUPS = List.of(SCHEME, GRID, TEMPERATURES, LIQUID, VISCOSITY, HEAT,
            COUNT_PROFILE, AREA_PROFILE, PERIODS);

    /** Every setting, grouped as the form shows them. */
    public static final List<Setting> SETTINGS = List.of(
            choice("scheme", List.of("explicit", "implicit"), "scheme",
                    "explicit: fixed steps, exactly the model's formulas (dry foams); implicit: adaptive steps "
                    + "with error control (wet foams)"),
            row("relTol", D, "", FRACTION, NONE, 1e-6, SCHEME,
                    "relative tolerance", "relative error allowed per step of the implicit scheme"),
            choice("bottom", List.of("closed", "pool"), "bottom",
                    "closed: nothing leaves the column; pool: the foam stands on its own liquid (implicit scheme)"),
            row("wetLimit", D, "", FRACTION, NONE, 0.36, SCHEME,
                    "wet limit", "liquid fraction above which the bubbles no longer touch; a pool holds the lowest node there"),

            row("numSpace", I, "", COUNT, NONE, 150, GRID,
                    "space intervals", "number of grid intervals over the column height"),
            row("timeInterv", D, "s", POSITIVE, TIME, 0.05, GRID,
                    "time step", "length of one time step; the largest step of the implicit scheme"),
            row("maxIter", J, "", LIMIT, NONE, 0L, GRID,
                    "iteration limit", "the run ends after maxIter + 1 iterations; 0: run until frozen"),
            row("maxTime", D, "s", NONNEGATIVE, NONE, 0.0, GRID,
                    "time limit", "the run ends once this much time is simulated; 0: run until frozen"),

            row("tempInitial", D, "K", ANY, TEMPERATURE, 293.15, TEMPERATURES,
                    "initial temperature", "temperature of the whole column at the start"),
            row("tempTop", D, "K", ANY, TEMPERATURE, 253.15, TEMPERATURES,
                    "top cooling temperature", "temperature held at the top of the column"),
            row("tempBottom", D, "K", ANY, TEMPERATURE, 253.15, TEMPERATURES,
                    "bottom cooling temperature", "temperature held at the bottom of the column"),
            row("tempFreeze", D, "K", ANY, TEMPERATURE, 273.15, TEMPERATURES,
                    "freezing temperature", "the liquid freezes below it"),

            row("foamHeight", D, "m", POSITIVE, LENGTH, 0.1, LIQUID,
                    "foam height", "height of the foam column"),
            row("gravity", D, "m/s^2", ANY, NONE, 9.81, LIQUID,
                    "gravity", "acceleration of gravity; drives the drainage"),
            row("density", D, "kg/m^3", POSITIVE, NONE, 1000.0, LIQUID,
                    "liquid density", "density of the liquid"),
            row("surfTens", D, "N/m", POSITIVE, NONE, 0.03, LIQUID,
                    "surface tension", "surface tension of the liquid; drives the capillary spreading"),
            row("thermCond", D, "W/(m K)", POSITIVE, NONE, 0.6, LIQUID,
                    "thermal conductivity", "thermal conductivity of the liquid"),

            row("etaMin", D, "N s/m^2", POSITIVE, NONE, 0.001, VISCOSITY,
                    "viscosity of the liquid", "viscosity well above the freezing temperature"),
            row("etaMax", D, "N s/m^2", ANY, NONE, 1.0, VISCOSITY,
                    "viscosity when frozen", "viscosity well below the freezing temperature"),
            row("etaC", D, "K", NONZERO, TEMPERATURE, 1.0, VISCOSITY,
                    "width of the viscosity step", "temperature width of the rise of the viscosity around freezing"),

            row("cp", D, "J/(kg K)", NONZERO, NONE, 4180.0, HEAT,
                    "heat capacity", "specific heat capacity away from freezing"),
            row("latent", D, "J/kg", ANY, NONE, 334000.0, HEAT,
                    "latent heat", "latent heat of freezing, carried by a peak of the heat capacity"),
            row("cW", D, "K", NONZERO, NONE, 1.0, HEAT,
                    "width of the latent-heat peak", "standard deviation of the heat-capacity peak around freezing"),

            // n(z) = a x^3 + b x^2 + c x + d, x = scaled depth - e
            row("bubbleA", D, "1/m^2", ANY, PER_AREA, 0.0, COUNT_PROFILE,
                    "a (cubic)", "cubic coefficient of the Plateau borders per unit area"),
            row("bubbleB", D, "1/m^2", ANY, PER_AREA, 0.0, COUNT_PROFILE,
                    "b (quadratic)", "quadratic coefficient of the Plateau borders per unit area"),
            row("bubbleC", D, "1/m^2", ANY, PER_AREA, 0.0, COUNT_PROFILE,
                    "c (linear)", "linear coefficient of the Plateau borders per unit area"),
            row("bubbleD", D, "1/m^2", ANY, PER_AREA, 1e6, COUNT_PROFILE,
                    "d (constant)", "Plateau borders per unit area (about 1/bubble size^2)"),
            row("bubbleE", D, "", ANY, NONE, 0.0, COUNT_PROFILE,
                    "e (shift)", "shift of the scaled depth axis for the count profile"),

            // A(z), the same cubic form
            row("phiA", D, "m^2", ANY, AREA, 0.0, AREA_PROFILE,
                    "a (cubic)", "cubic coefficient of the Plateau-border cross-section area"),
            row("phiB", D, "m^2", ANY, AREA, 0.0, AREA_PROFILE,
                    "b (quadratic)", "quadratic coefficient of the Plateau-border cross-section area"),
            row("phiC", D, "m^2", ANY, AREA, 0.0, AREA_PROFILE,
                    "c (linear)", "linear coefficient of the Plateau-border cross-section area"),
            row("phiD", D, "m^2", ANY, AREA, 1e-9, AREA_PROFILE,
                    "d (constant)", "Plateau-border cross-section area; liquid fraction = n * area"),
            row("phiE", D, "", ANY, NONE, 0.0, AREA_PROFILE,
                    "e (shift)", "shift of the scaled depth axis for the area profile"),

            row("saveEvery", D, "s", NONNEGATIVE, NONE, 0.0, PERIODS,
                    "save period", "simulated seconds between the saved instants of the tables, plots, viewer and "
                    + "fronts history, whatever the step; 0: about 200 instants over the expected freezing time"),
            row("plotFreq", I, "", COUNT, NONE, 1000, PERIODS,
                    "display period", "iterations between display refreshes"),
            row("printFreq", I, "", COUNT, NONE, 72000, PERIODS,
                    "report period", "iterations between report snapshots"),
            row("fileName", STRING, "", NAME, NONE, "report.txt", PERIODS,
                    "report file", "the text report the run writes"));

    private static final Map<String, Setting> BY_KEY = new LinkedHashMap<>();

    static {
        for (Setting s : SETTINGS) {
            BY_KEY.put(s.key(), s);
        }
    }

    private SettingsTable() {
    }

    private static Setting row(String key, Type type, String unit, Rule rule, Scale scale, Object defaultValue,
            String group, String label, String help) {
        return new Setting(key, type, unit, rule, scale, defaultValue, group, label, help, List.of());
    }

    private static Setting choice(String key, List<String> words, String label, String help) {
        return new Setting(key, STRING, "", CHOICE, NONE, words.get(0), SCHEME, label, help, words);
    }

    /** The setting with this key, or null. */
    public static Setting setting(String key) {
        return BY_KEY.get(key);
    }

    /** The keys in form order. */
    public static List<String> keys() {
        return List.copyOf(BY_KEY.keySet());
    }
}
