package foamfreeze.results;

import foamfreeze.engine.ErrorEstimate;
import foamfreeze.engine.Simulation;
import foamfreeze.engine.Watch;
import java.io.IOException;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * What every run of the application leaves beside its report, once it is over: the record (the
 * meeting of the fronts is the engine's, in the run's result).
 */
public final class RunResults {
    private RunResults() {
    }

    /**
     * After a run that started, whose files are written under other names first: the record. The record names {@code files}, while
     * the fronts table is read from and the record written to {@code writing}. A run that never
     * started must not come here: it leaves no file.
     */
    public static void finish(Simulation simulation, RunFiles files, RunFiles writing, RunRecord.Facts facts)
            throws IOException {
        finish(simulation, files, writing, facts, null);
    }

    /**
     * The same with the run's error estimate (null where accuracy is 0): a line of the record and
     * a comment line of the fronts table's header.
     */
    public static void finish(Simulation simulation, RunFiles files, RunFiles writing, RunRecord.Facts facts,
            ErrorEstimate estimate) throws IOException {
        finish(simulation, files, writing, facts, estimate, List.of());
    }

    /** The same with what "auto" chose for the run, one record line each ("numSpace = auto: 120 (...)"). */
    public static void finish(Simulation simulation, RunFiles files, RunFiles writing, RunRecord.Facts facts,
            ErrorEstimate estimate, List<String> autoChoices) throws IOException {
        List<String> more = new ArrayList<>();
        for (String choice : autoChoices) {
            more.add("chosen: " + choice);
        }
        Watch w = simulation.watch();
        if (w.frozen()) {
            more.add(String.format(Locale.ROOT, "frozen: the warmest node reached tempFreeze after %s s, %.2f cm below "
                    + "the top (located within the last step)", Double.toString(w.frozenTime), 100 * w.frozenDepth));
        }
        if (estimate != null) {
            more.add(estimate.line(simulation.settings.numSpace));
            if (Files.isRegularFile(writing.fronts())) {
                CsvTable.addComment(writing.fronts(), "# " + estimate.line(simulation.settings.numSpace));
            }
        }
        if (simulation.result() != null) {
            more.addAll(RunRecord.figureLines(simulation.result().figures()));
        }
        RunRecord.write(files, simulation.settings, facts, writing.record(), more);
    }
}
