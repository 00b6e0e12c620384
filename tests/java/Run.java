import java.io.IOException;

/** One call of the native run with display arrays sized for the settings. */
public final class Run {
    public final TestSettings settings;
    public final TestPanel first = new TestPanel();
    public final TestPanel second = new TestPanel();
    public final double[] liquidStart;
    public final double[] liquidPrev;
    public final double[] liquidNow;
    public final double[] tempStart;
    public final double[] tempPrev;
    public final double[] tempNow;
    public final double[] heightAxis;
    public final double[] liquidRange = new double[2];
    public final double[] tempRange = new double[2];
    public final double[] frontInfo = new double[3];

    public Run(TestSettings settings) {
        this.settings = settings;
        int nodes = settings.numSpace + 1;
        liquidStart = new double[nodes];
        liquidPrev = new double[nodes];
        liquidNow = new double[nodes];
        tempStart = new double[nodes];
        tempPrev = new double[nodes];
        tempNow = new double[nodes];
        heightAxis = new double[nodes];
    }

    public Run call() throws IOException {
        CallCalc.cppCalc(settings, first, second, liquidStart, liquidPrev, liquidNow,
                tempStart, tempPrev, tempNow, heightAxis, liquidRange, tempRange, frontInfo);
        return this;
    }

    /** The number of the last iteration, as the final refresh left it. */
    public int iterations() {
        return (int) frontInfo[2];
    }
}
