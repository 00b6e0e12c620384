package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import foamfreeze.plot.PlotOptions;
import foamfreeze.plot.ProfileCharts;
import foamfreeze.results.RunFiles;
import foamfreeze.results.SavedRun;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsFile;
import foamfreeze.settings.StabilityAdvice;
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
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Locale;
import javax.imageio.ImageIO;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JCheckBoxMenuItem;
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
    /** Warnings of the running run, such as the liquid passing the wet limit. */
    final JLabel notice = new JLabel(" ");
    /** Where the last run's report went. */
    final JLabel where = new JLabel(" ");
    final RunController controller;
    /** The start profiles of the form's settings, shown before the first run. */
    private volatile Snapshot preview;
    private final Timer ticker;
    private volatile Runnable afterRun = () -> { };
    private volatile Throwable lastError;
    private volatile FoamSettings lastSettings;
    private volatile Path lastReport;
    /** False in tests and screenshots, where a modal dialog would block. */
    volatile boolean dialogs = true;

    MainWindow(FoamSettings initial) {
        form = new SettingsForm(initial);
        controller = new RunController(liquid, temperature, fronts, this::ended, this::failed);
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
        JPanel bar = new JPanel(new BorderLayout());
        bar.add(buttons, BorderLayout.WEST);
        JPanel lines = new JPanel(new java.awt.GridLayout(2, 1));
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
        form.onChange(this::formChanged);
        // Every warning of the run stays in view, the first one first.
        controller.onWetLimit(text -> notice.setText(notice.getText().isBlank() ? "warning: " + text
                : notice.getText() + " | warning: " + text));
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

    /** A window showing these settings, built on the event thread. */
    public static MainWindow create(FoamSettings settings) {
        return onEventThread(() -> new MainWindow(settings));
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
            throw new IOException("the run failed: " + lastError.getMessage());
        }
        BufferedImage image = onEventThread(this::image);
        ImageIO.write(image, "png", file.toFile());
        onEventThread(() -> {
            frame.dispose();
            return null;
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

    Throwable lastError() {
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
            status.setText(form.hintText());
            return;
        }
        lastError = null;
        viewer.close();
        notice.setText(" ");
        watchRuns();
        lastSettings = s;
        lastReport = Path.of(s.fileName).toAbsolutePath();
        where.setText(" ");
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

    private void ended() {
        ticker.stop();
        pause.setText("Pause");
        showStatus();
        updateButtons();
        Path report = lastReport;
        where.setText(report == null ? " " : controller.refused() ? "nothing written; the plots show the run before"
                : "report: " + report);
        afterRun.run();
    }

    private void failed(Throwable e) {
        lastError = e;
        String message = e.getMessage() != null ? e.getMessage() : e.toString();
        if (e instanceof ArithmeticException && lastSettings != null) {
            message = new StabilityAdvice(lastSettings).explainFailure(message);
        }
        status.setText("run failed: " + message);
        if (dialogs) {
            JOptionPane.showMessageDialog(frame, wrapped(message), "The run failed", JOptionPane.ERROR_MESSAGE);
        }
    }

    /** A long message as lines of a dialog. */
    private static String wrapped(String message) {
        return "<html><body style='width:420px'>" + message.replace("&", "&amp;").replace("<", "&lt;") + "</body></html>";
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

    /** The status line: state, iteration, simulated time, fronts and iterations per second. */
    private void showStatus(Snapshot s) {
        if (s == null || !s.started) {
            return;
        }
        if (lastError != null && !controller.running()) {
            return;
        }
        fronts.repaint(); // the library repaints only the two profile panels
        if (controller.refused()) {
            return;
        }
        String state = controller.running() ? (controller.paused() ? "paused" : "running")
                : controller.stopped() ? "stopped" : "finished";
        status.setText(String.format(Locale.ROOT, "%s: %s, %.0f iterations/s", state, s.describe(), controller.rate(s)));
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
        status.setText("results of " + run.files.report().getFileName() + ": " + run.size() + " saved instants");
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
            form.show(s);
        } catch (IOException | SettingsException e) {
            JOptionPane.showMessageDialog(frame, e.getMessage(), "Cannot open the settings", JOptionPane.ERROR_MESSAGE);
        }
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
        Snapshot s = viewer.snapshot() != null ? viewer.snapshot() : frame();
        if (s == null) {
            JOptionPane.showMessageDialog(frame, "There are no plots yet.", "No plots yet", JOptionPane.INFORMATION_MESSAGE);
            return;
        }
        JFileChooser chooser = chooser("PNG image", "png");
        if (chooser.showSaveDialog(frame) != JFileChooser.APPROVE_OPTION) {
            return;
        }
        String problem = export(s, PlotOptions.DEFAULT.withLogLiquid(logLiquid.isSelected()),
                withExtension(chooser.getSelectedFile(), ".png"));
        if (problem != null) {
            JOptionPane.showMessageDialog(frame, wrapped(problem), "Cannot export the plots", JOptionPane.ERROR_MESSAGE);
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
