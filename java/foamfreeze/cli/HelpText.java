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
                .append("NAME.fronts.csv (every saved instant, every \"saveEvery\" simulated seconds, in shortest\n")
                .append("round-trip numbers) and NAME.run.properties (the exact settings and where the run came\n")
                .append("from; run --settings reruns it, into NAME.rerun.txt beside it, and only when it is\n")
                .append("complete). plot RESULT draws a finished run again, into NAME-at-TIME.png unless --out says\n")
                .append("otherwise; it never replaces a file of the run. The window (gui) runs through the same\n")
                .append("files, lock and words. Each file is written under a temporary name that replaces it only\n")
                .append("when it is complete. Ctrl-C stops the run; the report still ends with its final snapshot.\n")
                .append("A column that cannot freeze needs \"maxIter\" or \"maxTime\". Temperatures are in K.\n")
                .append("\"numSpace\" and \"timeInterv\" also take auto (--set numSpace=auto): a grid and step the\n")
                .append("stability estimate calls safe for this column, the grid then doubled (the step chosen again\n")
                .append("for each) until the time to full freezing meets \"accuracy\"; printed before the run and kept\n")
                .append("in the run record.\n\n")
                .append("Columns of NAME.fronts.csv: time_s, iteration; upper_front_depth_m, lower_front_depth_m (where\n")
                .append("the temperature crosses tempFreeze, interpolated: the first crossing from the top, the last from\n")
                .append("the bottom); frozen_share; total_liquid_m (the integral of the liquid fraction, half cells at\n")
                .append("the end nodes); warmest_K; fronts_met_time_s, fronts_met_depth_m (last row of a frozen column:\n")
                .append("located within the last step); upper_front_node_depth_m, lower_front_node_depth_m (the report's\n")
                .append("nodal fronts); with a pool, pool_depth_m and foam_and_pool_liquid_m. NAME.profiles.csv: time_s,\n")
                .append("iteration, depth_m, height_m, liquid_fraction, pb_area_m2, temperature_K for every node.\n\n")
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
