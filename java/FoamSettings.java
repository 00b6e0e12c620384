import java.io.BufferedWriter;
import java.io.IOException;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * The settings of one run, as the library reads them: every public field below is read by name.
 * The defaults are a 10 cm column of a dry water-based surfactant foam at 20 °C, cooled to -20 °C
 * at both ends; it freezes completely after about six simulated hours, in a few seconds.
 */
public class FoamSettings {
    // Temperatures
    public double tempInitial = 293.15;
    public double tempFreeze = 273.15;
    public double tempBottom = 253.15;
    public double tempTop = 253.15;
    // Column and liquid
    public double foamHeight = 0.1;
    public double gravity = 9.81;
    public double density = 1000;
    public double thermCond = 0.6;
    public double surfTens = 0.03;
    // Grid and time step
    public int numSpace = 150;
    public double timeInterv = 0.05;
    // Report and display periods
    public int plotFreq = 1000;
    public int printFreq = 72000;
    public long maxIter = 0;
    // Plateau-border count n(z) = a x^3 + b x^2 + c x + d, x = scaled depth - e
    public double bubbleA = 0;
    public double bubbleB = 0;
    public double bubbleC = 0;
    public double bubbleD = 1e6;
    public double bubbleE = 0;
    // Plateau-border area, the same cubic form
    public double phiA = 0;
    public double phiB = 0;
    public double phiC = 0;
    public double phiD = 1e-9;
    public double phiE = 0;
    // Viscosity
    public double etaMax = 1.0;
    public double etaMin = 0.001;
    public double etaC = 1.0;
    // Heat capacity
    public double latent = 334000;
    public double cW = 1.0;
    public double cp = 4180;

    public String fileName = "report.txt";
    /** True keeps the run going; clearing it ends the run after the current iteration. */
    public volatile boolean threadStop = true;
    /** True lets the run go on; false holds it after the current iteration. */
    public volatile boolean threadPause = true;

    /** What a value must satisfy. */
    public enum Rule {
        ANY("a finite number"), POSITIVE("a finite number > 0"), NONZERO("a finite number, not 0"),
        COUNT("a whole number >= 1"), LIMIT("a whole number from -2147483648 to 2147483647 (0: no limit)"),
        NAME("a file name");

        public final String allowed;

        Rule(String allowed) {
            this.allowed = allowed;
        }
    }

    /** One setting: its key (the field name), unit, group, meaning and rule. */
    public record Setting(String key, String unit, String group, String label, String help, Rule rule) {
        /** The unit in brackets, or an empty string for pure numbers. */
        public String unitText() {
            return unit.isEmpty() ? "" : " (" + unit + ")";
        }
    }

    public static final String GRID = "Grid and time step";
    public static final String TEMPERATURES = "Temperatures";
    public static final String LIQUID = "Liquid and foam";
    public static final String VISCOSITY = "Viscosity";
    public static final String HEAT = "Heat capacity";
    public static final String COUNT_PROFILE = "Initial Plateau-border count n(z)";
    public static final String AREA_PROFILE = "Initial Plateau-border area A(z)";
    public static final String PERIODS = "Report and display";

    /** Every setting, grouped as the form shows them. */
    public static final List<Setting> SETTINGS = List.of(
            new Setting("numSpace", "", GRID, "space intervals", "number of grid intervals over the column height", Rule.COUNT),
            new Setting("timeInterv", "s", GRID, "time step", "length of one explicit time step", Rule.POSITIVE),
            new Setting("maxIter", "", GRID, "iteration limit", "the run ends after maxIter + 1 iterations; 0: run until frozen", Rule.LIMIT),
            new Setting("tempInitial", "K", TEMPERATURES, "initial temperature", "temperature of the whole column at the start", Rule.ANY),
            new Setting("tempTop", "K", TEMPERATURES, "top cooling temperature", "temperature held at the top of the column", Rule.ANY),
            new Setting("tempBottom", "K", TEMPERATURES, "bottom cooling temperature", "temperature held at the bottom of the column", Rule.ANY),
            new Setting("tempFreeze", "K", TEMPERATURES, "freezing temperature", "the liquid freezes below it", Rule.ANY),
            new Setting("foamHeight", "m", LIQUID, "foam height", "height of the foam column", Rule.POSITIVE),
            new Setting("gravity", "m/s^2", LIQUID, "gravity", "acceleration of gravity; drives the drainage", Rule.ANY),
            new Setting("density", "kg/m^3", LIQUID, "liquid density", "density of the liquid", Rule.POSITIVE),
            new Setting("surfTens", "N/m", LIQUID, "surface tension", "surface tension of the liquid; drives the capillary spreading", Rule.POSITIVE),
            new Setting("thermCond", "W/(m K)", LIQUID, "thermal conductivity", "thermal conductivity of the liquid", Rule.POSITIVE),
            new Setting("etaMin", "N s/m^2", VISCOSITY, "viscosity of the liquid", "viscosity well above the freezing temperature", Rule.POSITIVE),
            new Setting("etaMax", "N s/m^2", VISCOSITY, "viscosity when frozen", "viscosity well below the freezing temperature", Rule.ANY),
            new Setting("etaC", "K", VISCOSITY, "width of the viscosity step", "temperature width of the rise of the viscosity around freezing", Rule.NONZERO),
            new Setting("cp", "J/(kg K)", HEAT, "heat capacity", "specific heat capacity away from freezing", Rule.NONZERO),
            new Setting("latent", "J/kg", HEAT, "latent heat", "latent heat of freezing, carried by a peak of the heat capacity", Rule.ANY),
            new Setting("cW", "K", HEAT, "width of the latent-heat peak", "standard deviation of the heat-capacity peak around freezing", Rule.NONZERO),
            new Setting("bubbleA", "1/m^2", COUNT_PROFILE, "a (cubic)", "cubic coefficient of the Plateau borders per unit area", Rule.ANY),
            new Setting("bubbleB", "1/m^2", COUNT_PROFILE, "b (quadratic)", "quadratic coefficient of the Plateau borders per unit area", Rule.ANY),
            new Setting("bubbleC", "1/m^2", COUNT_PROFILE, "c (linear)", "linear coefficient of the Plateau borders per unit area", Rule.ANY),
            new Setting("bubbleD", "1/m^2", COUNT_PROFILE, "d (constant)", "Plateau borders per unit area (about 1/bubble size^2)", Rule.ANY),
            new Setting("bubbleE", "", COUNT_PROFILE, "e (shift)", "shift of the scaled depth axis for the count profile", Rule.ANY),
            new Setting("phiA", "m^2", AREA_PROFILE, "a (cubic)", "cubic coefficient of the Plateau-border cross-section area", Rule.ANY),
            new Setting("phiB", "m^2", AREA_PROFILE, "b (quadratic)", "quadratic coefficient of the Plateau-border cross-section area", Rule.ANY),
            new Setting("phiC", "m^2", AREA_PROFILE, "c (linear)", "linear coefficient of the Plateau-border cross-section area", Rule.ANY),
            new Setting("phiD", "m^2", AREA_PROFILE, "d (constant)", "Plateau-border cross-section area; liquid fraction = n * area", Rule.ANY),
            new Setting("phiE", "", AREA_PROFILE, "e (shift)", "shift of the scaled depth axis for the area profile", Rule.ANY),
            new Setting("plotFreq", "", PERIODS, "display period", "iterations between display refreshes", Rule.COUNT),
            new Setting("printFreq", "", PERIODS, "report period", "iterations between report snapshots", Rule.COUNT),
            new Setting("fileName", "", PERIODS, "report file", "the text report the run writes", Rule.NAME));

    /** The groups in form order. */
    public static final List<String> GROUPS = List.of(GRID, TEMPERATURES, LIQUID, VISCOSITY, HEAT,
            COUNT_PROFILE, AREA_PROFILE, PERIODS);

    private static final Map<String, Setting> BY_KEY = new LinkedHashMap<>();

    static {
        for (Setting s : SETTINGS) {
            BY_KEY.put(s.key, s);
        }
    }

    /** The setting with this key, or null. */
    public static Setting setting(String key) {
        return BY_KEY.get(key);
    }

    /** Where each key got its value ("FILE:LINE" or "--set"); used in messages. */
    private final Map<String, String> origin = new LinkedHashMap<>();

    public FoamSettings() {
    }

    /** A copy of every setting, with fresh control flags. */
    public FoamSettings copy() {
        FoamSettings c = new FoamSettings();
        for (Setting s : SETTINGS) {
            c.setText(s.key, text(s.key));
        }
        c.origin.putAll(origin);
        return c;
    }

    /** The value of a setting as text (numbers in a form that reads back exactly). */
    public String text(String key) {
        Object v = get(key);
        if (v instanceof Double d) {
            return format(d);
        }
        return String.valueOf(v);
    }

    /** A double written short where that is exact ("0.1", "1e6", "293.15"). */
    public static String format(double d) {
        if (!Double.isFinite(d)) {
            return Double.toString(d);
        }
        if (d == 0) {
            return Double.doubleToRawLongBits(d) == 0 ? "0" : "-0.0";
        }
        if (d == Math.rint(d) && Math.abs(d) < 1e7) {
            return String.valueOf((long) d);
        }
        String plain = Double.toString(d);
        String sci = new java.math.BigDecimal(plain).stripTrailingZeros().toString()
                .replace("E+", "e").replace("E", "e");
        return sci.length() < plain.length() && Double.parseDouble(sci) == d ? sci : plain;
    }

    /** The value of a setting: a Double, Integer, Long or String. */
    public Object get(String key) {
        try {
            return field(key).get(this);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
    }

    /**
     * Sets a setting from text, as a file or the command line gives it.
     *
     * @throws IllegalArgumentException for an unknown key or a malformed value; the message says
     *     what is allowed
     */
    public void setText(String key, String value) {
        Setting s = setting(key);
        if (s == null) {
            throw new IllegalArgumentException("unknown setting \"" + key + "\"; the settings are "
                    + String.join(", ", BY_KEY.keySet()));
        }
        Field f = field(key);
        String v = value.trim();
        try {
            if (f.getType() == double.class) {
                f.setDouble(this, Double.parseDouble(v));
            } else if (f.getType() == int.class) {
                f.setInt(this, Integer.parseInt(v));
            } else if (f.getType() == long.class) {
                f.setLong(this, Long.parseLong(v));
            } else {
                f.set(this, value.trim());
            }
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("\"" + key + "\"" + s.unitText() + ": \"" + v
                    + "\" is not a number; it must be " + s.rule.allowed);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
    }

    private static Field field(String key) {
        try {
            Field f = FoamSettings.class.getField(key);
            if (Modifier.isStatic(f.getModifiers())) {
                throw new IllegalArgumentException("unknown setting \"" + key + "\"");
            }
            return f;
        } catch (NoSuchFieldException e) {
            throw new IllegalArgumentException("unknown setting \"" + key + "\"", e);
        }
    }

    /** Where a key's value came from, or null when it is the default or was set in code. */
    public String origin(String key) {
        return origin.get(key);
    }

    /** Sets a key from the command line or a form, remembering where it came from. */
    public void set(String key, String value, String where) {
        try {
            setText(key, value);
        } catch (IllegalArgumentException e) {
            throw new SettingsException(where, key, e.getMessage());
        }
        origin.put(key, where);
    }

    /** Reads a settings file; keys not in the file keep their present values. */
    public void load(Path file) throws IOException {
        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        Map<String, Integer> seen = new LinkedHashMap<>();
        for (int k = 0; k < lines.size(); k++) {
            String where = file + ":" + (k + 1);
            String line = lines.get(k).trim();
            if (line.isEmpty() || line.startsWith("#") || line.startsWith("!")) {
                continue;
            }
            int eq = separator(line);
            if (eq < 0) {
                throw new SettingsException(where, null, "expected \"key = value\", found \"" + line + "\"");
            }
            String key = line.substring(0, eq).trim();
            String value = line.substring(eq + 1).trim();
            if (seen.containsKey(key)) {
                throw new SettingsException(where, key, "\"" + key + "\" is set twice (first on line " + seen.get(key) + ")");
            }
            seen.put(key, k + 1);
            set(key, value, where);
        }
    }

    private static int separator(String line) {
        int eq = line.indexOf('=');
        int colon = line.indexOf(':');
        if (eq < 0) {
            return colon;
        }
        return colon < 0 ? eq : Math.min(eq, colon);
    }

    /** Writes every setting, grouped, with its unit and meaning as comments. */
    public void save(Path file) throws IOException {
        try (BufferedWriter w = Files.newBufferedWriter(file, StandardCharsets.UTF_8)) {
            w.write("# foamfreeze settings (java -jar foamfreeze.jar run --settings FILE)\n");
            for (String group : GROUPS) {
                w.write("\n# " + group + "\n");
                for (Setting s : SETTINGS) {
                    if (s.group.equals(group)) {
                        w.write("# " + s.label + s.unitText() + ": " + s.help + "\n");
                        w.write(s.key + " = " + text(s.key) + "\n");
                    }
                }
            }
        }
    }

    /** A problem with one setting: its key and a message that names it, its unit and the range. */
    public record Problem(String key, String message) {
    }

    /** Every broken rule, in form order; empty when the library will accept the settings. */
    public List<Problem> problems() {
        List<Problem> out = new ArrayList<>();
        for (Setting s : SETTINGS) {
            String m = check(s);
            if (m != null) {
                out.add(new Problem(s.key, m));
            }
        }
        if (out.isEmpty()) {
            checkTemperatures(out);
        }
        if (out.isEmpty()) {
            checkProfiles(out);
        }
        return out;
    }

    /** Throws a {@link SettingsException} for the first broken rule. */
    public void validate() {
        List<Problem> p = problems();
        if (!p.isEmpty()) {
            throw new SettingsException(origin(p.get(0).key), p.get(0).key, p.get(0).message);
        }
    }

    private String check(Setting s) {
        Object v = get(s.key);
        String name = "\"" + s.key + "\"" + s.unitText();
        switch (s.rule) {
            case COUNT:
                return (Integer) v >= 1 ? null : name + " is " + v + "; it must be " + s.rule.allowed;
            case LIMIT: {
                long l = (Long) v;
                return l >= Integer.MIN_VALUE && l <= Integer.MAX_VALUE ? null
                        : name + " is " + l + "; it must be " + s.rule.allowed;
            }
            case NAME:
                return v != null && !((String) v).isEmpty() ? null : name + " is empty; it must name the report file";
            default:
                break;
        }
        double d = (Double) v;
        boolean ok = Double.isFinite(d)
                && (s.rule != Rule.POSITIVE || d > 0)
                && (s.rule != Rule.NONZERO || d != 0);
        return ok ? null : name + " is " + format(d) + "; it must be " + s.rule.allowed;
    }

    private void checkTemperatures(List<Problem> out) {
        double largest = Math.max(Math.max(tempInitial, tempTop), Math.max(tempBottom, tempFreeze));
        if (!(largest > 0)) {
            out.add(new Problem("tempInitial", "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and "
                    + "\"tempFreeze\" (K) is " + format(largest) + "; it must be > 0 (absolute temperature)"));
        }
    }

    private void checkProfiles(List<Problem> out) {
        Scales sc = new Scales(this);
        for (int i = 0; i <= numSpace; i++) {
            double n = sc.count(i);
            if (n == 0 || !Double.isFinite(n)) {
                out.add(new Problem("bubbleD", "the Plateau-border count from \"bubbleA\"..\"bubbleE\" (1/m^2) is "
                        + format(n / sc.areaScale) + " at " + depth(sc, i) + "; it must be finite and not 0"));
                return;
            }
            double a = sc.area(i);
            if (!(a >= 0) || !Double.isFinite(a)) {
                out.add(new Problem("phiD", "the Plateau-border area from \"phiA\"..\"phiE\" (m^2) is "
                        + format(a * sc.areaScale) + " at " + depth(sc, i) + "; it must be finite and >= 0"));
                return;
            }
        }
    }

    private static String depth(Scales sc, int i) {
        return String.format(Locale.ROOT, "node %d (%.4g m from the top)", i, i * sc.dz * sc.lengthScale);
    }

    /** The scales and dimensionless grid the library derives from the settings. */
    public static final class Scales {
        public final double tScale;
        public final double timeScale;
        public final double lengthScale;
        /** The square of the length scale, which turns scaled areas into m^2. */
        public final double areaScale;
        public final double heatNumber;
        public final double height;
        public final double dz;
        public final double dt;
        private final double[] bubble = new double[5];
        private final double[] phi = new double[5];

        public Scales(FoamSettings s) {
            tScale = Math.max(Math.max(s.tempInitial, s.tempTop), Math.max(s.tempBottom, s.tempFreeze));
            float c = (float) (Math.sqrt(3.0) - 1.570795);
            timeScale = (50f * 3.0f) * s.etaMin / Math.sqrt(c * s.surfTens * s.density);
            lengthScale = Math.sqrt(c * s.surfTens / s.density);
            heatNumber = lengthScale * lengthScale * s.density * s.cp / timeScale / s.thermCond;
            height = s.foamHeight / lengthScale;
            dz = height / s.numSpace;
            dt = s.timeInterv / timeScale;
            areaScale = lengthScale * lengthScale;
            double[] b = {s.bubbleA, s.bubbleB, s.bubbleC, s.bubbleD};
            double[] p = {s.phiA, s.phiB, s.phiC, s.phiD};
            for (int k = 0; k < 4; k++) {
                bubble[k] = b[k] * areaScale;
                phi[k] = p[k] / areaScale;
            }
            bubble[4] = s.bubbleE;
            phi[4] = s.phiE;
        }

        /** Scaled Plateau-border count at node i. */
        public double count(int i) {
            return cubic(bubble, i);
        }

        /** Scaled initial Plateau-border area at node i. */
        public double area(int i) {
            return cubic(phi, i);
        }

        private double cubic(double[] k, int i) {
            double x = i * dz - k[4];
            return k[0] * Math.pow(x, 3.0) + k[1] * Math.pow(x, 2.0) + k[2] * x + k[3];
        }
    }
}
