package foamfreeze.gui;

import foamfreeze.engine.Snapshot;
import foamfreeze.results.SavedRun;
import java.awt.BorderLayout;
import java.util.Locale;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JSlider;

/**
 * The bar under the plots while a finished run is shown: a slider over its saved instants and
 * the time of the one shown. The plots ask it for the selected instant.
 */
final class ResultsViewer extends JPanel {
    final JSlider slider = new JSlider(0, 0, 0);
    final JLabel label = new JLabel(" ");
    private volatile SavedRun run;
    private volatile Snapshot shown;
    private Runnable onMove = () -> { };

    ResultsViewer() {
        super(new BorderLayout(8, 0));
        setBorder(javax.swing.BorderFactory.createEmptyBorder(4, 8, 4, 12));
        add(new JLabel("saved instant:"), BorderLayout.WEST);
        add(slider, BorderLayout.CENTER);
        add(label, BorderLayout.EAST);
        slider.addChangeListener(e -> select(slider.getValue()));
        setVisible(false);
    }

    /** Called after each move of the slider. */
    void onMove(Runnable action) {
        onMove = action;
    }

    /** Shows a finished run at its last instant. */
    void open(SavedRun r) {
        run = r;
        shown = null;
        slider.setMaximum(r.size() - 1);
        slider.setValue(r.size() - 1);
        select(r.size() - 1);
        setVisible(true);
    }

    /** Back to live runs. */
    void close() {
        run = null;
        shown = null;
        setVisible(false);
    }

    /** The instant the slider selects, or null when no finished run is shown. */
    Snapshot snapshot() {
        return shown;
    }

    SavedRun run() {
        return run;
    }

    private void select(int k) {
        SavedRun r = run;
        if (r == null || k < 0 || k >= r.size()) {
            return;
        }
        shown = r.snapshot(k);
        label.setText(String.format(Locale.ROOT, "%d of %d: %s, iteration %d", k + 1, r.size(),
                Snapshot.duration(r.time(k)), r.iteration(k)));
        onMove.run();
    }
}
