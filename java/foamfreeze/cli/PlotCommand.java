package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunFiles;
import foamfreeze.results.SavedRun;
import foamfreeze.settings.SettingsException;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Path;
import java.util.List;

/**
 * {@code foamfreeze plot RESULT [--time T] [--size WxH] [--panels LIST] [--log] [--out FILE.png]}:
 * draws a finished run again from its files, at its last saved instant or the one nearest to T.
 * Exit status 0 when the PNG is written, 2 for bad arguments, 1 when the files cannot be read or
 * the PNG cannot be written.
 */
final class PlotCommand implements Command {
    private final PrintStream out;
    private final PrintStream err;

    PlotCommand() {
        this(System.out, System.err);
    }

    PlotCommand(PrintStream out, PrintStream err) {
        this.out = out;
        this.err = err;
    }

    @Override
    public List<String> names() {
        return List.of("plot");
    }

    @Override
    public String usage() {
        return "plot RESULT [--time T] [--size WxH] [--panels liquid,temperature,fronts] [--log] [--out FILE.png]";
    }

    @Override
    public int main(String[] args) {
        PlotArguments a;
        try {
            a = PlotArguments.parse(args);
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        }
        if (a.help) {
            out.println("usage: java -jar foamfreeze.jar " + usage());
            out.println("RESULT is a run's report or any file beside it (.profiles.csv, .fronts.csv, .run.properties).");
            out.println("--time picks the saved instant nearest to T (seconds, or 90min, 1.5h); the default is the last.");
            return ExitStatus.OK;
        }
        RunFiles files = RunFiles.find(a.result);
        Path png = a.out != null ? a.out.toAbsolutePath() : files.plot();
        try {
            SavedRun run = SavedRun.load(files);
            int k = Double.isNaN(a.time) ? run.size() - 1 : run.nearest(a.time);
            Snapshot s = run.snapshot(k);
            ProfileCharts.writePng(s, a.options, png, a.width, a.height);
            out.println("foamfreeze: " + png + ": instant " + (k + 1) + " of " + run.size() + ", "
                    + Snapshot.duration(run.time(k)) + " (iteration " + run.iteration(k) + ")");
            return ExitStatus.OK;
        } catch (IOException | RuntimeException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.FAILED;
        }
    }
}
