package foamfreeze.cli;

import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import java.util.Locale;

/** The usage text: the commands, what a run does, and every setting with its unit and default. */
final class HelpText {
    private HelpText() {
    }

    static String text() {
        StringBuilder b = new StringBuilder();
        String lead = "usage: ";
        for (Command c : Commands.all()) {
            if (!c.usage().isEmpty()) {
                b.append(lead).append("java -jar foamfreeze.jar ").append(c.usage()).append('\n');
                lead = "       ";
            }
        }
        b.append('\n')
                .append("Simulates a foam column that freezes from both ends while it drains. The run prints its\n")
                .append("progress on stderr, writes the report (default report.txt) and a PNG of the final profiles\n")
                .append("(default: the report's name with .png), and beside the report NAME.profiles.csv and\n")
                .append("NAME.fronts.csv (every saved instant at full precision) and NAME.run.properties (the exact\n")
                .append("settings and where the run came from; run --settings reruns it, into NAME.rerun.txt beside\n")
                .append("it, and only when it is complete). plot RESULT draws a finished run again, into\n")
                .append("NAME-at-TIME.png unless --out says otherwise; it never replaces a file of the run. The window\n")
                .append("(gui) runs through the same files, lock and words. Each file is written under a temporary\n")
                .append("name that replaces it only when it is complete. Ctrl-C stops the run; the report still ends\n")
                .append("with its final snapshot. A column that cannot freeze needs \"maxIter\" or \"maxTime\".\n")
                .append("Temperatures are in K. \"numSpace\" and \"timeInterv\" also take auto (--set numSpace=auto):\n")
                .append("the coarsest grid and the largest step the stability estimate calls safe for this column,\n")
                .append("printed before the run.\n\n")
                .append("Exit status:\n")
                .append("  0    done: frozen, a limit reached, or stopped on request\n")
                .append("  1    the run failed (unstable step), or an output or the summary could not be written\n")
                .append("  2    invalid settings or arguments, outputs that share a file, or another run writing\n")
                .append("       the same report; nothing was written\n")
                .append("  129  stopped by SIGHUP (the terminal closed), after a clean end of the run\n")
                .append("  130  stopped by Ctrl-C (SIGINT), after a clean end of the run\n")
                .append("  143  stopped by SIGTERM, after a clean end of the run\n")
                .append("       After a signal the run ends after its current step and keeps its files; a run that\n")
                .append("       does not end within 2 minutes is dropped (the earlier files stay, and it says so).\n")
                .append("       The leftovers of a killed run (temporary .part files, the lock) are removed by the\n")
                .append("       next run of the same report.\n\n")
                .append("Settings (key, unit, default):\n");
        FoamSettings defaults = new FoamSettings();
        for (String group : SettingsTable.GROUPS) {
            b.append("  ").append(group).append('\n');
            for (Setting s : SettingsTable.SETTINGS) {
                if (s.group().equals(group)) {
                    b.append(String.format(Locale.ROOT, "    %-12s %-9s %-12s %s%n", s.key(), s.unit().isEmpty() ? "-" : s.unit(),
                            defaults.text(s.key()), s.help()));
                }
            }
        }
        return b.toString();
    }
}
