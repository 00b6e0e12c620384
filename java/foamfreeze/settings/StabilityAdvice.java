package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.List;

/**
 * The engine's estimate, before a run, of the largest stable time step and the coarsest stable
 * grid of the explicit scheme; the implicit scheme has no such limits, so it gets no warnings.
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
    public final List<Problem> warnings;

    private final double maxTimeInterv;
    private final double suggestedTimeInterv;
    private final int suggestedNumSpace;
    private final String summary;
    private final String failureAdvice;
    private final NativeValues values;

    public StabilityAdvice(FoamSettings s) {
        values = new NativeValues(s);
        Object[] advice = NativeApi.advise(values.real, values.whole, values.text);
        double[] f = (double[]) advice[0];
        String[] texts = (String[]) advice[1];
        maxTimeIntervInitial = f[0];
        maxTimeIntervGathered = f[1];
        minNumSpaceInitial = (int) f[2];
        minNumSpaceGathered = (int) f[3];
        gatheredLiquidFraction = f[4];
        maxTimeInterv = f[5];
        suggestedTimeInterv = f[6];
        suggestedNumSpace = (int) f[7];
        summary = texts[0];
        failureAdvice = texts[1];
        warnings = List.copyOf(NativeValues.problems(texts, 2, true));
    }

    /**
     * What to add to the failure of an explicit run these settings make unstable: the grid
     * too coarse has one way out that a smaller "timeInterv" is not. Empty when there is none.
     */
    public String failureAdvice() {
        return failureAdvice;
    }

    /** The largest stable "timeInterv" over the whole run (s). */
    public double maxTimeInterv() {
        return maxTimeInterv;
    }

    /** True when the estimates find the settings stable through the whole run. */
    public boolean safe() {
        return warnings.isEmpty();
    }

    /** A time step with margin: half the limit, rounded down to one significant digit. */
    public double suggestedTimeInterv() {
        return suggestedTimeInterv;
    }

    /** A grid with margin: 1.5 times the coarsest stable one, rounded up to a multiple of 10. */
    public int suggestedNumSpace() {
        return suggestedNumSpace;
    }

    /** One line for the runner's warning and the form's hint. */
    public String summary() {
        return summary;
    }

    /**
     * The message of a failed step with the cause this advice found: the library only sees that
     * the step blew up, and says to shorten it, while a grid that is too coarse fails at any step.
     */
    public String explainFailure(String message) {
        return NativeApi.explain(values.real, values.whole, values.text, message);
    }
}
