package foamfreeze.plot;

import foamfreeze.engine.Snapshot;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;
import javax.imageio.ImageIO;
import org.jfree.chart.ChartFactory;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.plot.PlotOrientation;
import org.jfree.chart.plot.ValueMarker;
import org.jfree.chart.plot.XYPlot;
import org.jfree.chart.renderer.xy.XYLineAndShapeRenderer;
import org.jfree.ui.RectangleAnchor;
import org.jfree.ui.TextAnchor;
import org.jfree.data.xy.XYSeries;
import org.jfree.data.xy.XYSeriesCollection;

/**
 * The two plots of a run, drawn from a snapshot: liquid fraction and temperature against the
 * height above the bottom, so the top of the column is at the top. Start, previous and current
 * profiles; the temperature plot marks both freezing fronts.
 */
public final class ProfileCharts {
    private static final Color START = new Color(0x88, 0x88, 0x88);
    private static final Color PREV = new Color(0x6f, 0xa8, 0xdc);
    private static final Color NOW = new Color(0xc0, 0x20, 0x20);
    private static final Color FRONT = new Color(0x20, 0x60, 0xc0);

    private ProfileCharts() {
    }

    /** Liquid fraction against height; axis limits from "liquidRange". */
    public static JFreeChart liquid(Snapshot s) {
        JFreeChart chart = chart("Liquid fraction", "liquid fraction", s, s.liquidStart, s.liquidPrev, s.liquidNow);
        XYPlot plot = chart.getXYPlot();
        double upper = s.liquidRange[0];
        double lower = s.liquidRange[1];
        if (s.refreshed() && upper > lower && Double.isFinite(upper) && Double.isFinite(lower)) {
            plot.getDomainAxis().setRange(lower, upper);
        }
        return chart;
    }

    /** Temperature against height; limits from "tempRange"; both freezing fronts marked. */
    public static JFreeChart temperature(Snapshot s) {
        JFreeChart chart = chart("Temperature", "temperature (K)", s, s.tempStart, s.tempPrev, s.tempNow);
        XYPlot plot = chart.getXYPlot();
        double high = s.tempRange[0];
        double low = s.tempRange[1];
        if (s.refreshed() && high > low && Double.isFinite(high) && Double.isFinite(low)) {
            double pad = 0.03 * (high - low);
            plot.getDomainAxis().setRange(low - pad, high + pad);
        }
        ValueMarker freeze = new ValueMarker(s.tempFreeze, START, new BasicStroke(1f,
                BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 1f, new float[] {4f, 4f}, 0f));
        plot.addDomainMarker(freeze);
        if (s.refreshed() && s.frozenShare() < 1) {
            mark(plot, s, s.frontTop, "upper front");
            mark(plot, s, s.frontBottom, "lower front");
        }
        return chart;
    }

    private static void mark(XYPlot plot, Snapshot s, double depth, String name) {
        ValueMarker m = new ValueMarker(100 * (s.foamHeight - depth), FRONT, new BasicStroke(2f));
        m.setLabel(String.format(Locale.ROOT, "%s %.2f cm", name, 100 * depth));
        m.setLabelPaint(FRONT);
        m.setLabelAnchor(RectangleAnchor.TOP_LEFT);
        m.setLabelTextAnchor(TextAnchor.BOTTOM_LEFT);
        plot.addRangeMarker(m);
    }

    private static JFreeChart chart(String title, String xLabel, Snapshot s, double[] start, double[] prev, double[] now) {
        XYSeriesCollection data = new XYSeriesCollection();
        data.addSeries(series("start", s, start));
        if (s.refreshed()) {
            data.addSeries(series("previous", s, prev));
            data.addSeries(series("current", s, now));
        }
        JFreeChart chart = ChartFactory.createXYLineChart(title, xLabel, "height above the bottom (cm)", data,
                PlotOrientation.VERTICAL, true, false, false);
        XYPlot plot = chart.getXYPlot();
        plot.setBackgroundPaint(Color.WHITE);
        plot.setDomainGridlinePaint(Color.LIGHT_GRAY);
        plot.setRangeGridlinePaint(Color.LIGHT_GRAY);
        plot.getRangeAxis().setRange(0, 100 * s.foamHeight);
        XYLineAndShapeRenderer r = new XYLineAndShapeRenderer(true, false);
        Color[] colours = {START, PREV, NOW};
        for (int k = 0; k < colours.length; k++) {
            r.setSeriesPaint(k, colours[k]);
            r.setSeriesStroke(k, new BasicStroke(k == 2 ? 2.2f : 1.4f));
        }
        plot.setRenderer(r);
        chart.setAntiAlias(true);
        return chart;
    }

    private static XYSeries series(String name, Snapshot s, double[] values) {
        XYSeries series = new XYSeries(name, false, true);
        for (int i = 0; i < values.length && i < s.heightAxis.length; i++) {
            if (Double.isFinite(values[i])) {
                series.add(values[i], 100 * (s.foamHeight - s.heightAxis[i]));
            }
        }
        return series;
    }

    /** Both plots side by side in one image. */
    public static BufferedImage image(Snapshot s, int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, width, height);
            liquid(s).draw(g, new Rectangle2D.Double(0, 0, width / 2.0, height));
            temperature(s).draw(g, new Rectangle2D.Double(width / 2.0, 0, width / 2.0, height));
        } finally {
            g.dispose();
        }
        return image;
    }

    /** Writes both plots as a PNG. */
    public static void writePng(Snapshot s, Path file) throws IOException {
        BufferedImage image = image(s, 1200, 600);
        Path tmp = file.resolveSibling(file.getFileName() + ".part");
        if (!ImageIO.write(image, "png", tmp.toFile())) {
            throw new IOException("no PNG writer");
        }
        Files.move(tmp, file, java.nio.file.StandardCopyOption.REPLACE_EXISTING);
    }
}
