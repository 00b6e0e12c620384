package foamfreeze.cli;

import foamfreeze.results.RunFiles;
import foamfreeze.settings.FoamSettings;

/** A run the runner may start: checked settings, the files it writes, and the command line that asked for it. */
record RunRequest(FoamSettings settings, RunFiles files, String commandLine) {
}
