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
import java.awt.FlowLayout;
import java.awt.GridLayout;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.nio.file.Path;
import java.util.Locale;
import javax.imageio.ImageIO;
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
    final RunController controller;
    private final Timer ticker;
    private volatile Runnable afterRun = () -> { };
    private volatile Throwable lastError;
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
        formScroll.setPreferredSize(new java.awt.Dimension(form.getPreferredSize().width
                + formScroll.getVerticalScrollBar().getPreferredSize().width + 8, 700));
        JPanel charts = new JPanel(new GridLayout(1, 3));
        charts.add(liquid);
        charts.add(temperature);
        charts.add(fronts);
        JPanel plots = new JPanel(new BorderLayout());
        plots.add(charts, BorderLayout.CENTER);
        plots.add(viewer, BorderLayout.SOUTH);
        JPanel buttons = new JPanel(new FlowLayout(FlowLayout.LEFT));
        buttons.add(start);
        buttons.add(pause);
        buttons.add(stop);
        buttons.add(status);
        notice.setForeground(new java.awt.Color(0x80, 0x40, 0x00));
        buttons.add(notice);
        frame.setJMenuBar(menu());
        frame.getContentPane().add(formScroll, BorderLayout.WEST);
        frame.getContentPane().add(plots, BorderLayout.CENTER);
        frame.getContentPane().add(buttons, BorderLayout.SOUTH);

        start.addActionListener(e -> startRun());
        pause.addActionListener(e -> togglePause());
        stop.addActionListener(e -> controller.stop());
        form.onChange(this::updateButtons);
        controller.onWetLimit(text -> notice.setText("warning: " + text));
        updateButtons();
        frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
        frame.addWindowListener(new java.awt.event.WindowAdapter() {
            @Override
            public void windowClosed(java.awt.event.WindowEvent e) {
                controller.stop();
                ticker.stop();
            }
        });
        frame.pack();
        frame.setSize(Math.max(frame.getWidth(), 1500), 800);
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
        afterRun.run();
    }

    private void failed(Throwable e) {
        lastError = e;
        String message = e.getMessage() != null ? e.getMessage() : e.toString();
        if (e instanceof ArithmeticException && controller.settings() != null) {
            message += new StabilityAdvice(controller.settings()).failureAdvice();
        }
        status.setText("run failed: " + message);
        if (dialogs) {
            JOptionPane.showMessageDialog(frame, message, "The run failed", JOptionPane.ERROR_MESSAGE);
        }
    }

    private void updateButtons() {
        boolean running = controller.running();
        start.setEnabled(!running && form.valid());
        pause.setEnabled(running);
        stop.setEnabled(running);
        form.setEnabled(!running);
    }

    /** The status line: iteration, simulated time, fronts and iterations per second. */
    void showStatus() {
        Snapshot s = controller.snapshot();
        if (s == null) {
            return;
        }
        if (lastError != null && !controller.running()) {
            return;
        }
        fronts.repaint(); // the library repaints only the two profile panels
        String state = controller.running() ? (controller.paused() ? "paused" : "running") : "finished";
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
        Snapshot s = viewer.snapshot() != null ? viewer.snapshot() : controller.snapshot();
        if (s == null) {
            JOptionPane.showMessageDialog(frame, "Start a run first.", "No plots yet", JOptionPane.INFORMATION_MESSAGE);
            return;
        }
        JFileChooser chooser = chooser("PNG image", "png");
        if (chooser.showSaveDialog(frame) != JFileChooser.APPROVE_OPTION) {
            return;
        }
        try {
            ProfileCharts.writePng(s, PlotOptions.DEFAULT.withLogLiquid(logLiquid.isSelected()),
                    withExtension(chooser.getSelectedFile(), ".png"));
        } catch (IOException e) {
            JOptionPane.showMessageDialog(frame, e.getMessage(), "Cannot export the plots", JOptionPane.ERROR_MESSAGE);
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
