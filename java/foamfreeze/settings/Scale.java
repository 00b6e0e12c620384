package foamfreeze.settings;

/** How the library turns a setting into its dimensionless value; {@link Scales} applies it. */
public enum Scale {
    /** Used as given. */
    NONE,
    /** Divided by the temperature scale, the largest of the four temperatures. */
    TEMPERATURE,
    /** Divided by the length scale. */
    LENGTH,
    /** Divided by the time scale. */
    TIME,
    /** Multiplied by the square of the length scale (a count per unit area). */
    PER_AREA,
    /** Divided by the square of the length scale (an area). */
    AREA
}
