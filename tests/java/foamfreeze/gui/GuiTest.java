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
            MainWindow w = new MainWindow(s, new foamfreeze.cli.WindowSession());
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

    /** A label's text as it reads, without the markup that wraps long lines. */
    static String text(javax.swing.JLabel l) {
        return MainWindow.onEventThread(() -> MainWindow.plain(l));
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
        // The runner's words and files: the report, the tables, the record, NAME.png, and no lock left.
        assertTrue(text(w.status).startsWith("column frozen after " + last.iteration + " iterations: iteration "
                + last.iteration + ", "), text(w.status));
        assertTrue(Files.readString(dir.resolve("gui.txt")).contains("#time passed"));
        for (String f : java.util.List.of("gui.profiles.csv", "gui.fronts.csv", "gui.png")) {
            assertTrue(Files.size(dir.resolve(f)) > 0, f);
        }
        assertTrue(Files.readString(dir.resolve("gui.run.properties")).contains("# outcome: column frozen after "
                + last.iteration + " iterations\n# message: -\n# command: java -jar foamfreeze.jar gui\n"));
        assertEquals("report: " + dir.resolve("gui.txt") + "; plots: " + dir.resolve("gui.png"), text(w.where));
        try (var list = Files.list(dir)) {
            assertEquals(java.util.List.of(), list.map(Path::getFileName).map(Path::toString)
                    .filter(n -> n.endsWith(".part") || n.endsWith(".lock")).toList());
        }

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
        await(() -> w.controller.snapshot() != null && w.controller.snapshot().iteration > 0, "the first refresh");
        click(w.pause);
        assertEquals("Resume", w.pause.getText());
        Thread.sleep(200);
        int held = w.controller.snapshot().iteration;
        Thread.sleep(300);
        assertEquals(held, w.controller.snapshot().iteration, "the run went on while paused");
        await(() -> text(w.status).startsWith("paused: "), "the paused status");
        assertFalse(text(w.status).contains("iterations/s"), "a held run has no rate: " + text(w.status));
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
        await(() -> text(w.status).startsWith("run stopped after " + last.iteration + " iterations: iteration "
                + last.iteration + ", "), "the stopped status");
        assertTrue(MainWindow.onEventThread(w.start::isEnabled));
    }

    @Test
    void invalidAndUnstableFieldsAreMarkedBeforeStart() throws Exception {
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
            assertTrue(f.hintText().startsWith("timeInterv = auto: "), "what auto chose is shown: " + f.hintText());
            assertTrue(w.start.isEnabled());
            FoamSettings chosen = f.settings();
            assertTrue(chosen.autoKeys().isEmpty() && chosen.timeInterv > 0 && chosen.timeInterv < 1.5, chosen.text("timeInterv"));
            // With accuracy the grid is chosen for it too, and the step again for that grid: the hint says both.
            f.field("accuracy").setText("0.002");
            f.field("numSpace").setText("auto");
            // refining solves the column: the form is not ready until the choice comes back
            assertTrue(f.hintText().startsWith("numSpace = auto: refining the grid for accuracy 0.002 "), f.hintText());
            assertFalse(w.start.isEnabled());
            return null;
        });
        await(() -> MainWindow.onEventThread(() -> f.hintText().startsWith("numSpace = auto: 120 (")), "auto's choice");
        MainWindow.onEventThread(() -> {
            assertTrue(f.hintText().contains("; timeInterv = auto: 0.01 s ("), f.hintText());
            assertTrue(w.start.isEnabled());
            assertEquals(java.util.List.of(120.0, 0.01), java.util.List.of((double) f.settings().numSpace, f.settings().timeInterv));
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
        // A live run first: its state must not reach the line of the results opened after it.
        MainWindow w = open(shortColumn());
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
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
        assertTrue(text(w.status).startsWith("results of done.txt: 22 saved instants; iteration limit reached after "),
                text(w.status));
        assertEquals("report: " + dir.resolve("done.txt"), text(w.where));
        // The slider's label keeps clear of the window's edge.
        int gap = MainWindow.onEventThread(() -> w.frame.getContentPane().getWidth() - javax.swing.SwingUtilities
                .convertRectangle(w.viewer, w.viewer.label.getBounds(), w.frame.getContentPane()).getBounds().x
                - w.viewer.label.getWidth());
        assertTrue(gap >= 8, "the slider's label is " + gap + " px from the edge");
        BufferedImage image = MainWindow.onEventThread(w::image);
        ImageIO.write(image, "png", Path.of("results-viewer.png").toFile());

        // New settings: the plots leave the old results for the start profiles of these.
        FoamSettings other = shortColumn();
        other.foamHeight = 0.03;
        MainWindow.onEventThread(() -> {
            w.showSettings(other);
            return null;
        });
        assertFalse(MainWindow.onEventThread(w.viewer::isVisible));
        await(() -> w.liquid.painted() != null && !w.liquid.painted().started && w.liquid.painted().foamHeight == 0.03,
                "the start profiles of the new settings");
        assertEquals("ready", text(w.status));
    }

    @Test
    void aPaceHoldsALiveRunToSoManySimulatedSecondsPerSecond() throws Exception {
        FoamSettings s = shortColumn();
        s.plotFreq = 1000; // a refresh every 50 simulated seconds
        MainWindow w = open(s);
        MainWindow.onEventThread(() -> {
            w.pace.setSelectedItem(MainWindow.Pace.TEN_MINUTES);
            return null;
        });
        long start = System.nanoTime();
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        double wall = (System.nanoTime() - start) / 1e9;
        double simulated = w.controller.snapshot().simulatedTime();
        // 21 simulated minutes at 10 per second: about 2.1 s, less the last refresh's step.
        assertTrue(wall > (simulated - 50) / 600, "took " + wall + " s for " + simulated + " simulated s");
        assertEquals(600.0, w.controller.pace());
    }

    @Test
    void aFlaggedStepThatRanStableIsCalledAnEstimateNotAFact() throws Exception {
        FoamSettings s = new FoamSettings();
        s.timeInterv = 0.2; // above the estimate's 0.15 s for the default column, and it runs
        s.plotFreq = 20000;
        s.fileName = dir.resolve("flagged.txt").toString();
        MainWindow w = open(s);
        String before = MainWindow.onEventThread(w.form::hintText);
        assertTrue(before.startsWith("the stability estimate warns: \"timeInterv\" is 0.2 s"), before);
        click(w.start);
        assertTrue(ended.await(60, TimeUnit.SECONDS));
        assertTrue(text(w.status).startsWith("column frozen after "), text(w.status));
        String after = MainWindow.onEventThread(w.form::hintText);
        assertTrue(after.startsWith(before) && after.contains("the run just made with these settings stayed stable"), after);
    }

    @Test
    void aReportAnotherRunHoldsIsRefusedAndLeftAlone() throws Exception {
        Path report = dir.resolve("gui.txt");
        Files.writeString(report, "an earlier report\n");
        try (foamfreeze.cli.RunOutputs other = new foamfreeze.cli.RunOutputs()) {
            other.add(foamfreeze.cli.RunOutputs.REPORT, report, null).open();
            MainWindow w = open(shortColumn());
            click(w.start);
            assertTrue(ended.await(60, TimeUnit.SECONDS));
            assertTrue(text(w.status).startsWith("refused: another run is writing the report " + report), text(w.status));
        }
        assertEquals("an earlier report\n", Files.readString(report));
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
        assertTrue(text(w.status).matches("column frozen after \\d+ iterations: iteration \\d+, .*, 100 % frozen, "
                + "pool 9\\.\\d\\d mm, .*"), text(w.status));
        // Right above the pool the implicit scheme's own finer cells pass the wet limit (and hold
        // more liquid than volume) although the nodes' millimetre cells average it away: told.
        assertTrue(text(w.notice).contains("above wetLimit"), text(w.notice));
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
        assertEquals("refused: the folder of the report " + dir.resolve("gone").resolve("r.txt")
                + " does not exist", text(w.status));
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
            // Every field of every group starts at the same x and has the same width, the lowest group's too.
            java.util.Set<String> columns = new java.util.TreeSet<>();
            for (foamfreeze.settings.Setting st : foamfreeze.settings.SettingsTable.SETTINGS) {
                javax.swing.JComponent f = w.form.field(st.key()) != null ? w.form.field(st.key()) : w.form.choice(st.key());
                java.awt.Point at = javax.swing.SwingUtilities.convertPoint(f.getParent(), f.getLocation(), w.form);
                columns.add(at.x + "+" + f.getWidth());
            }
            assertEquals(1, columns.size(), "fields at " + columns);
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
        assertTrue(text(w.where).startsWith("report: " + dir.resolve("gui.txt") + ";"), text(w.where));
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
        assertTrue(text(w.status).startsWith("refused: the folder of the report"), text(w.status));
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
        assertTrue(text(w.status).startsWith("run failed at iteration "), text(w.status));
        // Its PNG says it failed, as the runner's does.
        assertTrue(Files.size(dir.resolve("gui.png")) > 0);
        assertTrue(text(w.status).contains("the cause: \"timeInterv\" is 5 s"), text(w.status));
        Path png = dir.resolve("failed.png");
        MainWindow.onEventThread(() -> {
            w.exportTo(png);
            return null;
        });
        assertEquals("plots exported to " + png, text(w.where), "the export is confirmed");
        assertTrue(ImageIO.read(png.toFile()).getWidth() > 0);
        MainWindow.onEventThread(() -> {
            w.exportTo(dir.resolve("gone").resolve("p.png"));
            return null;
        });
        assertTrue(text(w.where).startsWith("cannot write the plots to " + dir.resolve("gone").resolve("p.png")), text(w.where));
    }
}
