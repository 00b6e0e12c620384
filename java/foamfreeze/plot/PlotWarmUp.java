package foamfreeze.plot;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import javax.imageio.ImageIO;
import org.jfree.chart.ChartFactory;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.plot.PlotOrientation;
import org.jfree.data.xy.XYSeries;
import org.jfree.data.xy.XYSeriesCollection;

/**
 * The first plot of a JVM costs a quarter of a second of loading (the chart library, Java2D,
 * fonts, the PNG writer), as much as a whole small run. A sweep draws a throw-away chart on a
 * side thread while its first runs compute, so their plots find everything loaded.
 */
public final class PlotWarmUp {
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
        XYSeries s = new XYSeries("warm-up");
        s.add(0, 0);
        s.add(1, 1);
        JFreeChart chart = ChartFactory.createXYLineChart("warm-up", "x", "y", new XYSeriesCollection(s),
                PlotOrientation.VERTICAL, true, false, false);
        BufferedImage image = chart.createBufferedImage(200, 100);
        try {
            ImageIO.write(image, "png", OutputStream.nullOutputStream());
        } catch (IOException e) {
            // Nothing is lost: the real plots load what they need themselves.
        }
    }
}
