package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunFiles;
import foamfreeze.results.SavedRun;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsFile;
import java.awt.BorderLayout;
import java.awt.Dimension;
import java.awt.FlowLayout;
import java.awt.GraphicsEnvironment;
import java.awt.GridLayout;
import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JCheckBoxMenuItem;
import javax.swing.JComboBox;
import javax.swing.JFileChooser;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JMenu;
import javax.swing.JMenuBar;
import javax.swing.JMenuItem;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.SwingUtilities;
import javax.swing.Timer;
import javax.swing.filechooser.FileNameExtensionFilter;

/**
 * The desktop window: the settings form, the three plots, Start, Pause/Resume and Stop, a status
 * line, the File and View menus, and the slider over the instants of a finished run opened from
 * its files. Its handlers only pass requests on to the form, the controller, the viewer or the
 * file helpers.
 */
public final class MainWindow {
    final JFrame frame = new JFrame("foamfreeze");
    final SettingsForm form;
    final PlotPanel liquid = PlotPanel.liquid();
    final PlotPanel temperature = PlotPanel.temperature();
    final PlotPanel fronts = PlotPanel.fronts();
    final ResultsViewer viewer = new ResultsViewer();
    final JCheckBoxMenuItem logLiquid = new JCheckBoxMenuItem("Liquid fraction on a log scale");
    final JButton start = new JButton("Start");
    final JButton pause = new JButton("Pause");
    final JButton stop = new JButton("Stop");
    final JLabel status = new JLabel("ready");
    /** Warnings of the running run, such as the liquid passing the wet limit; wrapped, never cut. */
    final JLabel notice = new JLabel(" ");
    /** How fast a live run goes: simulated time per wall second, or as fast as it can. */
    final JComboBox<Pace> pace = new JComboBox<>(Pace.values());
    /** Where the last run's report went. */
    final JLabel where = new JLabel(" ");
    final RunController controller;
    /** The start profiles of the form's settings, shown before the first run. */
    private volatile Snapshot preview;
    private final Timer ticker;
    private volatile Runnable afterRun = () -> { };
    private volatile String lastError;
    /** False in tests and screenshots, where a modal dialog would block. */
    volatile boolean dialogs = true;

    /** The paces offered for live runs. */
    enum Pace {
        FASTEST("as fast as possible", 0), MINUTE("1 simulated min per second", 60),
        TEN_MINUTES("10 simulated min per second", 600), HOUR("1 simulated h per second", 3600);

        final String text;
        final double simulatedPerSecond;

        Pace(String text, double simulatedPerSecond) {
            this.text = text;
            this.simulatedPerSecond = simulatedPerSecond;
        }

        @Override
        public String toString() {
            return text;
        }
    }

    MainWindow(FoamSettings initial, RunSession session) {
        form = new SettingsForm(initial);
        controller = new RunController(session, liquid, temperature, fronts, this::ended);
        ticker = new Timer(200, e -> showStatus());
        viewer.onMove(this::repaintPlots);

        JScrollPane formScroll = new JScrollPane(form);
        formScroll.getVerticalScrollBar().setUnitIncrement(16);
        formScroll.setHorizontalScrollBarPolicy(JScrollPane.HORIZONTAL_SCROLLBAR_NEVER);
        formScroll.setPreferredSize(new Dimension(form.getPreferredSize().width
                + formScroll.getVerticalScrollBar().getPreferredSize().width + 8, 560));
        // The hint stays in view below the fields, however far they are scrolled.
        JPanel side = new JPanel(new BorderLayout());
        side.add(formScroll, BorderLayout.CENTER);
        side.add(form.hint(), BorderLayout.SOUTH);
        JPanel charts = new JPanel(new GridLayout(1, 3));
        charts.add(liquid);
        charts.add(temperature);
        charts.add(fronts);
        JPanel plots = new JPanel(new BorderLayout());
        plots.add(charts, BorderLayout.CENTER);
        plots.add(viewer, BorderLayout.SOUTH);
        plots.setMinimumSize(new Dimension(600, 200));
        JPanel buttons = new JPanel(new FlowLayout(FlowLayout.LEFT));
        buttons.add(start);
        buttons.add(pause);
        buttons.add(stop);
        buttons.add(new JLabel("pace:"));
        pace.setToolTipText("how fast a live run goes, so that the fronts can be watched moving");
        buttons.add(pace);
        JPanel bar = new JPanel(new BorderLayout());
        bar.add(buttons, BorderLayout.WEST);
        JPanel lines = new JPanel();
        lines.setLayout(new javax.swing.BoxLayout(lines, javax.swing.BoxLayout.Y_AXIS));
        lines.add(status);
        notice.setForeground(new java.awt.Color(0x80, 0x40, 0x00));
        lines.add(notice);
        bar.add(lines, BorderLayout.CENTER);
        bar.add(where, BorderLayout.SOUTH);
        where.setBorder(BorderFactory.createEmptyBorder(0, 8, 4, 8));
        frame.setJMenuBar(menu());
        frame.getContentPane().add(side, BorderLayout.WEST);
        frame.getContentPane().add(plots, BorderLayout.CENTER);
        frame.getContentPane().add(bar, BorderLayout.SOUTH);

        watchRuns();
        // The status line describes the very snapshot the temperature plot has just drawn.
        temperature.onPainted(this::showStatus);
        start.addActionListener(e -> startRun());
        pause.addActionListener(e -> togglePause());
        stop.addActionListener(e -> controller.stop());
        pace.addActionListener(e -> controller.pace(((Pace) pace.getSelectedItem()).simulatedPerSecond));
        form.onChange(this::formChanged);
        // Every warning of the run stays in view, the first one first, wrapped rather than cut.
        controller.onWetLimit(text -> notice.setText(wrapped((plain(notice).isBlank() ? "" : plain(notice) + " | ")
                + "warning: " + text, 560)));
        formChanged();
        frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
        frame.addWindowListener(new java.awt.event.WindowAdapter() {
            @Override
            public void windowClosed(java.awt.event.WindowEvent e) {
                controller.stop();
                ticker.stop();
            }
        });
        frame.setResizable(true);
        frame.pack();
        fitToScreen();
    }

    /** The window at its preferred size, but never larger than the screen it opens on. */
    private void fitToScreen() {
        Rectangle screen = GraphicsEnvironment.getLocalGraphicsEnvironment().getMaximumWindowBounds();
        Dimension size = WindowSize.fit(frame.getPreferredSize(), screen.getSize());
        frame.setSize(size);
        frame.setLocation(screen.x + (screen.width - size.width) / 2, screen.y + (screen.height - size.height) / 2);
    }

    /** The plots follow the runs (after showing saved results). */
    private void watchRuns() {
        liquid.watch(this::frame);
        temperature.watch(this::frame);
        fronts.watch(this::frame);
    }

    /** What the plots show: the run's current frame, or the start profiles before the first run. */
    private Snapshot frame() {
        if (!SwingUtilities.isEventDispatchThread()) {
            Snapshot s = controller.frame();
            return s != null ? s : preview;
        }
        // One frame for every panel that paints in this pass of the event thread, so that the
        // three plots show one instant even when the run refreshes meanwhile.
        if (pinned == null) {
            Snapshot s = controller.frame();
            pinned = s != null ? s : preview;
            SwingUtilities.invokeLater(() -> pinned = null);
        }
        return pinned;
    }

    private Snapshot pinned;

    private void formChanged() {
        if (controller.snapshot() == null) {
            FoamSettings s = form.settings();
            preview = s == null ? null : Snapshot.preview(s);
            repaintPlots();
        }
        updateButtons();
    }

    /** A window showing these settings, whose runs go through {@code session}, built on the event thread. */
    public static MainWindow create(FoamSettings settings, RunSession session) {
        return onEventThread(() -> new MainWindow(settings, session));
    }

    /** Shows the window; closing it ends the program. */
    public void showUntilClosed() {
        SwingUtilities.invokeLater(() -> {
            frame.setDefaultCloseOperation(JFrame.EXIT_ON_CLOSE);
            frame.setLocationByPlatform(true);
            frame.setVisible(true);
        });
    }

    /** Shows the window, runs its settings to the end and saves an image of the window. */
    public void screenshotOfRun(Path file) throws IOException {
        dialogs = false;
        java.util.concurrent.CountDownLatch ended = new java.util.concurrent.CountDownLatch(1);
        afterRun = ended::countDown;
        onEventThread(() -> {
            frame.setVisible(true);
            start.doClick();
            return null;
        });
        try {
            ended.await();
            Thread.sleep(500); // let the last paints land
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        if (lastError != null) {
            throw new IOException("the run failed: " + lastError);
        }
        savePng(onEventThread(this::image), file);
        onEventThread(() -> {
            frame.dispose();
            return null;
        });
    }

    /** Opens a finished run (its report or any file beside it) in the results viewer. */
    public void open(Path result) throws IOException {
        try {
            onEventThread(() -> {
                openResults(result);
                return null;
            });
        } catch (IllegalStateException e) {
            if (e.getCause() instanceof IOException io) {
                throw io;
            }
            throw e;
        }
    }

    /** Shows the window on a finished run at its last instant and saves an image of the window. */
    public void screenshotOfResults(Path result, Path file) throws IOException {
        dialogs = false;
        onEventThread(() -> {
            frame.setVisible(true);
            return null;
        });
        open(result);
        try {
            Thread.sleep(800); // let the plots of the opened run paint
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        savePng(onEventThread(this::image), file);
        onEventThread(() -> {
            frame.dispose();
            return null;
        });
    }

    /** An image of the window as a PNG, through a temporary file (a device stays a device). */
    private static void savePng(BufferedImage image, Path file) throws IOException {
        foamfreeze.results.AtomicFile.write(file, t -> {
            if (!ImageIO.write(image, "png", t.toFile())) {
                throw new IOException("no PNG writer");
            }
        });
    }

    /** The window's content as an image. */
    BufferedImage image() {
        java.awt.Container c = frame.getRootPane();
        BufferedImage image = new BufferedImage(c.getWidth(), c.getHeight(), BufferedImage.TYPE_INT_RGB);
        java.awt.Graphics2D g = image.createGraphics();
        c.paintAll(g);
        g.dispose();
        return image;
    }

    /** Runs an action on the event thread and returns its result. */
    static <T> T onEventThread(java.util.concurrent.Callable<T> action) {
        if (SwingUtilities.isEventDispatchThread()) {
            try {
                return action.call();
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }
        Object[] result = new Object[1];
        try {
            SwingUtilities.invokeAndWait(() -> {
                try {
                    result[0] = action.call();
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (InvocationTargetException e) {
            throw new IllegalStateException(e.getCause());
        }
        @SuppressWarnings("unchecked")
        T t = (T) result[0];
        return t;
    }

    /** Called after each run on the event thread (for tests and screenshots). */
    void afterRun(Runnable action) {
        afterRun = action;
    }

    /** What went wrong with the last run, or null. */
    String lastError() {
        return lastError;
    }

    private JMenuBar menu() {
        JMenuBar bar = new JMenuBar();
        JMenu file = new JMenu("File");
        JMenuItem open = new JMenuItem("Open settings...");
        JMenuItem save = new JMenuItem("Save settings...");
        JMenuItem export = new JMenuItem("Export plots as PNG...");
        JMenuItem results = new JMenuItem("Open results...");
        results.addActionListener(e -> chooseResults());
        JMenuItem quit = new JMenuItem("Quit");
        open.addActionListener(e -> openSettings());
        save.addActionListener(e -> saveSettings());
        export.addActionListener(e -> exportPlots());
        quit.addActionListener(e -> frame.dispose());
        file.add(open);
        file.add(save);
        file.addSeparator();
        file.add(results);
        file.add(export);
        file.addSeparator();
        file.add(quit);
        bar.add(file);
        JMenu view = new JMenu("View");
        logLiquid.addActionListener(e -> setLogLiquid(logLiquid.isSelected()));
        view.add(logLiquid);
        bar.add(view);
        return bar;
    }

    private void startRun() {
        FoamSettings s = form.settings();
        if (s == null) {
            setStatus(form.hintText());
            return;
        }
        lastError = null;
        viewer.close();
        notice.setText(" ");
        watchRuns();
        List<String> chosen = form.choices();
        where.setText(chosen.isEmpty() ? " " : String.join("; ", chosen));
        setStatus("starting");
        controller.start(s);
        pause.setText("Pause");
        ticker.start();
        updateButtons();
    }

    private void togglePause() {
        boolean hold = !controller.paused();
        controller.pause(hold);
        pause.setText(hold ? "Resume" : "Pause");
        showStatus();
    }

    /** How the run ended, in the runner's words; the files it wrote; a dialog for a failure. */
    private void ended(SessionEnd end) {
        ticker.stop();
        pause.setText("Pause");
        updateButtons();
        List<String> lines = new ArrayList<>(form.choices());
        if (end.kind() == SessionEnd.Kind.REFUSED) {
            lastError = end.cause();
            setStatus("refused: " + end.cause());
            lines.add(0, "nothing written; the plots show the run before");
        } else {
            for (String w : end.written()) {
                // The report and the plots; the tables and the record lie beside the report.
                if (w.startsWith("report:") || w.startsWith("plots:")) {
                    lines.add(w.replaceAll(":\\s+", ": "));
                }
            }
            if (end.kind() == SessionEnd.Kind.FAILED) {
                lastError = end.cause();
                setStatus(end.words() + (end.cause() != null ? ": " + end.cause() : ""));
            } else {
                lines.addAll(end.notes());
                showStatus();
                if (!controller.stopped()) {
                    form.ranStable(controller.settings());
                }
            }
        }
        where.setText(lines.isEmpty() ? " " : wrapped(String.join("; ", lines), 1000));
        if (lastError != null && dialogs) {
            JOptionPane.showMessageDialog(frame, wrapped(lastError, 420), end.kind() == SessionEnd.Kind.REFUSED
                    ? "The run was refused" : "The run failed", JOptionPane.ERROR_MESSAGE);
        }
        afterRun.run();
    }

    /** The status line, wrapped rather than cut. */
    private void setStatus(String text) {
        status.setText(wrapped(text, 560));
    }

    /** A long message as wrapped lines of at most {@code width} pixels. */
    static String wrapped(String message, int width) {
        return "<html><body style='width:" + width + "px'>" + message.replace("&", "&amp;").replace("<", "&lt;")
                + "</body></html>";
    }

    /** The text of a label, without the markup that wraps it. */
    static String plain(JLabel label) {
        return label.getText().replaceAll("<[^>]*>", "").replace("&lt;", "<").replace("&amp;", "&");
    }

    private void updateButtons() {
        boolean running = controller.running();
        start.setEnabled(!running && form.valid());
        pause.setEnabled(running);
        stop.setEnabled(running);
        form.setEnabled(!running);
    }

    /** The status line for the latest frame the plots drew. */
    void showStatus() {
        Snapshot s = temperature.painted();
        showStatus(s != null && s.started ? s : controller.snapshot());
    }

    /**
     * The status line of a live run: state, iteration, simulated time, fronts and (while it
     * computes) iterations per second; after the end the runner's words for it. The results
     * viewer has its own line.
     */
    private void showStatus(Snapshot s) {
        if (s == null || !s.started || viewer.run() != null) {
            return;
        }
        if (lastError != null && !controller.running()) {
            return;
        }
        fronts.repaint(); // the library repaints only the two profile panels
        SessionEnd end = controller.end();
        if (controller.running() && controller.paused()) {
            setStatus("paused: " + s.describe());
        } else if (controller.running()) {
            setStatus(String.format(Locale.ROOT, "running: %s, %.0f iterations/s", s.describe(), controller.rate(s)));
        } else if (end != null && end.kind() == SessionEnd.Kind.DONE) {
            setStatus(String.format(Locale.ROOT, "%s: %s, %.0f iterations/s%s", end.words(), s.describe(),
                    controller.rate(s), end.estimate() == null ? "" : "; " + end.estimate()));
        }
    }

    /** The plots draw with these options from now on. */
    void setLogLiquid(boolean log) {
        PlotOptions o = PlotOptions.DEFAULT.withLogLiquid(log);
        logLiquid.setSelected(log);
        liquid.options(o);
        temperature.options(o);
        fronts.options(o);
    }

    /**
     * Shows the finished run that left {@code file} (its report or any file beside it): the
     * plots follow the slider over its instants, the form shows its settings.
     */
    void openResults(Path file) throws IOException {
        SavedRun run = SavedRun.load(RunFiles.find(file));
        if (controller.running()) {
            throw new IOException("a run is going on; stop it first");
        }
        viewer.open(run);
        if (run.recorded) {
            form.show(run.settings);
        }
        liquid.watch(viewer::snapshot);
        temperature.watch(viewer::snapshot);
        fronts.watch(viewer::snapshot);
        notice.setText(run.notes.isEmpty() ? " " : wrapped("warning: " + String.join("; ", run.notes), 560));
        setStatus("results of " + run.files.report().getFileName() + ": " + run.size() + " saved instants"
                + (run.outcome != null ? "; " + run.outcome : ""));
        where.setText("report: " + run.files.report());
        frame.validate();
    }

    private void repaintPlots() {
        liquid.repaint();
        temperature.repaint();
        fronts.repaint();
    }

    private void chooseResults() {
        JFileChooser chooser = chooser("Results of a run", "csv", "properties", "txt");
        if (chooser.showOpenDialog(frame) != JFileChooser.APPROVE_OPTION) {
            return;
        }
        try {
            openResults(chooser.getSelectedFile().toPath());
        } catch (IOException | SettingsException e) {
            JOptionPane.showMessageDialog(frame, e.getMessage(), "Cannot open the results", JOptionPane.ERROR_MESSAGE);
        }
    }

    private void openSettings() {
        JFileChooser chooser = chooser("Settings", "properties");
        if (chooser.showOpenDialog(frame) != JFileChooser.APPROVE_OPTION) {
            return;
        }
        FoamSettings s = new FoamSettings();
        try {
            SettingsFile.load(s, chooser.getSelectedFile().toPath());
            showSettings(s);
        } catch (IOException | SettingsException e) {
            JOptionPane.showMessageDialog(frame, e.getMessage(), "Cannot open the settings", JOptionPane.ERROR_MESSAGE);
        }
    }

    /** New settings in the form: the results of the runs before no longer belong to them. */
    void showSettings(FoamSettings s) {
        if (controller.running()) {
            return;
        }
        viewer.close();
        controller.forget();
        watchRuns();
        form.show(s);
        setStatus("ready");
        notice.setText(" ");
        where.setText(" ");
        lastError = null;
        repaintPlots();
    }

    private void saveSettings() {
        FoamSettings s = form.settings();
        if (s == null) {
            JOptionPane.showMessageDialog(frame, form.hintText(), "Invalid settings", JOptionPane.ERROR_MESSAGE);
            return;
        }
        JFileChooser chooser = chooser("Settings", "properties");
        if (chooser.showSaveDialog(frame) != JFileChooser.APPROVE_OPTION) {
            return;
        }
        try {
            SettingsFile.save(s, withExtension(chooser.getSelectedFile(), ".properties"));
        } catch (IOException e) {
            JOptionPane.showMessageDialog(frame, e.getMessage(), "Cannot save the settings", JOptionPane.ERROR_MESSAGE);
        }
    }

    private void exportPlots() {
        if (shownNow() == null) {
            JOptionPane.showMessageDialog(frame, "There are no plots yet.", "No plots yet", JOptionPane.INFORMATION_MESSAGE);
            return;
        }
        JFileChooser chooser = chooser("PNG image", "png");
        if (chooser.showSaveDialog(frame) == JFileChooser.APPROVE_OPTION) {
            exportTo(withExtension(chooser.getSelectedFile(), ".png"));
        }
    }

    /** What the plots show now: the viewer's instant, the run's frame or the start profiles. */
    private Snapshot shownNow() {
        return viewer.snapshot() != null ? viewer.snapshot() : frame();
    }

    /** Exports the plots shown now; the line under the buttons confirms it, a dialog names a failure. */
    void exportTo(Path file) {
        String problem = export(shownNow(), PlotOptions.DEFAULT.withLogLiquid(logLiquid.isSelected()), file);
        if (problem == null) {
            where.setText("plots exported to " + file.toAbsolutePath());
        } else {
            where.setText(wrapped(problem, 1000));
            if (dialogs) {
                JOptionPane.showMessageDialog(frame, wrapped(problem, 420), "Cannot export the plots", JOptionPane.ERROR_MESSAGE);
            }
        }
    }

    /**
     * Writes the plots of a snapshot as a PNG (through a temporary file beside it, so a failed
     * export leaves an existing file as it was); returns what went wrong, or null.
     */
    static String export(Snapshot s, PlotOptions options, Path file) {
        try {
            ProfileCharts.writePng(s, options, file);
            return null;
        } catch (IOException | RuntimeException e) {
            return "cannot write the plots to " + file + ": " + (e.getMessage() != null ? e.getMessage() : e);
        }
    }

    private static JFileChooser chooser(String what, String... extensions) {
        JFileChooser chooser = new JFileChooser(new File("."));
        chooser.setFileFilter(new FileNameExtensionFilter(what + " (*." + String.join(", *.", extensions) + ")", extensions));
        return chooser;
    }

    private static Path withExtension(File f, String extension) {
        String name = f.getName();
        return (name.contains(".") ? f : new File(f.getPath() + extension)).toPath();
    }
}
