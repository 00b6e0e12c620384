package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions;
import foamfreeze.plot.ProfileCharts;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.geom.Rectangle2D;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;
import java.util.function.Supplier;
import javax.swing.JPanel;

/**
 * A plot of the window. Its {@code repaint()}, called on the run's thread at each refresh, only
 * schedules drawing; the drawing, on the event thread, takes the run's latest snapshot (one
 * immutable frame) and draws it with JFreeChart.
 */
public final class PlotPanel extends JPanel {
    private final PlotOptions.Panel kind;
    private volatile PlotOptions options = PlotOptions.DEFAULT;
    private volatile Supplier<Snapshot> source = () -> null;
    private final AtomicInteger requests = new AtomicInteger();
    private final AtomicInteger paints = new AtomicInteger();
    private volatile Snapshot painted;
    private volatile Consumer<Snapshot> onPainted = s -> { };

    /** The liquid-fraction panel. */
    public static PlotPanel liquid() {
        return new PlotPanel(PlotOptions.Panel.LIQUID);
    }

    /** The temperature panel, with the freezing fronts. */
    public static PlotPanel temperature() {
        return new PlotPanel(PlotOptions.Panel.TEMPERATURE);
    }

    /** The panel of the fronts over time. */
    public static PlotPanel fronts() {
        return new PlotPanel(PlotOptions.Panel.FRONTS);
    }

    private PlotPanel(PlotOptions.Panel kind) {
        this.kind = kind;
        setPreferredSize(new Dimension(380, 520));
        setMinimumSize(new Dimension(200, 200));
        setOpaque(true);
    }

    /** The run whose arrays this panel shows. */
    public void watch(Supplier<Snapshot> source) {
        this.source = source;
        super.repaint();
    }

    /** Draws with these options from now on. */
    public void options(PlotOptions o) {
        options = o;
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

    /** The snapshot of the latest paint, or null. */
    public Snapshot painted() {
        return painted;
    }

    /** Called on the event thread after each paint with the snapshot drawn. */
    public void onPainted(Consumer<Snapshot> action) {
        onPainted = action;
    }

    @Override
    protected void paintComponent(Graphics g) {
        super.paintComponent(g);
        Snapshot s = source.get();
        if (s == null) {
            return;
        }
        paints.incrementAndGet();
        ProfileCharts.chart(kind, s, options).draw((Graphics2D) g, new Rectangle2D.Double(0, 0, getWidth(), getHeight()));
        painted = s;
        onPainted.accept(s);
    }
}
