package foamfreeze.settings;

import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Settings files: one {@code key = value} (or {@code key: value}) a line, {@code #} and {@code !}
 * comments, each key at most once. Errors name FILE:LINE and the key.
 */
public final class SettingsFile {
    private SettingsFile() {
    }

    /** Reads a settings file into {@code settings}; keys not in the file keep their present values. */
    public static void load(FoamSettings settings, Path file) throws IOException {
        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        Map<String, Integer> seen = new LinkedHashMap<>();
        for (int k = 0; k < lines.size(); k++) {
            String where = file + ":" + (k + 1);
            String line = lines.get(k).trim();
            if (line.isEmpty() || line.startsWith("#") || line.startsWith("!")) {
                continue;
            }
            int eq = separator(line);
            if (eq < 0) {
                throw new SettingsException(where, null, "expected \"key = value\", found \"" + line + "\"");
            }
            String key = line.substring(0, eq).trim();
            String value = line.substring(eq + 1).trim();
            if (seen.containsKey(key)) {
                throw new SettingsException(where, key, "\"" + key + "\" is set twice (first on line " + seen.get(key) + ")");
            }
            seen.put(key, k + 1);
            settings.set(key, value, where);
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

    private static int separator(String line) {
        int eq = line.indexOf('=');
        int colon = line.indexOf(':');
        if (eq < 0) {
            return colon;
        }
        return colon < 0 ? eq : Math.min(eq, colon);
    }
}
