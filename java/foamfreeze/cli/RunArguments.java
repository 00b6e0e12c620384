package foamfreeze.cli;

import foamfreeze.results.RunFiles;
import foamfreeze.results.RunRecord;
import foamfreeze.settings.AutoGrid;
import foamfreeze.settings.Echo;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsTable;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsFile;
import foamfreeze.settings.Validation;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * The arguments of {@code run}: {@code --settings FILE}, {@code --set key=value} (repeatable),
 * {@code --report FILE}, {@code --plot FILE.png}, each also as {@code --option=value}, or
 * {@code --help}. Whatever is wrong with them is a {@link SettingsException}.
 */
final class RunArguments {
    private static final List<String> OPTIONS = List.of("--settings", "--set", "--report", "--plot");

    /** True when --help came before anything wrong; the rest is then not read. */
    final boolean help;
    private final String settingsFile;
    private final List<String[]> sets;
    private final String report;
    private final String plot;
    private String commandLine = "";

    private RunArguments(boolean help, String settingsFile, List<String[]> sets, String report, String plot) {
        this.help = help;
        this.settingsFile = settingsFile;
        this.sets = sets;
        this.report = report;
        this.plot = plot;
    }

    static RunArguments parse(String[] args) {
        Options o = Options.parse("run", args, Set.copyOf(OPTIONS), Set.of(), 0);
        if (o.help) {
            return new RunArguments(true, null, List.of(), null, null);
        }
        String settingsFile = null;
        List<String[]> sets = new ArrayList<>();
        String report = null;
        String plot = null;
        for (Options.Given g : o.given) {
            String value = g.value();
            switch (g.name()) {
                case "--settings" -> settingsFile = value;
                case "--report" -> report = value;
                case "--plot" -> plot = value;
                default -> {
                    int e = value.indexOf('=');
                    if (e <= 0) {
                        throw new SettingsException("--set", null, "\"" + value + "\" is not key=value");
                    }
                    sets.add(new String[] {value.substring(0, e).trim(), value.substring(e + 1)});
                }
            }
        }
        RunArguments parsed = new RunArguments(false, settingsFile, sets, report, plot);
        parsed.commandLine = RunRecord.commandLine("run", args);
        return parsed;
    }

    /**
     * The run these arguments ask for: the settings file, then each --set in order, then
     * --report; the settings checked, and the folders of the report and the plot present.
     */
    RunRequest request() {
        FoamSettings settings = new FoamSettings();
        if (settingsFile != null) {
            Path file = load(settings, settingsFile);
            if (RunRecord.isRecord(file)) {
                rerunOf(file, settings);
            }
        }
        for (String[] kv : sets) {
            settings.set(kv[0], kv[1], "--set " + kv[0]);
        }
        if (report != null) {
            settings.set("fileName", report, "--report");
        }
        List<String> choices = AutoGrid.resolve(settings);
        return request(settings, plot, plot != null ? "--plot" : null, commandLine, choices);
    }

    /**
     * The run of settings whose "auto" values are chosen: checked, the folders of the report and
     * the plot present, no output named as another run's file or shared with another output.
     * The runner and the window both start their runs from here.
     */
    static RunRequest request(FoamSettings settings, String plot, String plotOrigin, String commandLine,
            List<String> choices) {
        Validation.validate(settings);
        Path reportPath = path(settings.fileName, "report", settings.origin("fileName"));
        Path plotPath = plot != null ? path(plot, "plot", plotOrigin) : null;
        for (Path p : plotPath == null ? List.of(reportPath) : List.of(reportPath, plotPath)) {
            if (p.getFileName() == null || Files.isDirectory(p)) {
                String what = p == reportPath ? "report" : "plot";
                throw new SettingsException(p == reportPath ? settings.origin("fileName") : plotOrigin, null,
                        "the " + what + " " + p + " is a folder");
            }
        }
        refuseTableName(reportPath, "report", settings.origin("fileName"));
        if (plotPath != null) {
            refuseTableName(plotPath, "plot", plotOrigin);
        }
        RunFiles files = RunFiles.of(reportPath, plotPath);
        writableFile(files.report(), "report", settings.origin("fileName"));
        writableFile(files.plot(), "plot", plotOrigin);
        RunRequest request = new RunRequest(settings, files, commandLine, choices, plotOrigin);
        request.outputs().refuseShared();
        return request;
    }

    /** Reads a settings file given by --settings into {@code settings}; what is wrong names the file. */
    static Path load(FoamSettings settings, String name) {
        Path file = path(name, "settings file", "--settings");
        if (Files.isDirectory(file)) {
            throw new SettingsException("--settings", null, "the settings file " + file + " is a folder");
        }
        try {
            SettingsFile.load(settings, file);
        } catch (NoSuchFileException e) {
            throw new SettingsException(name, null, "no such settings file");
        } catch (IOException e) {
            throw new SettingsException(name, null, "cannot read the settings file: " + RunExecution.describe(e));
        }
        return file;
    }

    /**
     * A run record reruns its run only as it stands: every setting must be in it (a deleted line
     * would silently run on the default), and its report goes beside the record, wherever the
     * record was copied to.
     */
    private static void rerunOf(Path record, FoamSettings settings) {
        List<String> missing = new ArrayList<>();
        for (Setting s : SettingsTable.SETTINGS) {
            if (settings.origin(s.key()) == null) {
                missing.add(s.key());
            }
        }
        if (!missing.isEmpty()) {
            throw new SettingsException(record.toString(), null, "this run record lacks " + String.join(", ", missing)
                    + "; a record reruns its run only when complete (put the lines back, or start a settings file of "
                    + "your own from it without the first comment line)");
        }
        Path name = Path.of(settings.fileName).getFileName();
        if (name != null) {
            settings.set("fileName", record.resolveSibling(name).toString(), settings.origin("fileName"));
        }
    }

    /** Refuses an output named like a run's table, record or lock: it would be another run's file. */
    private static void refuseTableName(Path file, String what, String where) {
        String name = file.getFileName() == null ? "" : file.getFileName().toString();
        for (String[] kind : new String[][] {{RunFiles.PROFILES, "profiles table"}, {RunFiles.FRONTS, "fronts table"},
            {RunFiles.RECORD, "run record"}, {".lock", "lock"}}) {
            // The run's own lock is refused, by name, with the other outputs it would share.
            boolean own = kind[0].equals(".lock") && !what.equals("report");
            if (!own && name.endsWith(kind[0]) && name.length() > kind[0].length()) {
                throw new SettingsException(where, null, "the " + what + " " + file + " is named as the " + kind[1]
                        + " of a run (" + kind[0] + "), and would replace another run's file; choose another name");
            }
        }
    }

    /** The file a name gives, or a refusal naming where the name came from. */
    static Path path(String name, String what, String where) {
        try {
            return Path.of(name).toAbsolutePath().normalize();
        } catch (InvalidPathException e) {
            String reason = name.indexOf('\0') >= 0 ? "it contains a NUL character"
                    : "this system cannot name files with its characters (" + e.getReason()
                    + "; under a UTF-8 locale such as LANG=C.UTF-8 it can)";
            throw new SettingsException(where != null ? where : "fileName", null,
                    "the " + what + " name \"" + Echo.of(name) + "\" is not a usable file name: " + reason);
        }
    }

    private static void writableFile(Path file, String what, String where) {
        Path dir = file.getParent();
        if (dir == null || !Files.isDirectory(dir)) {
            throw new SettingsException(where, null, "the folder of the " + what + " " + file + " does not exist");
        }
        if (Files.isDirectory(file)) {
            throw new SettingsException(where, null, "the " + what + " " + file + " is a folder");
        }
    }
}
