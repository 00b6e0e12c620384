package foamfreeze.cli;

import foamfreeze.results.RunFiles;
import foamfreeze.settings.FoamSettings;
import java.util.List;

/**
 * A run the runner may start: checked settings, the files it writes, the command line that asked
 * for it, a line for each value "auto" chose, and where the PNG's name came from (null for the
 * default beside the report).
 */
record RunRequest(FoamSettings settings, RunFiles files, String commandLine, List<String> choices, String plotOrigin) {
    static final String PROFILES = "profiles table";
    static final String FRONTS = "fronts table";
    static final String RECORD = "run record";
    static final String PLOTS = "plots";

    RunRequest {
        choices = List.copyOf(choices);
    }

    /** A run whose PNG goes beside its report. */
    RunRequest(FoamSettings settings, RunFiles files, String commandLine, List<String> choices) {
        this(settings, files, commandLine, choices, null);
    }

    /** The outputs of the run; a new output is one more line here. */
    RunOutputs outputs() {
        String report = settings.origin("fileName");
        return new RunOutputs()
                .add(RunOutputs.REPORT, files.report(), report)
                .add(PROFILES, files.profiles(), report)
                .add(FRONTS, files.fronts(), report)
                .add(RECORD, files.record(), report)
                .add(PLOTS, files.plot(), plotOrigin);
    }
}
