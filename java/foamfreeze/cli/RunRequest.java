package foamfreeze.cli;

import foamfreeze.results.RunFiles;
import foamfreeze.settings.FoamSettings;
import java.util.List;

/**
 * A run the runner may start: checked settings, the files it writes, the command line that asked
 * for it, and a line for each value "auto" chose.
 */
record RunRequest(FoamSettings settings, RunFiles files, String commandLine, List<String> choices) {
    RunRequest {
        choices = List.copyOf(choices);
    }
}
