package foamfreeze.settings;

/**
 * The scales and dimensionless grid the library derives from the settings, with the same
 * formulas and the same operation order, so the checks here see the values a run will see.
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
