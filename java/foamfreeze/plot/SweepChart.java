package foamfreeze.plot;

import foamfreeze.results.AtomicFile;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import javax.imageio.ImageIO;
import org.jfree.chart.ChartFactory;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.plot.PlotOrientation;
import org.jfree.chart.plot.XYPlot;
import org.jfree.chart.renderer.xy.XYLineAndShapeRenderer;
import org.jfree.data.xy.XYSeries;
import org.jfree.data.xy.XYSeriesCollection;

/**
 * The summary plot of a sweep: time to full freezing against the varied value, for a sweep over
 * two settings a line for each value of the second.
 */
public final class SweepChart {
    private static final Color LINE = new Color(0xc0, 0x20, 0x20);

    private SweepChart() {
    }

    /**
     * The chart of the points that froze; {@code hours[k]} is NaN for a point that did not.
     *
     * @param label the varied setting with its unit, for the horizontal axis
     */
    public static JFreeChart chart(String label, double[] values, double[] hours) {
        XYSeries series = new XYSeries("time to full freezing", true, true);
        for (int k = 0; k < values.length; k++) {
            if (Double.isFinite(values[k]) && Double.isFinite(hours[k])) {
                series.add(values[k], hours[k]);
            }
        }
        JFreeChart chart = ChartFactory.createXYLineChart("Time to full freezing", label,
                "simulated time to full freezing (h)", new XYSeriesCollection(series), PlotOrientation.VERTICAL,
                false, false, false);
        XYPlot plot = chart.getXYPlot();
        plot.setBackgroundPaint(Color.WHITE);
        plot.setDomainGridlinePaint(Color.LIGHT_GRAY);
        plot.setRangeGridlinePaint(Color.LIGHT_GRAY);
        XYLineAndShapeRenderer r = new XYLineAndShapeRenderer(true, true);
        r.setSeriesPaint(0, LINE);
        r.setSeriesStroke(0, new BasicStroke(2f));
        plot.setRenderer(r);
        chart.setAntiAlias(true);
        return chart;
    }

    /** Colours of the lines of a sweep over two settings, in turn. */
    private static final Color[] PALETTE = {LINE, new Color(0x20, 0x50, 0xb0), new Color(0x20, 0x90, 0x40),
        new Color(0xd0, 0x80, 0x10), new Color(0x80, 0x30, 0xa0), new Color(0x10, 0x90, 0xa0), Color.DARK_GRAY};

    /**
     * The chart of a sweep over two settings: a line per value of the second, named in the legend.
     *
     * @param series the names of the lines ("tempTop = 253.15 K"), and for each its points
     */
    public static JFreeChart chart(String label, java.util.List<String> series, java.util.List<double[][]> points) {
        XYSeriesCollection data = new XYSeriesCollection();
        for (int k = 0; k < series.size(); k++) {
            XYSeries line = new XYSeries(series.get(k), true, true);
            double[][] p = points.get(k);
            for (int j = 0; j < p[0].length; j++) {
                if (Double.isFinite(p[0][j]) && Double.isFinite(p[1][j])) {
                    line.add(p[0][j], p[1][j]);
                }
            }
            data.addSeries(line);
        }
        JFreeChart chart = ChartFactory.createXYLineChart("Time to full freezing", label,
                "simulated time to full freezing (h)", data, PlotOrientation.VERTICAL, true, false, false);
        XYPlot plot = chart.getXYPlot();
        plot.setBackgroundPaint(Color.WHITE);
        plot.setDomainGridlinePaint(Color.LIGHT_GRAY);
        plot.setRangeGridlinePaint(Color.LIGHT_GRAY);
        XYLineAndShapeRenderer r = new XYLineAndShapeRenderer(true, true);
        for (int k = 0; k < series.size(); k++) {
            r.setSeriesPaint(k, PALETTE[k % PALETTE.length]);
            r.setSeriesStroke(k, new BasicStroke(2f));
        }
        plot.setRenderer(r);
        chart.setAntiAlias(true);
        return chart;
    }

    /** Writes the chart as a PNG, under a temporary name first. */
    public static void writePng(JFreeChart chart, Path file) throws IOException {
        BufferedImage image = chart.createBufferedImage(900, 600);
        AtomicFile.write(file, tmp -> {
            if (!ImageIO.write(image, "png", tmp.toFile())) {
                throw new IOException("no PNG writer");
            }
        });
    }
}
