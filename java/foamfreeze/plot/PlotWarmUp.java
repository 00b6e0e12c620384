package foamfreeze.plot;

import foamfreeze.engine.FrontHistory;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import javax.imageio.ImageIO;

/**
 * The first plots of a JVM are slow: the chart library, Java2D and the PNG writer load, and their
 * code runs interpreted until the compiler has seen enough of it. Serially that costs one plot
 * once; when a sweep's threads all plot at the same moment, every one of them pays it, and the
 * plots of a round of short runs take longer than the runs. So a sweep draws a made-up column a
 * few dozen times on a side thread while its first runs compute, and its plots find everything
 * loaded and compiled.
 */
public final class PlotWarmUp {
    /** Enough draws for the compiler to take the hot paths of the drawing. */
    private static final int DRAWS = 40;
    private static final long MOST_NANOS = 2_000_000_000L;

    private PlotWarmUp() {
    }

    /** Starts the warm-up on a daemon thread of its own and returns at once. */
    public static void start() {
        Thread t = new Thread(PlotWarmUp::draw, "foamfreeze-plot-warm-up");
        t.setDaemon(true);
        t.setPriority(Thread.MIN_PRIORITY);
        t.start();
    }

    private static void draw() {
        Snapshot s = column();
        long start = System.nanoTime();
        try {
            for (int k = 0; k < DRAWS && System.nanoTime() - start < MOST_NANOS; k++) {
                BufferedImage image = ProfileCharts.image(s, PlotOptions.DEFAULT, 500 * PlotOptions.DEFAULT.panels().size(), 600);
                if (k % 10 == 0) {
                    ImageIO.write(image, "png", OutputStream.nullOutputStream());
                }
            }
        } catch (IOException | RuntimeException e) {
            // Nothing is lost: the real plots load what they need themselves.
        }
    }

    /** A default column part-way through freezing, with plausible profiles and fronts. */
    private static Snapshot column() {
        FoamSettings settings = new FoamSettings();
        int nodes = settings.numSpace + 1;
        double[] depth = new double[nodes];
        double[] liquid = new double[nodes];
        double[] wetter = new double[nodes];
        double[] temp = new double[nodes];
        double[] warm = new double[nodes];
        for (int i = 0; i < nodes; i++) {
            double x = i / (nodes - 1.0);
            depth[i] = x * settings.foamHeight;
            liquid[i] = 1e-3;
            wetter[i] = 1e-3 * (0.5 + x * x);
            temp[i] = settings.tempTop + 40 * Math.sin(Math.PI * x);
            warm[i] = settings.tempInitial;
        }
        int instants = 50;
        double[] time = new double[instants];
        double[] upper = new double[instants];
        double[] lower = new double[instants];
        for (int k = 0; k < instants; k++) {
            time[k] = 100.0 * k;
            upper[k] = 1e-3 * Math.sqrt(k);
            lower[k] = settings.foamHeight - 1e-3 * Math.sqrt(k);
        }
        return new Snapshot(settings, depth, liquid, wetter, wetter, warm, temp, temp, new double[] {2e-3, 0},
                new double[] {settings.tempInitial, settings.tempTop}, new double[] {upper[instants - 1],
                    lower[instants - 1], 5000}, new FrontHistory(time, upper, lower, Double.NaN, Double.NaN), true, false);
    }
}
