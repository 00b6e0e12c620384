package foamfreeze.plot;

import foamfreeze.results.AtomicFile;
import foamfreeze.engine.FrontHistory;
import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions.Panel;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.Duration;
import foamfreeze.settings.NumberText;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.Stroke;
import java.awt.geom.Line2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;
import org.jfree.chart.JFreeChart;
import org.jfree.chart.LegendItem;
import org.jfree.chart.LegendItemCollection;
import org.jfree.chart.axis.LogAxis;
import org.jfree.chart.axis.NumberAxis;
import org.jfree.chart.axis.ValueAxis;
import org.jfree.chart.plot.IntervalMarker;
import org.jfree.chart.plot.SeriesRenderingOrder;
import org.jfree.chart.plot.ValueMarker;
import org.jfree.chart.plot.XYPlot;
import org.jfree.chart.renderer.xy.XYLineAndShapeRenderer;
import org.jfree.chart.title.TextTitle;
import org.jfree.data.xy.XYSeries;
import org.jfree.data.xy.XYSeriesCollection;
import org.jfree.ui.RectangleAnchor;
import org.jfree.ui.RectangleInsets;
import org.jfree.ui.TextAnchor;

/**
 * The three plots of a run, drawn from a snapshot: liquid fraction and temperature against the
 * depth below the top (the top of the column at the top of the plot), with the start, the
 * previous and the current profile and both fronts marked; and the depth of both fronts against
 * the simulated time, with the moment the column froze completely. Values that are not finite
 * (or not positive on a log scale) are left out, and the plot says how many. Every linear axis
 * gets its range and ticks from {@link Axes}, so any values (huge, all equal) still draw at once.
 */
public final class ProfileCharts {
    private static final Color START = new Color(0x88, 0x88, 0x88);
    private static final Color PREV = new Color(0x6f, 0xa8, 0xdc);
    private static final Color NOW = new Color(0xc0, 0x20, 0x20);
    private static final Color FRONT = new Color(0x20, 0x60, 0xc0);
    private static final Color LOWER = new Color(0xd0, 0x70, 0x10);
    private static final Stroke DASHED = new BasicStroke(1.4f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 1f,
            new float[] {6f, 4f}, 0f);
    private static final Stroke DOTTED = new BasicStroke(1f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 1f,
            new float[] {3f, 3f}, 0f);
    static final String DEPTH = "depth below the top (cm)";

    private ProfileCharts() {
    }

    /** The chart of one panel. */
    public static JFreeChart chart(Panel panel, Snapshot s, PlotOptions o) {
        return switch (panel) {
            case LIQUID -> liquid(s, o);
            case TEMPERATURE -> temperature(s, o);
            case FRONTS -> fronts(s);
        };
    }

    /** Liquid fraction against depth; on a linear scale the limits come from "liquidRange". */
    public static JFreeChart liquid(Snapshot s, PlotOptions o) {
        Left left = new Left();
        JFreeChart chart = profile("Liquid fraction", "liquid fraction" + (o.logLiquid() ? " (log scale)" : ""), s,
                s.liquidStart, s.liquidPrev, s.liquidNow, o.logLiquid(), left);
        XYPlot plot = chart.getXYPlot();
        double upper = s.liquidRange[0];
        double lower = s.liquidRange[1];
        if (!o.logLiquid() && s.refreshed() && upper > lower && Double.isFinite(upper) && Double.isFinite(lower)) {
            Axes.fit((NumberAxis) plot.getDomainAxis(), lower, upper);
        } else if (!o.logLiquid()) {
            fitToData(plot, 0);
        }
        markFronts(plot, s);
        markWet(plot, s);
        notes(chart, left);
        return chart;
    }

    private static final Color POOL = new Color(0x40, 0x80, 0xd0, 0x50);
    private static final Color WET = new Color(0xe0, 0x80, 0x20, 0x40);

    /**
     * The pool as a band below the foam (the depth axis reaches down to it) and the over-wet layer
     * of the current profile, the nodes above "wetLimit" (with a pool, above its held lowest node).
     */
    private static void markWet(XYPlot plot, Snapshot s) {
        if (!s.refreshed()) {
            return;
        }
        double height = 100 * s.foamHeight;
        if (s.pool && s.poolDepth > 0 && Double.isFinite(s.poolDepth)) {
            double bottom = height + 100 * s.poolDepth;
            ValueAxis depth = plot.getRangeAxis();
            depth.setRange(Math.min(depth.getLowerBound(), 0), Math.max(depth.getUpperBound(), bottom));
            IntervalMarker band = new IntervalMarker(height, bottom, POOL);
            band.setLabel(String.format(Locale.ROOT, "pool %.2f mm", 1000 * s.poolDepth));
            band.setLabelAnchor(RectangleAnchor.BOTTOM_RIGHT);
            band.setLabelTextAnchor(TextAnchor.BOTTOM_RIGHT);
            plot.addRangeMarker(band, org.jfree.ui.Layer.BACKGROUND);
        }
        double[] liquid = s.liquidNow;
        int last = s.pool ? liquid.length - 2 : liquid.length - 1;
        int first = -1;
        int deepest = -1;
        for (int i = 0; i <= last; i++) {
            if (liquid[i] > s.wetLimit) {
                first = first < 0 ? i : first;
                deepest = i;
            }
        }
        if (first >= 0 && liquid.length > 1) {
            double cell = height / (liquid.length - 1);
            IntervalMarker layer = new IntervalMarker(Math.max(0, (first - 0.5) * cell), Math.min(height,
                    (deepest + 0.5) * cell), WET);
            layer.setLabel("over-wet");
            layer.setLabelAnchor(RectangleAnchor.TOP_RIGHT);
            layer.setLabelTextAnchor(TextAnchor.TOP_RIGHT);
            plot.addRangeMarker(layer, org.jfree.ui.Layer.BACKGROUND);
        }
    }

    /** Temperature against depth; limits from "tempRange"; the freezing temperature dotted. */
    public static JFreeChart temperature(Snapshot s, PlotOptions o) {
        Left left = new Left();
        JFreeChart chart = profile("Temperature", "temperature (K)", s, s.tempStart, s.tempPrev, s.tempNow, false, left);
        XYPlot plot = chart.getXYPlot();
        double high = s.tempRange[0];
        double low = s.tempRange[1];
        if (s.refreshed() && high > low && Double.isFinite(high) && Double.isFinite(low)) {
            double pad = 0.03 * (high - low);
            Axes.fit((NumberAxis) plot.getDomainAxis(), low - pad, high + pad);
        } else {
            fitToData(plot, 0.03);
        }
        if (Double.isFinite(s.tempFreeze)) {
            // Named in the legend, not beside the line, where the profile crosses it.
            plot.addDomainMarker(new ValueMarker(s.tempFreeze, START, DOTTED));
            LegendItemCollection items = plot.getLegendItems();
            items.add(new LegendItem("freezing " + NumberText.format(s.tempFreeze) + " K", null, null, null,
                    new Line2D.Double(-7, 0, 7, 0), DOTTED, START));
            plot.setFixedLegendItems(items);
        }
        markFronts(plot, s);
        notes(chart, left);
        return chart;
    }

    /** Depth of both fronts against time; the moment of full freezing marked where it came. */
    public static JFreeChart fronts(Snapshot s) {
        FrontHistory f = s.fronts;
        double last = 0;
        for (int k = 0; k < f.size(); k++) {
            if (Double.isFinite(f.time(k))) {
                last = Math.max(last, f.time(k));
            }
        }
        if (f.met()) {
            last = Math.max(last, f.metTime);
        }
        Duration.Unit unit = Duration.Unit.of(last);
        XYSeries up = new XYSeries("upper front", false, true);
        XYSeries low = new XYSeries("lower front", false, true);
        Left left = new Left();
        for (int k = 0; k < f.size(); k++) {
            double t = f.time(k);
            double u = f.upper(k);
            double l = f.lower(k);
            if (!Double.isFinite(t) || !Double.isFinite(u) || !Double.isFinite(l)) {
                left.nonFinite++;
                continue;
            }
            if (u > l) {
                continue; // frozen through: the fronts no longer exist
            }
            up.add(t / unit.seconds, 100 * u);
            low.add(t / unit.seconds, 100 * l);
        }
        if (f.met() && Double.isFinite(f.metTime) && Double.isFinite(f.metDepth)) {
            up.add(f.metTime / unit.seconds, 100 * f.metDepth);
            low.add(f.metTime / unit.seconds, 100 * f.metDepth);
        }
        XYSeriesCollection data = new XYSeriesCollection();
        data.addSeries(up);
        data.addSeries(low);
        NumberAxis time = new NumberAxis("simulated time (" + unit.name + ")");
        // Before the first refresh there is no time to show: the axis still starts at 0.
        Axes.fit(time, 0, last > 0 ? last / unit.seconds : 1);
        XYLineAndShapeRenderer r = new XYLineAndShapeRenderer(true, f.size() < 60);
        r.setSeriesPaint(0, FRONT);
        r.setSeriesPaint(1, LOWER);
        r.setSeriesStroke(0, new BasicStroke(2f));
        r.setSeriesStroke(1, new BasicStroke(2f));
        XYPlot plot = new XYPlot(data, time, depthAxis(s), r);
        JFreeChart chart = styled("Freezing fronts", plot);
        if (f.met()) {
            plot.addDomainMarker(new ValueMarker(f.metTime / unit.seconds, NOW, new BasicStroke(1.5f)));
            // Above the plot, where no curve runs.
            TextTitle met = new TextTitle(String.format(Locale.ROOT, "frozen through after %s, %.2f cm deep",
                    Snapshot.duration(f.metTime), 100 * f.metDepth));
            met.setPaint(NOW);
            chart.addSubtitle(met);
        }
        double now = s.simulatedTime();
        if (s.refreshed() && Double.isFinite(now) && now < last) {
            ValueMarker cursor = new ValueMarker(now / unit.seconds, START, DASHED);
            plot.addDomainMarker(cursor);
        }
        chart.addSubtitle(new TextTitle(timeLine(s)));
        notes(chart, left);
        return chart;
    }

    /** The main settings in one line, for the caption of an image. */
    public static String caption(Snapshot s) {
        FoamSettings c = s.settings;
        return String.format(Locale.ROOT,
                "%s cm column, %d intervals, step %s s; start %s K, top %s K, bottom %s K, freezing %s K; "
                        + "Plateau borders %s 1/m², area %s m²; viscosity %s to %s N s/m²",
                NumberText.format(100 * c.foamHeight), c.numSpace, NumberText.format(c.timeInterv),
                NumberText.format(c.tempInitial), NumberText.format(c.tempTop), NumberText.format(c.tempBottom),
                NumberText.format(c.tempFreeze), NumberText.format(c.bubbleD), NumberText.format(c.phiD),
                NumberText.format(c.etaMin), NumberText.format(c.etaMax));
    }

    /** The chosen panels side by side, with the settings as a caption underneath. */
    public static BufferedImage image(Snapshot s, PlotOptions o, int width, int height) {
        return image(s, o, width, height, null);
    }

    /**
     * The same with a headline in red across the top, such as how a failed run ended (a plot of a
     * failed run must not pass for a result); null for none.
     */
    public static BufferedImage image(Snapshot s, PlotOptions o, int width, int height, String headline) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        try {
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, width, height);
            Font font = new Font(Font.SANS_SERIF, Font.PLAIN, 12);
            FontMetrics fm = g.getFontMetrics(font);
            int captionHeight = fm.getHeight() + 8;
            Font bold = font.deriveFont(Font.BOLD, 14f);
            FontMetrics bm = g.getFontMetrics(bold);
            int top = headline == null ? 0 : bm.getHeight() + 8;
            List<Panel> panels = o.panels();
            double w = width / (double) panels.size();
            for (int k = 0; k < panels.size(); k++) {
                chart(panels.get(k), s, o).draw(g, new Rectangle2D.Double(k * w, top, w, height - captionHeight - top));
            }
            if (headline != null) {
                g.setFont(bold);
                g.setColor(NOW);
                g.drawString(fitted(headline, bm, width - 16), 8, 4 + bm.getAscent());
            }
            g.setFont(font);
            g.setColor(Color.DARK_GRAY);
            g.drawString(fitted(caption(s), fm, width - 16), 8, height - 6 - fm.getDescent());
        } finally {
            g.dispose();
        }
        return image;
    }

    private static String fitted(String text, FontMetrics fm, int width) {
        String t = text;
        while (fm.stringWidth(t) > width && t.length() > 4) {
            t = t.substring(0, t.length() - 4) + "…";
        }
        return t;
    }

    /** Writes the chosen panels as a PNG, through a temporary file beside it. */
    public static void writePng(Snapshot s, PlotOptions o, Path file) throws IOException {
        writePng(s, o, file, null);
    }

    /** The same with a headline across the top (null for none). */
    public static void writePng(Snapshot s, PlotOptions o, Path file, String headline) throws IOException {
        writePng(s, o, file, 500 * o.panels().size(), 600, headline);
    }

    public static void writePng(Snapshot s, PlotOptions o, Path file, int width, int height) throws IOException {
        writePng(s, o, file, width, height, null);
    }

    public static void writePng(Snapshot s, PlotOptions o, Path file, int width, int height, String headline)
            throws IOException {
        BufferedImage image = image(s, o, width, height, headline);
        AtomicFile.write(file, tmp -> {
            if (!ImageIO.write(image, "png", tmp.toFile())) {
                throw new IOException("no PNG writer");
            }
        });
    }

    /** Counts of the values a plot left out. */
    private static final class Left {
        int nonFinite;
        int notPositive;
    }

    private static JFreeChart profile(String title, String xLabel, Snapshot s, double[] start, double[] prev, double[] now,
            boolean log, Left left) {
        XYSeriesCollection data = new XYSeriesCollection();
        List<Color> paints = new ArrayList<>();
        List<Stroke> strokes = new ArrayList<>();
        data.addSeries(series("start", s, start, log, left));
        paints.add(START);
        strokes.add(new BasicStroke(1.2f));
        boolean previousHidden = false;
        if (s.refreshed()) {
            previousHidden = !Arrays.equals(prev, now) && withinAPixel(start, prev, now, log);
            if (!Arrays.equals(prev, now) && !previousHidden) {
                // The previous profile was the current one a refresh ago (or, before the second
                // refresh, nothing at all): what it leaves out is not counted again.
                data.addSeries(series("previous", s, prev, log, new Left()));
                paints.add(PREV);
                strokes.add(DASHED);
            }
            data.addSeries(series(previousHidden ? "current (= previous)" : "current", s, now, log, left));
            paints.add(NOW);
            strokes.add(new BasicStroke(2.2f));
        }
        ValueAxis x;
        if (log) {
            LogAxis a = new LogAxis(xLabel);
            a.setSmallestValue(1e-300);
            x = a;
        } else {
            NumberAxis a = new NumberAxis(xLabel);
            a.setAutoRangeIncludesZero(false);
            x = a;
        }
        XYLineAndShapeRenderer r = new XYLineAndShapeRenderer(true, false);
        for (int k = 0; k < paints.size(); k++) {
            r.setSeriesPaint(k, paints.get(k));
            r.setSeriesStroke(k, strokes.get(k));
        }
        XYPlot plot = new XYPlot(data, x, depthAxis(s), r);
        // Current last, on top: the dashed previous shows only where the profile has moved.
        plot.setSeriesRenderingOrder(SeriesRenderingOrder.FORWARD);
        JFreeChart chart = styled(title, plot);
        chart.addSubtitle(new TextTitle(timeLine(s)));
        return chart;
    }

    /** Share of the axis below which two profiles draw as one line at the sizes the plots have. */
    private static final double PIXEL = 0.002;

    /**
     * True when the previous profile lies within a pixel of the current one everywhere: drawn, it
     * would only hide under it. Log axes compare the logarithms.
     */
    static boolean withinAPixel(double[] start, double[] prev, double[] now, boolean log) {
        double lo = Double.POSITIVE_INFINITY;
        double hi = Double.NEGATIVE_INFINITY;
        double apart = 0;
        for (int i = 0; i < now.length; i++) {
            double[] v = {start[i], prev[i], now[i]};
            for (int k = 0; k < 3; k++) {
                v[k] = log ? (v[k] > 0 ? Math.log10(v[k]) : Double.NaN) : v[k];
                if (Double.isFinite(v[k])) {
                    lo = Math.min(lo, v[k]);
                    hi = Math.max(hi, v[k]);
                }
            }
            if (Double.isFinite(v[1]) != Double.isFinite(v[2])) {
                return false;
            }
            if (Double.isFinite(v[1])) {
                apart = Math.max(apart, Math.abs(v[1] - v[2]));
            }
        }
        return hi > lo && apart <= PIXEL * (hi - lo);
    }

    private static JFreeChart styled(String title, XYPlot plot) {
        plot.setBackgroundPaint(Color.WHITE);
        plot.setDomainGridlinePaint(Color.LIGHT_GRAY);
        plot.setRangeGridlinePaint(Color.LIGHT_GRAY);
        JFreeChart chart = new JFreeChart(title, new Font(Font.SANS_SERIF, Font.BOLD, 15), plot, true);
        chart.setBackgroundPaint(Color.WHITE);
        chart.setAntiAlias(true);
        // Room on the right, so the last tick label of the horizontal axis is never cut.
        chart.setPadding(new RectangleInsets(4, 4, 4, 22));
        return chart;
    }

    private static NumberAxis depthAxis(Snapshot s) {
        NumberAxis depth = new NumberAxis(DEPTH);
        depth.setInverted(true);
        Axes.fit(depth, 0, 100 * s.foamHeight);
        return depth;
    }

    /** The value axis over the drawn data, padded by a share of its span. */
    private static void fitToData(XYPlot plot, double pad) {
        double lo = Double.POSITIVE_INFINITY;
        double hi = Double.NEGATIVE_INFINITY;
        XYSeriesCollection data = (XYSeriesCollection) plot.getDataset();
        for (int k = 0; k < data.getSeriesCount(); k++) {
            XYSeries series = data.getSeries(k);
            for (int i = 0; i < series.getItemCount(); i++) {
                double v = series.getX(i).doubleValue();
                lo = Math.min(lo, v);
                hi = Math.max(hi, v);
            }
        }
        if (lo > hi) {
            lo = 0;
            hi = 1;
        }
        double p = pad * (hi - lo);
        Axes.fit((NumberAxis) plot.getDomainAxis(), lo - p, hi + p);
    }

    private static XYSeries series(String name, Snapshot s, double[] values, boolean log, Left left) {
        XYSeries series = new XYSeries(name, false, true);
        for (int i = 0; i < values.length && i < s.heightAxis.length; i++) {
            double v = values[i];
            double z = s.heightAxis[i];
            if (!Double.isFinite(v) || !Double.isFinite(z) || Math.abs(v) > Axes.LARGEST) {
                left.nonFinite++;
            } else if (log && v <= 0) {
                left.notPositive++;
            } else {
                series.add(v, 100 * z);
            }
        }
        return series;
    }

    private static void markFronts(XYPlot plot, Snapshot s) {
        if (!s.refreshed()) {
            return;
        }
        if (s.frontsMet() && Double.isFinite(s.fronts.metDepth) && s.frozenShare() >= 1) {
            mark(plot, s.fronts.metDepth, "fronts met", NOW, true);
        } else {
            // Also once frozen through: the depths the status line and the summary give. The
            // upper front's label sits above its line and the lower front's below, so the two
            // never print on top of each other, however close the fronts are.
            mark(plot, s.frontTop, "upper front", FRONT, true);
            mark(plot, s.frontBottom, "lower front", LOWER, false);
        }
    }

    private static void mark(XYPlot plot, double depth, String name, Color colour, boolean above) {
        if (!Double.isFinite(depth)) {
            return;
        }
        ValueMarker m = new ValueMarker(100 * depth, colour, new BasicStroke(1.5f));
        m.setLabel(String.format(Locale.ROOT, "%s %.2f cm", name, 100 * depth));
        m.setLabelPaint(colour);
        // The depth axis is inverted: the top of the plot is the top of the column.
        m.setLabelAnchor(RectangleAnchor.LEFT);
        m.setLabelTextAnchor(above ? TextAnchor.BOTTOM_LEFT : TextAnchor.TOP_LEFT);
        m.setLabelOffset(new RectangleInsets(2, 4, 2, 4));
        plot.addRangeMarker(m);
    }

    private static String timeLine(Snapshot s) {
        if (!s.refreshed()) {
            return "start";
        }
        return String.format(Locale.ROOT, "t = %s (iteration %d)", Snapshot.duration(s.simulatedTime()), s.iteration);
    }

    private static void notes(JFreeChart chart, Left left) {
        List<String> notes = new ArrayList<>();
        if (left.nonFinite > 0) {
            notes.add(left.nonFinite + " non-finite value" + (left.nonFinite == 1 ? "" : "s") + " left out");
        }
        if (left.notPositive > 0) {
            notes.add(left.notPositive + " value" + (left.notPositive == 1 ? "" : "s") + " ≤ 0 left out of the log scale");
        }
        if (!notes.isEmpty()) {
            TextTitle t = new TextTitle(String.join("; ", notes));
            t.setPaint(NOW);
            chart.addSubtitle(t);
        }
    }
}
