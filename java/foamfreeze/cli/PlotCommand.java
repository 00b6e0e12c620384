package foamfreeze.cli;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunFiles;
import foamfreeze.results.SavedRun;
import foamfreeze.settings.NumberText;
import foamfreeze.settings.SettingsException;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;

/**
 * {@code foamfreeze plot RESULT [--time T] [--size WxH] [--panels LIST] [--log] [--out FILE.png]}:
 * draws a finished run again from its files, at its last saved instant or the one nearest to T,
 * into FILE.png or by default NAME-at-TIME.png beside the run (its own NAME.png stays the run's).
 * A file of the run, or any existing file that is not a PNG, is never replaced. Exit status 0
 * when the PNG is written, 2 for bad arguments, 1 when the files cannot be read or the PNG
 * cannot be written.
 */
final class PlotCommand implements Command {
    /** Bytes the drawing needs beyond the image's pixels (the charts, the PNG encoder). */
    private static final long DRAWING_BYTES = 64L << 20;
    private static final byte[] PNG_SIGNATURE = {(byte) 0x89, 'P', 'N', 'G'};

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
            if (!a.help) {
                memoryFor(a.width, a.height);
                if (a.out != null) {
                    refuseOut(a.out.toAbsolutePath().normalize(), RunFiles.find(a.result));
                }
            }
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        }
        if (a.help) {
            out.println("usage: java -jar foamfreeze.jar " + usage());
            out.println("RESULT is a run's report or any file beside it (.profiles.csv, .fronts.csv, .run.properties).");
            out.println("--time picks the saved instant nearest to T (seconds, or 90min, 1.5h); the default is the last.");
            out.println("--out names the PNG; the default is NAME-at-TIME.png beside the run, so the run's own NAME.png");
            out.println("stays. The run's files and other files that are not PNG images are never replaced.");
            return ExitStatus.OK;
        }
        RunFiles files = RunFiles.find(a.result);
        try {
            SavedRun run = SavedRun.load(files);
            for (String note : run.notes) {
                err.println("foamfreeze: warning: " + note);
            }
            int k = Double.isNaN(a.time) ? run.size() - 1 : run.nearest(a.time);
            if (!Double.isNaN(a.time) && (a.time > run.time(run.size() - 1) || a.time < run.time(0))) {
                err.println("foamfreeze: --time " + NumberText.format(a.time) + " s is " + (a.time < run.time(0) ? "before the first"
                        : "after the last") + " saved instant; showing instant " + (k + 1) + " of " + run.size() + " ("
                        + Snapshot.duration(run.time(k)) + ")");
            }
            Path png = a.out != null ? a.out.toAbsolutePath().normalize() : defaultPng(files, run.time(k));
            if (a.out == null) {
                refuseOut(png, files);
            }
            Snapshot s = run.snapshot(k);
            ProfileCharts.writePng(s, a.options, png, a.width, a.height, run.failed() ? run.outcome : null);
            out.println("foamfreeze: " + png + ": instant " + (k + 1) + " of " + run.size() + ", "
                    + Snapshot.duration(run.time(k)) + " (iteration " + run.iteration(k) + ")");
            return ExitStatus.OK;
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        } catch (IOException e) {
            err.println("foamfreeze: " + RunExecution.describe(e));
            return ExitStatus.FAILED;
        } catch (OutOfMemoryError e) {
            err.println("foamfreeze: not enough memory to draw " + a.width + "x" + a.height + " pixels; give a smaller --size");
            return ExitStatus.FAILED;
        } catch (RuntimeException e) {
            err.println("foamfreeze: " + (e.getMessage() != null ? e.getMessage() : e.toString()));
            return ExitStatus.FAILED;
        }
    }

    /** NAME-at-TIME.png beside the run, TIME in simulated seconds. */
    static Path defaultPng(RunFiles files, double seconds) {
        String name = files.report().getFileName().toString();
        int dot = name.lastIndexOf('.');
        String stem = dot > 0 ? name.substring(0, dot) : name;
        // to the millisecond: the saved times are multiples of the step, which rounding shows
        String t = NumberText.format(Math.rint(seconds * 1000) / 1000);
        return files.report().resolveSibling(stem + "-at-" + t + "s.png");
    }

    /** Refuses a PNG that would replace a file of the run, or any existing file that is not a PNG. */
    static void refuseOut(Path png, RunFiles files) {
        if (Files.isDirectory(png)) {
            throw new SettingsException("--out", null, png + " is a folder; give the name of a PNG file");
        }
        Path dir = png.getParent();
        if (dir == null || !Files.isDirectory(dir)) {
            throw new SettingsException("--out", null, "the folder of " + png + " does not exist");
        }
        for (Path f : List.of(files.report(), files.profiles(), files.fronts(), files.record(),
                RunOutputs.lockPath(files.report()))) {
            if (RunOutputs.sameFile(png, f)) {
                throw new SettingsException("--out", null, png + " is one of the files of the run it draws; "
                        + "give another name ending in .png");
            }
        }
        if (Files.isRegularFile(png) && !isPng(png)) {
            throw new SettingsException("--out", null, png + " exists and is not a PNG image; plot replaces only PNG images");
        }
    }

    private static boolean isPng(Path file) {
        try (InputStream in = Files.newInputStream(file)) {
            byte[] head = in.readNBytes(PNG_SIGNATURE.length);
            return java.util.Arrays.equals(head, PNG_SIGNATURE);
        } catch (IOException e) {
            return false;
        }
    }

    /** Refuses a size whose image this Java cannot hold, before anything is read or drawn. */
    static void memoryFor(int width, int height) {
        Runtime r = Runtime.getRuntime();
        long free = r.maxMemory() - (r.totalMemory() - r.freeMemory());
        long need = 4L * width * height + DRAWING_BYTES;
        if (need > free) {
            throw new SettingsException("--size", null, String.format(Locale.ROOT,
                    "%dx%d needs about %d MB, and this Java has %d MB free (its limit is set with java -Xmx); give a smaller size",
                    width, height, need >> 20, free >> 20));
        }
    }
}
