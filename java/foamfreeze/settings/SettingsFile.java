package foamfreeze.settings;

import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Settings files: the {@code key = value} lines {@link KeyValueFile} reads, one a setting, and
 * the file that writes every setting with its unit and meaning as comments.
 */
public final class SettingsFile {
    private SettingsFile() {
    }

    /**
     * Reads a settings file into {@code settings}; keys not in the file keep their present values.
     * A UTF-8 byte-order mark is skipped; a file larger than {@link KeyValueFile#MAX_BYTES} (also
     * one without end, such as /dev/zero) is refused without being read whole.
     */
    public static void load(FoamSettings settings, Path file) throws IOException {
        try {
            KeyValueFile.read(file, settings::set);
        } catch (SettingsException lines) {
            // Every problem of the file at once: the lines that could not be read, and what the
            // lines that could break.
            java.util.List<SettingsException> all = new java.util.ArrayList<>(java.util.List.of(lines));
            try {
                Validation.validate(settings);
            } catch (SettingsException rules) {
                all.add(rules);
            }
            throw SettingsException.all(all);
        }
    }

    /** Writes every setting, grouped, with its unit and meaning as comments. */
    public static void save(FoamSettings settings, Path file) throws IOException {
        save(settings, file, List.of());
    }

    /** The same, after the given lines as comments at the top (line breaks in them become blanks). */
    public static void save(FoamSettings settings, Path file, List<String> comments) throws IOException {
        try (BufferedWriter w = Files.newBufferedWriter(file, StandardCharsets.UTF_8)) {
            for (String c : comments) {
                w.write("# " + c.replaceAll("[\\r\\n]+", " ") + "\n");
            }
            w.write(text(settings));
        }
    }

    /**
     * Every setting at its default, as examples/default.properties holds it (written by
     * {@code java -jar foamfreeze.jar defaults}).
     */
    public static String defaultsText() {
        return "# The built-in defaults of every setting, from the engine's table; written by\n"
                + "# java -jar foamfreeze.jar defaults > examples/default.properties\n" + text(new FoamSettings());
    }

    /** The text {@link #save} writes after the comments: every setting, exact, so equal text means equal settings. */
    public static String text(FoamSettings settings) {
        StringBuilder w = new StringBuilder();
        w.append("# foamfreeze settings (java -jar foamfreeze.jar run --settings FILE)\n");
        for (String group : SettingsTable.GROUPS) {
            w.append("\n# ").append(group).append('\n');
            for (Setting s : SettingsTable.SETTINGS) {
                if (s.group().equals(group)) {
                    w.append("# ").append(s.label()).append(s.unitText()).append(": ").append(s.help()).append('\n');
                    w.append(s.key()).append(" = ").append(settings.text(s.key())).append('\n');
                }
            }
        }
        return w.toString();
    }
}
