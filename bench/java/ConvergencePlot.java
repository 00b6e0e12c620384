import java.awt.BasicStroke;
import java.awt.Color;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.text.DecimalFormat;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import javax.imageio.ImageIO;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.axis.LogAxis;
import org.jfree.chart.axis.NumberTickUnit;
import org.jfree.chart.plot.XYPlot;
import org.jfree.chart.renderer.xy.XYLineAndShapeRenderer;
import org.jfree.data.xy.XYSeries;
import org.jfree.data.xy.XYSeriesCollection;

/**
 * The grid convergence plot of docs/convergence.md: the relative error of the time to full
 * freezing against the number of intervals, both axes logarithmic, one line per column and
 * scheme version, with the slopes of first and second order for comparison.
 *
 * <p>Usage: {@code java -cp foamfreeze-bench.jar:jfreechart.jar ConvergencePlot DATA PNG}, DATA
 * holding "series TAB intervals TAB relative error" lines.
 */
public final class ConvergencePlot {
    public static void main(String[] args) throws IOException {
        Map<String, XYSeries> series = new LinkedHashMap<>();
        for (String line : Files.readAllLines(Path.of(args[0]))) {
            String[] f = line.split("\t");
            series.computeIfAbsent(f[0], XYSeries::new).add(Double.parseDouble(f[1]), Double.parseDouble(f[2]));
        }
        XYSeriesCollection data = new XYSeriesCollection();
        series.values().forEach(data::addSeries);
        XYSeries first = new XYSeries("first order");
        XYSeries second = new XYSeries("second order");
        for (double n : List.of(50.0, 800.0)) {
            first.add(n, 0.3 * 50 / n);
            second.add(n, 0.03 * (50 / n) * (50 / n));
        }
        data.addSeries(first);
        data.addSeries(second);

        LogAxis x = new LogAxis("intervals over the 10 cm column");
        x.setBase(2);
        x.setTickUnit(new NumberTickUnit(1));
        x.setNumberFormatOverride(new DecimalFormat("0"));
        x.setSmallestValue(40);
        LogAxis y = new LogAxis("relative error of the time to full freezing");
        y.setBase(10);
        y.setTickUnit(new NumberTickUnit(1));
        y.setNumberFormatOverride(new DecimalFormat("0.#####%"));
        y.setSmallestValue(1e-6);
        XYLineAndShapeRenderer lines = new XYLineAndShapeRenderer(true, true);
        Color[] colours = {new Color(0x1f77b4), new Color(0xd62728), new Color(0x2ca02c), new Color(0x9467bd),
            new Color(0x8c564b)};
        int k = 0;
        for (String name : series.keySet()) {
            boolean after = name.endsWith("after");
            int column = k / 2;
            lines.setSeriesPaint(k, colours[Math.min(column, colours.length - 1)]);
            lines.setSeriesStroke(k, after ? new BasicStroke(2f)
                    : new BasicStroke(1.2f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 1f, new float[] {6f, 4f}, 0f));
            k++;
        }
        for (int guide = 0; guide < 2; guide++) {
            lines.setSeriesPaint(k + guide, Color.GRAY);
            lines.setSeriesShapesVisible(k + guide, false);
            lines.setSeriesStroke(k + guide, new BasicStroke(0.8f));
        }
        XYPlot plot = new XYPlot(data, x, y, lines);
        plot.setBackgroundPaint(Color.WHITE);
        plot.setDomainGridlinePaint(Color.LIGHT_GRAY);
        plot.setRangeGridlinePaint(Color.LIGHT_GRAY);
        JFreeChart chart = new JFreeChart("Implicit scheme: grid convergence (dashed: before, solid: after)",
                JFreeChart.DEFAULT_TITLE_FONT, plot, true);
        chart.setBackgroundPaint(Color.WHITE);
        ImageIO.write(chart.createBufferedImage(1000, 700), "png", new File(args[1]));
    }
}
