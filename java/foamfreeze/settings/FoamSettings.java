package foamfreeze.settings;

import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.Map;
import java.util.Set;

/**
 * The settings of one run, as the library reads them: every public field below is read by name,
 * with the type {@link SettingsTable} gives it. A new object holds the table's defaults.
 */
public class FoamSettings {
    // Scheme; the library looks these up only when present, the tolerances only for the implicit scheme
    public String scheme;
    public String bottom;
    public double relTol;
    public double wetLimit;
    public double accuracy;
    // Temperatures
    public double tempInitial;
    public double tempFreeze;
    public double tempBottom;
    public double tempTop;
    // Column and liquid
    public double foamHeight;
    public double gravity;
    public double density;
    public double thermCond;
    public double surfTens;
    // Grid and time step
    public int numSpace;
    public double timeInterv;
    public double maxTime;
    // Report and display periods
    public double saveEvery;
    public int plotFreq;
    public int printFreq;
    public long maxIter;
    // Plateau-border count n(z) = a x^3 + b x^2 + c x + d, x = scaled depth - e
    public double bubbleA;
    public double bubbleB;
    public double bubbleC;
    public double bubbleD;
    public double bubbleE;
    // Plateau-border area, the same cubic form
    public double phiA;
    public double phiB;
    public double phiC;
    public double phiD;
    public double phiE;
    // Viscosity
    public double etaMax;
    public double etaMin;
    public double etaC;
    // Heat capacity
    public double latent;
    public double cW;
    public double cp;

    public String fileName;
    /**
     * The control flags CallCalc.cppCalc reads (the application's runs go through NativeRun):
     * true keeps the run going; clearing it ends the run after the current iteration.
     */
    public volatile boolean threadStop = true;
    /** True lets the run go on; false holds it after the current iteration. */
    public volatile boolean threadPause = true;
    /** The field of every setting; a table row without its field stops the class from loading. */
    private static final Map<String, Field> FIELDS = new LinkedHashMap<>();

    static {
        for (Setting s : SettingsTable.SETTINGS) {
            FIELDS.put(s.key(), field(s));
        }
    }

    /** Where each key got its value ("FILE:LINE" or "--set"); used in messages. */
    private final Map<String, String> origin = new LinkedHashMap<>();
    /** The keys given as "auto", whose values {@link AutoGrid#resolve} has yet to choose. */
    private final Set<String> auto = new LinkedHashSet<>();

    public FoamSettings() {
        for (Setting s : SettingsTable.SETTINGS) {
            put(s.key(), s.defaultValue());
        }
    }

    /** A copy of every setting, with fresh control flags. */
    public FoamSettings copy() {
        FoamSettings c = new FoamSettings();
        for (String key : FIELDS.keySet()) {
            c.put(key, get(key));
        }
        c.origin.putAll(origin);
        c.auto.addAll(auto);
        return c;
    }

    /** True when the run uses the implicit scheme. */
    public boolean implicit() {
        return "implicit".equals(scheme);
    }

    /** True when the foam stands on a pool of its liquid. */
    public boolean pool() {
        return "pool".equals(bottom);
    }

    /** The liquid fraction at the first {@code nodes} nodes at the start, as the run builds its profiles. */
    public double[] startLiquid(int nodes) {
        NativeValues v = new NativeValues(this);
        return foamfreeze.engine.NativeApi.startLiquid(v.real, v.whole, v.text, nodes);
    }

    /** The value of a setting: a Double, Integer, Long or String. */
    public Object get(String key) {
        try {
            return field(key).get(this);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
    }

    /** The value of a setting as text (numbers in a form that reads back exactly). */
    public String text(String key) {
        if (auto.contains(key)) {
            return AutoGrid.AUTO;
        }
        Object v = get(key);
        if (v instanceof Double d) {
            return NumberText.format(d);
        }
        return String.valueOf(v);
    }

    /**
     * Sets a setting from text, as a file or the command line gives it.
     *
     * @throws IllegalArgumentException for an unknown key or a malformed value; the message says
     *     what is allowed
     */
    public void setText(String key, String value) {
        Setting s = SettingsTable.setting(key);
        if (s == null) {
            throw new IllegalArgumentException("unknown setting \"" + Echo.of(key) + "\"; the settings are "
                    + String.join(", ", SettingsTable.keys()));
        }
        String v = value.trim();
        if (s.rule() == Rule.CHOICE && !s.choices().contains(v)) {
            throw new IllegalArgumentException("\"" + key + "\": \"" + v + "\" is not allowed; it must be " + s.allowed());
        }
        try {
            put(key, s.type().parse(v));
        } catch (Type.OutOfRange e) {
            throw new IllegalArgumentException("\"" + key + "\"" + s.unitText() + ": " + Echo.of(v) + " is "
                    + e.getMessage() + "; it must be " + s.rule().allowed());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("\"" + key + "\"" + s.unitText() + ": \"" + Echo.of(v)
                    + "\" is not a number; it must be " + s.allowed()
                    + (s.type() == Type.D ? " written as plain decimal digits (sign, digits, point, exponent)" : "")
                    + (AutoGrid.KEYS.contains(key) ? ", or auto" : ""));
        }
    }

    /** Sets a key from the command line, a file or a form, remembering where it came from. */
    public void set(String key, String value, String where) {
        if (AutoGrid.accepts(key, value)) {
            auto.add(key);
            origin.put(key, where);
            return;
        }
        try {
            setText(key, value);
            auto.remove(key);
        } catch (IllegalArgumentException e) {
            throw new SettingsException(where, key, e.getMessage());
        }
        origin.put(key, where);
    }

    /** The keys given as "auto" and not yet chosen, in the order they were given. */
    public Set<String> autoKeys() {
        return Collections.unmodifiableSet(new LinkedHashSet<>(auto));
    }

    /** Sets a value chosen for an "auto" key; where it came from stays that of "auto". */
    void choose(String key, Object value) {
        put(key, value);
        auto.remove(key);
    }

    /** Where a key's value came from, or null when it is the default or was set in code. */
    public String origin(String key) {
        return origin.get(key);
    }

    private void put(String key, Object value) {
        try {
            field(key).set(this, value);
        } catch (IllegalAccessException e) {
            throw new IllegalStateException(e);
        }
    }

    private static Field field(String key) {
        Field f = FIELDS.get(key);
        if (f == null) {
            throw new IllegalArgumentException("unknown setting \"" + key + "\"");
        }
        return f;
    }

    private static Field field(Setting s) {
        try {
            Field f = FoamSettings.class.getField(s.key());
            if (Modifier.isStatic(f.getModifiers()) || f.getType() != s.type().field) {
                throw new IllegalStateException("the field \"" + s.key() + "\" is not an instance field of type "
                        + s.type().field);
            }
            return f;
        } catch (NoSuchFieldException e) {
            throw new IllegalStateException("no field for the setting \"" + s.key() + "\"", e);
        }
    }
}
