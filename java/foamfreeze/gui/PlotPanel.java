package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.ProfileCharts;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.geom.Rectangle2D;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Function;
import java.util.function.Supplier;
import javax.swing.JPanel;
import org.jfree.chart.JFreeChart;

/**
 * A panel handed to the library. Its {@code repaint()}, called on the run's thread, only
 * schedules drawing; the drawing, on the event thread, copies the arrays first and draws that
 * copy with JFreeChart.
 */
public final class PlotPanel extends JPanel {
    private final Function<Snapshot, JFreeChart> chart;
    private volatile Supplier<Snapshot> source = () -> null;
    private final AtomicInteger requests = new AtomicInteger();
    private final AtomicInteger paints = new AtomicInteger();

    /** The liquid-fraction panel. */
    public static PlotPanel liquid() {
        return new PlotPanel(ProfileCharts::liquid);
    }

    /** The temperature panel, with the freezing fronts. */
    public static PlotPanel temperature() {
        return new PlotPanel(ProfileCharts::temperature);
    }

    private PlotPanel(Function<Snapshot, JFreeChart> chart) {
        this.chart = chart;
        setPreferredSize(new Dimension(420, 520));
        setOpaque(true);
    }

    /** The run whose arrays this panel shows. */
    public void watch(Supplier<Snapshot> source) {
        this.source = source;
        super.repaint();
    }

    /** Called by the library after each display refresh; schedules a paint. */
    @Override
    public void repaint() {
        if (requests != null) { // Swing repaints while the panel is still being built
            requests.incrementAndGet();
        }
        super.repaint();
    }

    /** Repaint requests received so far. */
    public int requests() {
        return requests.get();
    }

    /** Paints done so far. */
    public int paints() {
        return paints.get();
    }

    @Override
    protected void paintComponent(Graphics g) {
        super.paintComponent(g);
        Snapshot s = source.get();
        if (s == null) {
            return;
        }
        paints.incrementAndGet();
        chart.apply(s).draw((Graphics2D) g, new Rectangle2D.Double(0, 0, getWidth(), getHeight()));
    }
}
