package foamfreeze.gui;

import foamfreeze.settings.AutoGrid;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.Problem;
import foamfreeze.settings.Rule;
import foamfreeze.settings.Setting;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsFile;
import foamfreeze.settings.SettingsTable;
import foamfreeze.settings.StabilityAdvice;
import foamfreeze.settings.Validation;
import java.awt.Color;
import java.awt.GridBagConstraints;
import java.awt.GridBagLayout;
import java.awt.Insets;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import javax.swing.BorderFactory;
import javax.swing.BoxLayout;
import javax.swing.JComboBox;
import javax.swing.JComponent;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JTextField;
import javax.swing.SwingUtilities;
import javax.swing.event.DocumentEvent;
import javax.swing.event.DocumentListener;

/**
 * The settings form: one field per setting (a choice box for a choice), grouped, each with its
 * unit and a tooltip. Every edit re-checks the whole form: broken rules are marked red, stability
 * warnings orange, and the hint line suggests values.
 */
public final class SettingsForm extends JPanel {
    static final Color INVALID = new Color(0xff, 0xc8, 0xc8);
    static final Color UNSTABLE = new Color(0xff, 0xe0, 0xa0);

    private final Map<String, JTextField> fields = new LinkedHashMap<>();
    private final Map<String, JComboBox<String>> choices = new LinkedHashMap<>();
    private final Map<String, String> tips = new LinkedHashMap<>();
    private final JLabel hint = new JLabel(" ");
    private FoamSettings checked;
    private boolean valid;
    /** What "auto" chose for the settings in the form, one line each. */
    private List<String> autoChoices = List.of();
    /** The settings, as text, of the last run that ended without a failure. */
    private String ranStable;
    private Runnable onChange = () -> { };
    /** True while show() fills the fields, which checks once at its end. */
    private boolean showing;

    public SettingsForm(FoamSettings initial) {
        setLayout(new BoxLayout(this, BoxLayout.Y_AXIS));
        // One width for every label and every field, so the columns of all groups line up.
        int labelWidth = 0;
        for (Setting s : SettingsTable.SETTINGS) {
            labelWidth = Math.max(labelWidth, new JLabel(s.label() + s.unitText()).getPreferredSize().width);
        }
        int fieldWidth = new JTextField(12).getPreferredSize().width;
        for (String group : SettingsTable.GROUPS) {
            JPanel box = new JPanel(new GridBagLayout());
            box.setBorder(BorderFactory.createTitledBorder(group));
            GridBagConstraints c = new GridBagConstraints();
            c.insets = new Insets(1, 4, 1, 4);
            c.gridy = 0;
            for (Setting s : SettingsTable.SETTINGS) {
                if (!s.group().equals(group)) {
                    continue;
                }
                String tip = "<html><b>" + s.key() + "</b>" + s.unitText() + ": " + s.help()
                        + "<br>allowed: " + s.allowed() + "</html>";
                tips.put(s.key(), tip);
                JLabel label = new JLabel(s.label() + s.unitText());
                label.setPreferredSize(new java.awt.Dimension(labelWidth, label.getPreferredSize().height));
                label.setToolTipText(tip);
                JComponent field;
                if (s.rule() == Rule.CHOICE) {
                    JComboBox<String> words = new JComboBox<>(s.choices().toArray(new String[0]));
                    choices.put(s.key(), words);
                    field = words;
                } else {
                    JTextField text = new JTextField(12);
                    fields.put(s.key(), text);
                    field = text;
                }
                field.setPreferredSize(new java.awt.Dimension(fieldWidth, field.getPreferredSize().height));
                field.setName(s.key());
                field.setToolTipText(tip);
                label.setLabelFor(field);
                c.gridx = 0;
                c.weightx = 0;
                c.anchor = GridBagConstraints.WEST;
                c.fill = GridBagConstraints.NONE;
                box.add(label, c);
                c.gridx = 1;
                c.weightx = 1;
                c.fill = GridBagConstraints.NONE;
                box.add(field, c);
                c.gridy++;
            }
            box.setAlignmentX(LEFT_ALIGNMENT);
            add(box);
        }
        hint.setForeground(new Color(0x80, 0x40, 0x00));
        hint.setBorder(BorderFactory.createEmptyBorder(4, 6, 4, 6));
        show(initial);
        for (JComboBox<String> c : choices.values()) {
            c.addActionListener(e -> changed());
        }
        for (JTextField f : fields.values()) {
            f.getDocument().addDocumentListener(new DocumentListener() {
                @Override
                public void insertUpdate(DocumentEvent e) {
                    changed();
                }

                @Override
                public void removeUpdate(DocumentEvent e) {
                    changed();
                }

                @Override
                public void changedUpdate(DocumentEvent e) {
                    changed();
                }
            });
        }
    }

    /** Called after every check (an edit or a new set of settings). */
    public void onChange(Runnable action) {
        onChange = action;
    }

    /** Fills the form from the settings. */
    public void show(FoamSettings s) {
        showing = true;
        for (Map.Entry<String, JTextField> e : fields.entrySet()) {
            e.getValue().setText(s.text(e.getKey()));
        }
        for (Map.Entry<String, JComboBox<String>> e : choices.entrySet()) {
            e.getValue().setSelectedItem(s.text(e.getKey()));
        }
        showing = false;
        check();
    }

    /** The text field of one setting (for tests and focus); null for a choice. */
    public JTextField field(String key) {
        return fields.get(key);
    }

    /** The choice box of one setting (for tests and focus); null for a text field. */
    public JComboBox<String> choice(String key) {
        return choices.get(key);
    }

    /** True when the library will accept the settings in the form. */
    public boolean valid() {
        return valid;
    }

    /** The settings in the form, or null when a field is invalid. */
    public FoamSettings settings() {
        return valid ? checked.copy() : null;
    }

    private void changed() {
        if (!showing) {
            check();
        }
    }

    /** Re-checks every field and marks the broken ones. */
    public void check() {
        FoamSettings s = new FoamSettings();
        Map<String, String> bad = new LinkedHashMap<>();
        for (Map.Entry<String, JComboBox<String>> e : choices.entrySet()) {
            s.set(e.getKey(), String.valueOf(e.getValue().getSelectedItem()), null);
        }
        for (Map.Entry<String, JTextField> e : fields.entrySet()) {
            try {
                s.set(e.getKey(), e.getValue().getText(), null);
            } catch (SettingsException ex) {
                bad.put(e.getKey(), ex.getMessage());
            }
        }
        if (bad.isEmpty()) {
            for (Problem p : Validation.problems(s)) {
                bad.put(p.key(), p.message());
            }
        }
        List<String> chose = List.of();
        boolean pending = bad.isEmpty() && AutoGrid.solves(s) && !asked.contains(SettingsFile.text(s));
        if (pending) {
            chooseAside(s);
        } else if (bad.isEmpty()) {
            try {
                chose = AutoGrid.resolve(s); // a field may say "auto"; the run gets the chosen value
            } catch (SettingsException ex) {
                bad.put(ex.key(), ex.getMessage());
            }
        }
        Map<String, String> unstable = new LinkedHashMap<>();
        String text;
        if (pending) {
            text = "numSpace = auto: refining the grid for accuracy " + s.accuracy
                    + " (solving the column on coarser grids) ...";
        } else if (bad.isEmpty()) {
            StabilityAdvice advice = new StabilityAdvice(s);
            List<Problem> warnings = new java.util.ArrayList<>(Validation.warnings(s));
            warnings.addAll(advice.warnings);
            for (Problem p : warnings) {
                unstable.putIfAbsent(p.key(), p.message());
            }
            // The estimate is on the safe side: a step it flags may still run, so the hint says
            // what the estimate says, and that a run of these very settings stayed stable.
            boolean proven = SettingsFile.text(s).equals(ranStable);
            text = !advice.safe() ? "the stability estimate warns: " + advice.warnings.get(0).message()
                    + (proven ? " (the run just made with these settings stayed stable: the estimate errs on the safe side)" : "")
                    : warnings.isEmpty() ? advice.summary() : "warning: " + warnings.get(0).message();
            if (!chose.isEmpty()) {
                text = String.join("; ", chose) + ". " + text;
            }
        } else {
            text = "invalid: " + bad.values().iterator().next();
        }
        Map<String, JComponent> all = new LinkedHashMap<>(fields);
        all.putAll(choices);
        for (Map.Entry<String, JComponent> e : all.entrySet()) {
            String key = e.getKey();
            JComponent f = e.getValue();
            String problem = bad.containsKey(key) ? bad.get(key) : unstable.get(key);
            f.setBackground(bad.containsKey(key) ? INVALID : unstable.containsKey(key) ? UNSTABLE : Color.WHITE);
            f.setToolTipText(problem == null ? tips.get(key)
                    : tips.get(key).replace("</html>", "<br><b>" + escape(problem) + "</b></html>"));
        }
        show(s, text, bad.isEmpty() && !pending, chose);
    }

    private void show(FoamSettings s, String text, boolean ok, List<String> chose) {
        valid = ok;
        checked = s;
        autoChoices = List.copyOf(chose);
        hint.setText("<html><body style='width:300px'>" + escape(text) + "</body></html>");
        hint.putClientProperty("plain", text);
        onChange.run();
    }

    /**
     * Has auto solve its choice for these settings on the form's own thread, then checks the
     * form again, which finds the choice made; the form stays not ready until then.
     */
    private void chooseAside(FoamSettings s) {
        asked.add(SettingsFile.text(s));
        FoamSettings copy = s.copy();
        CHOOSER.execute(() -> {
            try {
                AutoGrid.resolve(copy);
            } catch (RuntimeException e) {
                // kept with the choice: the check on the event thread shows it
            }
            SwingUtilities.invokeLater(this::check);
        });
    }

    /** Settings texts whose choice was asked of the chooser: once each, whatever it found. */
    private final Set<String> asked = new HashSet<>();

    /** One thread for every form's auto choices: they solve columns, so one at a time. */
    private static final ExecutorService CHOOSER = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "auto choice");
        t.setDaemon(true);
        return t;
    });

    /** What "auto" chose for the settings in the form ("numSpace = auto: 120 intervals ..."), one line each. */
    public List<String> choices() {
        return autoChoices;
    }

    /** Tells the form that a run of these settings ended without a failure, for the hint. */
    public void ranStable(FoamSettings s) {
        ranStable = s == null ? null : SettingsFile.text(s);
        check();
    }

    /** The hint line; the window keeps it in view below the scrolled fields. */
    public JLabel hint() {
        return hint;
    }

    /** The hint as plain text. */
    public String hintText() {
        return (String) hint.getClientProperty("plain");
    }

    /** Keys whose fields are marked, red or orange. */
    public List<String> marked() {
        Map<String, JComponent> all = new LinkedHashMap<>(fields);
        all.putAll(choices);
        return all.entrySet().stream().filter(e -> !Color.WHITE.equals(e.getValue().getBackground()))
                .map(Map.Entry::getKey).toList();
    }

    private static String escape(String s) {
        return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    }
}
