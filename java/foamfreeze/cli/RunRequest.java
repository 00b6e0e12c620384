package foamfreeze.cli;

import foamfreeze.settings.FoamSettings;
import java.nio.file.Path;

/** A run the runner may start: checked settings, and where the report and the plots go. */
record RunRequest(FoamSettings settings, Path report, Path plot) {
}
