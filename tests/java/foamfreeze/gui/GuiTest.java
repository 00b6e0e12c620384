package foamfreeze.gui;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The desktop window under a virtual display: real runs through the buttons. */
class GuiTest {
    @TempDir
    Path dir;
    MainWindow window;
    final CountDownLatch ended = new CountDownLatch(1);

    MainWindow open(FoamSettings s) {
        window = MainWindow.onEventThread(() -> {
            MainWindow w = new MainWindow(s);
            w.dialogs = false;
            w.afterRun(ended::countDown);
            w.frame.setVisible(true);
            return w;
        });
        return window;
    }

    @AfterEach
    void close() {
        if (window != null) {
            MainWindow.onEventThread(() -> {
                window.frame.dispose();
                return null;
            });
        }
    }

    static void click(javax.swing.JButton b) {
        MainWindow.onEventThread(() -> {
            b.doClick();
            return null;
        });
    }

    static String text(javax.swing.JLabel l) {
        return MainWindow.onEventThread(l::getText);
    }

    static void await(BooleanSupplier condition, String what) throws InterruptedException {
        long deadline = System.nanoTime() + 60_000_000_000L;
        while (!condition.getAsBoolean()) {
            assertTrue(System.nanoTime() < deadline, "timed out waiting for " + what);
            Thread.sleep(10);
        }
    }

    FoamSettings shortColumn() {
        FoamSettings s = new FoamSettings();
        s.foamHeight = 0.02;
        s.numSpace = 40;
        s.plotFreq = 200;
        s.fileName = dir.resolve("gui.txt").toString();
        return s;
    }

    @Test
    void runsAShortColumnToTheEndAndShowsBothPlots() throws Exception {
        MainWindow w = open(shortColumn());
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        Snapshot last = w.controller.snapshot();
        assertTrue(last.finished);
        assertEquals(1.0, last.frozenShare());
        assertTrue(w.liquid.requests() > 10 && w.temperature.requests() > 10);
        await(() -> w.liquid.paints() > 0 && w.temperature.paints() > 0, "the panels to paint");
        assertTrue(text(w.status).startsWith("finished: iteration " + last.iteration + ", "), text(w.status));
        assertTrue(Files.readString(dir.resolve("gui.txt")).contains("#time passed"));

        Thread.sleep(300); // the last scheduled paints
        BufferedImage image = MainWindow.onEventThread(w::image);
        Set<Integer> colours = new HashSet<>();
        for (int y = 0; y < image.getHeight(); y += 4) {
            for (int x = 0; x < image.getWidth(); x += 4) {
                colours.add(image.getRGB(x, y));
            }
        }
        assertTrue(colours.contains(0xffc02020), "no current profile on screen");
        ImageIO.write(image, "png", Path.of("gui-screenshot.png").toFile());
    }

    @Test
    void pausesResumesAndStops() throws Exception {
        FoamSettings s = shortColumn();
        s.foamHeight = 0.1;
        s.numSpace = 300;
        s.timeInterv = 0.01;
        s.plotFreq = 50;
        MainWindow w = open(s);
        click(w.start);
        await(() -> w.controller.snapshot().iteration > 0, "the first refresh");
        click(w.pause);
        assertEquals("Resume", w.pause.getText());
        Thread.sleep(200);
        int held = w.controller.snapshot().iteration;
        Thread.sleep(300);
        assertEquals(held, w.controller.snapshot().iteration, "the run went on while paused");
        await(() -> text(w.status).startsWith("paused: "), "the paused status");
        // Time spent paused does not count: the rate stays where it was.
        Snapshot now = w.controller.snapshot();
        double rate = w.controller.rate(now);
        Thread.sleep(300);
        assertEquals(rate, w.controller.rate(now), rate * 1e-9);

        click(w.pause);
        assertEquals("Pause", w.pause.getText());
        await(() -> w.controller.snapshot().iteration > held, "the run to go on");

        click(w.stop);
        assertFalse(w.controller.running(), "Stop returns after the run has ended");
        assertTrue(ended.await(10, TimeUnit.SECONDS));
        Snapshot last = w.controller.snapshot();
        assertTrue(last.frozenShare() < 1);
        await(() -> text(w.status).startsWith("stopped: iteration " + last.iteration + ", "), "the stopped status");
        assertTrue(MainWindow.onEventThread(w.start::isEnabled));
    }

    @Test
    void invalidAndUnstableFieldsAreMarkedBeforeStart() {
        MainWindow w = open(shortColumn());
        SettingsForm f = w.form;
        MainWindow.onEventThread(() -> {
            f.field("numSpace").setText("0");
            assertEquals(java.util.List.of("numSpace"), f.marked());
            assertEquals(SettingsForm.INVALID, f.field("numSpace").getBackground());
            assertTrue(f.field("numSpace").getToolTipText().contains("must be a whole number &gt;= 1"));
            assertFalse(w.start.isEnabled());

            f.field("numSpace").setText("40");
            f.field("timeInterv").setText("1.5");
            assertEquals(java.util.List.of("timeInterv"), f.marked());
            assertEquals(SettingsForm.UNSTABLE, f.field("timeInterv").getBackground());
            assertTrue(f.hintText().contains("use at most 0.1 s"), f.hintText());
            assertTrue(w.start.isEnabled(), "a warning does not forbid the run");

            f.field("timeInterv").setText("soon");
            assertEquals(SettingsForm.INVALID, f.field("timeInterv").getBackground());
            assertTrue(f.hintText().contains("\"soon\" is not a number"), f.hintText());
            assertFalse(w.start.isEnabled());

            // "auto" is a value: the run gets the step the estimate chose for this grid.
            f.field("timeInterv").setText("auto");
            assertEquals(java.util.List.of(), f.marked());
            assertTrue(w.start.isEnabled());
            FoamSettings chosen = f.settings();
            assertTrue(chosen.autoKeys().isEmpty() && chosen.timeInterv > 0 && chosen.timeInterv < 1.5, chosen.text("timeInterv"));
            f.field("foamHeight").setText("0.1");
            f.field("numSpace").setText("20");
            assertEquals(SettingsForm.INVALID, f.field("timeInterv").getBackground());
            assertTrue(f.hintText().contains("\"timeInterv\" = auto: no time step is stable with numSpace = 20"), f.hintText());
            return null;
        });
    }

    @Test
    void opensAFinishedRunAndMovesOverItsInstants() throws Exception {
        java.io.ByteArrayOutputStream sink = new java.io.ByteArrayOutputStream();
        java.io.PrintStream quiet = new java.io.PrintStream(sink, true, java.nio.charset.StandardCharsets.UTF_8);
        int status = new foamfreeze.cli.RunCommand(quiet, quiet, false).execute(new String[] {"--set", "foamHeight=0.02",
                "--set", "numSpace=40", "--set", "plotFreq=1000", "--set", "maxIter=20000", "--set", "saveEvery=50",
                "--report", dir.resolve("done.txt").toString()});
        assertEquals(0, status, sink.toString(java.nio.charset.StandardCharsets.UTF_8));
        MainWindow w = open(new FoamSettings());
        MainWindow.onEventThread(() -> {
            w.openResults(dir.resolve("done.fronts.csv"));
            return null;
        });
        assertTrue(MainWindow.onEventThread(w.viewer::isVisible));
        assertEquals("40", MainWindow.onEventThread(() -> w.form.field("numSpace").getText()), "the run's settings in the form");
        int last = MainWindow.onEventThread(w.viewer.slider::getMaximum);
        assertEquals(21, last, "the start, every 50 s (1000 iterations) and the end");
        assertEquals(20001, w.viewer.snapshot().iteration);

        int paintsBefore = w.fronts.paints();
        MainWindow.onEventThread(() -> {
            w.viewer.slider.setValue(8);
            return null;
        });
        assertEquals(8000, w.viewer.snapshot().iteration);
        assertEquals(8, MainWindow.onEventThread(w.viewer.slider::getValue));
        assertTrue(text(w.viewer.label).startsWith("9 of 22: "), text(w.viewer.label));
        await(() -> w.fronts.paints() > paintsBefore && w.liquid.paints() > 0, "the plots of the chosen instant");
        Thread.sleep(300);
        BufferedImage image = MainWindow.onEventThread(w::image);
        ImageIO.write(image, "png", Path.of("results-viewer.png").toFile());
    }

    @Test
    void aWetFoamChosenInTheChoiceBoxesFreezesIntoItsPool() throws Exception {
        FoamSettings s = shortColumn();
        s.foamHeight = 0.1;
        s.numSpace = 100;
        s.phiD = 1e-7; // 10 % liquid on 1 mm cells: too coarse for the explicit scheme
        s.timeInterv = 10;
        s.plotFreq = 6;
        MainWindow w = open(s);
        SettingsForm f = w.form;
        MainWindow.onEventThread(() -> {
            assertTrue(f.marked().contains("numSpace"), f.marked().toString());
            assertTrue(f.hintText().contains("set scheme=implicit"), f.hintText());
            f.choice("bottom").setSelectedItem("pool");
            assertEquals(SettingsForm.INVALID, f.choice("bottom").getBackground());
            assertTrue(f.hintText().contains("only the implicit scheme offers"), f.hintText());
            assertFalse(w.start.isEnabled());
            f.choice("scheme").setSelectedItem("implicit");
            assertEquals(java.util.List.of(), f.marked());
            assertTrue(f.hintText().startsWith("implicit scheme: steps adapt to relTol 1e-6"), f.hintText());
            assertTrue(w.start.isEnabled());
            return null;
        });
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        Snapshot last = w.controller.snapshot();
        assertEquals(1.0, last.frozenShare());
        assertTrue(last.poolDepth > 0.008, "pool " + last.poolDepth);
        assertTrue(text(w.status).matches("finished: iteration \\d+, .*, 100 % frozen, pool 9\\.\\d\\d mm, .*"), text(w.status));
        // Over the pool the nodes' cells stay below the wet limit (the implicit scheme resolves the
        // wet layer on finer cells of its own).
        assertFalse(text(w.notice).contains("above wetLimit"), text(w.notice));
    }

    @Test
    void aLibraryErrorShowsItsMessage() throws Exception {
        FoamSettings s = shortColumn();
        s.fileName = dir.resolve("gui.txt").toString();
        MainWindow w = open(s);
        MainWindow.onEventThread(() -> {
            w.form.field("fileName").setText(dir.resolve("gone").resolve("r.txt").toString());
            return null;
        });
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        assertNotEquals(null, w.lastError());
        assertTrue(text(w.status).startsWith("run failed: cannot open the report"), text(w.status));
    }

    @Test
    void fitsTheScreenWithTheHintAndTheControlsInView() {
        MainWindow w = open(shortColumn());
        MainWindow.onEventThread(() -> {
            java.awt.Rectangle screen = java.awt.GraphicsEnvironment.getLocalGraphicsEnvironment().getMaximumWindowBounds();
            assertTrue(screen.contains(w.frame.getBounds()), w.frame.getBounds() + " on " + screen);
            assertTrue(w.frame.isResizable());
            for (javax.swing.JComponent c : java.util.List.of(w.start, w.stop, w.status, w.where, w.form.hint(), w.liquid,
                    w.temperature)) {
                java.awt.Rectangle r = javax.swing.SwingUtilities.convertRectangle(c.getParent(), c.getBounds(),
                        w.frame.getContentPane());
                assertTrue(c.isShowing() && new java.awt.Rectangle(w.frame.getContentPane().getSize()).contains(r),
                        c.getClass().getSimpleName() + " at " + r + " is not in view");
            }
            return null;
        });
    }

    @Test
    void showsTheStartProfilesBeforeTheFirstRun() throws Exception {
        MainWindow w = open(shortColumn());
        await(() -> w.liquid.painted() != null && w.temperature.painted() != null, "the first paint");
        Snapshot shown = w.liquid.painted();
        assertFalse(shown.started);
        assertEquals(41, shown.liquidStart.length);
        assertEquals(253.15, shown.tempStart[0]);
        assertEquals(293.15, shown.tempStart[20]);
        assertEquals(0.001, shown.liquidStart[20], 1e-12);
    }

    @Test
    void aRefusedRunKeepsThePlotsAndTheWindowSaysWhereTheReportWent() throws Exception {
        MainWindow w = open(shortColumn());
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        assertEquals("report: " + dir.resolve("gui.txt"), text(w.where));
        await(() -> w.liquid.painted() != null && w.liquid.painted().finished, "the final paint");
        int iterations = w.liquid.painted().iteration;

        CountDownLatch again = new CountDownLatch(1);
        MainWindow.onEventThread(() -> {
            w.afterRun(again::countDown);
            w.form.field("fileName").setText(dir.resolve("gone").resolve("r.txt").toString());
            return null;
        });
        click(w.start);
        assertTrue(again.await(60, TimeUnit.SECONDS));
        assertTrue(text(w.status).startsWith("run failed: cannot open the report"), text(w.status));
        assertTrue(text(w.where).startsWith("nothing written"), text(w.where));
        MainWindow.onEventThread(() -> {
            w.liquid.paintImmediately(w.liquid.getBounds());
            return null;
        });
        assertEquals(iterations, w.liquid.painted().iteration, "the plots of the run before stay");
    }

    @Test
    void anUnstableRunNamesTheCauseAndItsPlotsCanBeExported() throws Exception {
        FoamSettings s = shortColumn();
        s.timeInterv = 5;
        MainWindow w = open(s);
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        assertTrue(text(w.status).startsWith("run failed: iteration "), text(w.status));
        assertTrue(text(w.status).contains("the cause: \"timeInterv\" is 5 s"), text(w.status));
        Path png = dir.resolve("failed.png");
        assertEquals(null, MainWindow.export(w.controller.frame(), foamfreeze.plot.PlotOptions.DEFAULT, png));
        assertTrue(ImageIO.read(png.toFile()).getWidth() > 0);
        String refused = MainWindow.export(w.controller.frame(), foamfreeze.plot.PlotOptions.DEFAULT, dir.resolve("gone").resolve("p.png"));
        assertTrue(refused != null && refused.startsWith("cannot write the plots to "), refused);
    }
}
