package foamfreeze.settings;

import java.util.List;

/**
 * The scales and dimensionless grid the library derives from the settings, with the same
 * formulas and the same operation order, so the checks here see the values a run will see. The
 * form checks every keystroke with it, so it does not call the library; ScalesTest holds it to the
 * library's intake bit for bit.
 *
 * <p>C = sqrt(3) - 1.570795 in single precision, timeScale = 150 etaMin / sqrt(C surfTens density),
 * lengthScale = sqrt(C surfTens / density), tScale = the largest of the four temperatures.
 */
public final class Scales {
    public final double tScale;
    public final double timeScale;
    public final double lengthScale;
    /** The square of the length scale, which turns scaled areas into m^2. */
    public final double areaScale;
    public final double heatNumber;
    public final double height;
    public final double dz;
    public final double dt;
    /** The width of the viscosity step over the temperature scale. */
    public final double etaWidth;
    private final double rise;
    private final double peak;
    private final double[] bubble = new double[5];
    private final double[] phi = new double[5];

    public Scales(FoamSettings s) {
        tScale = Math.max(Math.max(s.tempInitial, s.tempTop), Math.max(s.tempBottom, s.tempFreeze));
        float c = (float) (Math.sqrt(3.0) - 1.570795);
        timeScale = (50f * 3.0f) * s.etaMin / Math.sqrt(c * s.surfTens * s.density);
        lengthScale = Math.sqrt(c * s.surfTens / s.density);
        heatNumber = lengthScale * lengthScale * s.density * s.cp / timeScale / s.thermCond;
        areaScale = lengthScale * lengthScale;
        height = scaled(s, "foamHeight");
        dz = height / s.numSpace;
        dt = scaled(s, "timeInterv");
        etaWidth = scaled(s, "etaC");
        rise = s.etaMax / s.etaMin - 1;
        peak = s.latent / s.cp / s.cW / Math.sqrt(6.28318);
        String[] b = {"bubbleA", "bubbleB", "bubbleC", "bubbleD", "bubbleE"};
        String[] p = {"phiA", "phiB", "phiC", "phiD", "phiE"};
        for (int k = 0; k < 5; k++) {
            bubble[k] = scaled(s, b[k]);
            phi[k] = scaled(s, p[k]);
        }
    }

    /** A real setting's value in the library's dimensionless units, as its table row says. */
    public double scaled(FoamSettings s, String key) {
        double value = (Double) s.get(key);
        return switch (SettingsTable.setting(key).scale()) {
            case NONE -> value;
            case TEMPERATURE -> value / tScale;
            case LENGTH -> value / lengthScale;
            case TIME -> value / timeScale;
            case PER_AREA -> value * areaScale;
            case AREA -> value / areaScale;
        };
    }

    /**
     * A quantity the library derives and checks before a run, with the setting to blame: a scale
     * the steps divide by must be a finite, normal number; a factor they multiply with, finite.
     */
    public record Derived(String key, String what, double value, boolean divisor) {
    }

    /** What the library derives from the settings, in the order it checks them. */
    public List<Derived> derived() {
        String temperatures = "the largest temperature (\"tempInitial\", \"tempTop\", \"tempBottom\", \"tempFreeze\")";
        return List.of(
                new Derived("etaMin", "the time scale from \"etaMin\", \"surfTens\" and \"density\"", timeScale, true),
                new Derived("surfTens", "the length scale from \"surfTens\" and \"density\"", lengthScale, true),
                new Derived("thermCond", "the heat number from \"etaMin\", \"surfTens\", \"density\", \"cp\" and "
                        + "\"thermCond\"", heatNumber, true),
                new Derived("foamHeight", "the scaled grid spacing from \"foamHeight\", \"numSpace\", \"surfTens\" and "
                        + "\"density\"", dz, true),
                new Derived("timeInterv", "the scaled time step from \"timeInterv\", \"etaMin\", \"surfTens\" and "
                        + "\"density\"", dt, true),
                new Derived("etaC", "the scaled viscosity width from \"etaC\" and " + temperatures,
                        Math.abs(etaWidth), true),
                new Derived("timeInterv", "the time step per grid spacing from \"timeInterv\", \"etaMin\", "
                        + "\"foamHeight\", \"numSpace\", \"surfTens\" and \"density\"", dt / dz, false),
                new Derived("thermCond", "the conduction factor from \"etaMin\", \"surfTens\", \"density\", \"cp\", "
                        + "\"thermCond\", \"foamHeight\" and \"numSpace\"", (1 / heatNumber) / dz, false),
                new Derived("etaMax", "the rise of the viscosity \"etaMax\"/\"etaMin\" - 1", rise, false),
                new Derived("latent", "the peak of the heat capacity from \"latent\", \"cp\" and \"cW\"", peak, false));
    }

    /** Scaled Plateau-border count at node i. */
    public double count(long i) {
        return cubic(bubble, i);
    }

    /** Scaled initial Plateau-border area at node i. */
    public double area(long i) {
        return cubic(phi, i);
    }

    private double cubic(double[] k, long i) {
        double x = i * dz - k[4];
        return k[0] * Math.pow(x, 3.0) + k[1] * Math.pow(x, 2.0) + k[2] * x + k[3];
    }
}
