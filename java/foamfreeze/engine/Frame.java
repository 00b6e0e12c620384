package foamfreeze.engine;

/**
 * Every profile of a run at one instant, as the engine hands it over: never changed after, so a
 * window may draw all its panels from one frame while the run goes on.
 */
public final class Frame {
    /** Iterations done; 0 at the start. */
    public final int iteration;
    /** Simulated time, s. */
    public final double time;
    private final double[] depth;
    private final double[] liquid;
    private final double[] temperature;
    private final double[] liquidRange;
    private final double[] tempRange;
    /** Depth of the upper and lower freezing fronts below the top (nodal), m. */
    public final double frontTop;
    public final double frontBottom;
    /** Depth of the pool below the foam, m; 0 without one. */
    public final double poolDepth;
    /** Internal steps of an adaptive scheme so far. */
    public final long solverSteps;
    /** What the library's watch measured up to this instant. */
    public final Watch watch;

    Frame(int iteration, double time, double[] depth, double[] liquid, double[] temperature, double frontTop,
            double frontBottom, double poolDepth, long solverSteps, Watch watch, double[] liquidRange,
            double[] tempRange) {
        this.iteration = iteration;
        this.time = time;
        this.depth = depth;
        this.liquid = liquid;
        this.temperature = temperature;
        this.frontTop = frontTop;
        this.frontBottom = frontBottom;
        this.poolDepth = poolDepth;
        this.solverSteps = solverSteps;
        this.watch = watch;
        this.liquidRange = liquidRange;
        this.tempRange = tempRange;
    }

    /**
     * [upper, lower] liquid-fraction axis limits, as the library's display decides them over the
     * start, the previous refresh and this one.
     */
    public double[] liquidRange() {
        return liquidRange.clone();
    }

    /** [largest, smallest] temperature over the start, the previous refresh and this one, K. */
    public double[] tempRange() {
        return tempRange.clone();
    }

    /** Depth of each node below the top, m. */
    public double[] depth() {
        return depth.clone();
    }

    /** Liquid fraction at each node. */
    public double[] liquid() {
        return liquid.clone();
    }

    /** Temperature at each node, K. */
    public double[] temperature() {
        return temperature.clone();
    }

    /** The number of nodes. */
    public int nodes() {
        return depth.length;
    }
}
