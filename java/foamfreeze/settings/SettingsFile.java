package foamfreeze.settings;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CoderResult;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Settings files: one {@code key = value} (or {@code key: value}) a line, {@code #} and {@code !}
 * comments, each key at most once. Errors name FILE:LINE and the key.
 */
public final class SettingsFile {
    private SettingsFile() {
    }

    /** Largest settings file read; one with every key and its comments is some 3 KB. */
    public static final int MAX_BYTES = 1 << 20;
    /** Longest line read, in characters. */
    public static final int MAX_LINE = 4096;

    /**
     * Reads a settings file into {@code settings}; keys not in the file keep their present values.
     * A UTF-8 byte-order mark is skipped; a file larger than {@link #MAX_BYTES} (also one without
     * end, such as /dev/zero) is refused without being read whole.
     */
    public static void load(FoamSettings settings, Path file) throws IOException {
        List<String> lines = lines(file);
        Map<String, Integer> seen = new LinkedHashMap<>();
        for (int k = 0; k < lines.size(); k++) {
            String where = file + ":" + (k + 1);
            String line = lines.get(k).trim();
            if (line.isEmpty() || line.startsWith("#") || line.startsWith("!")) {
                continue;
            }
            int eq = separator(line);
            if (eq < 0) {
                throw new SettingsException(where, null, "expected \"key = value\", found \"" + Echo.of(line) + "\"");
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

    /** The lines of a settings file as UTF-8 text; what is wrong names the line. */
    private static List<String> lines(Path file) throws IOException {
        byte[] bytes;
        try (InputStream in = Files.newInputStream(file)) {
            bytes = in.readNBytes(MAX_BYTES + 1);
        }
        if (bytes.length > MAX_BYTES) {
            throw new SettingsException(file.toString(), null, "the settings file is larger than "
                    + (MAX_BYTES >> 20) + " MiB; settings files hold one short line per setting");
        }
        int start = bytes.length >= 3 && (bytes[0] & 0xff) == 0xef && (bytes[1] & 0xff) == 0xbb
                && (bytes[2] & 0xff) == 0xbf ? 3 : 0;
        List<String> lines = new ArrayList<>();
        CharsetDecoder utf8 = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT);
        while (start <= bytes.length) {
            int end = start;
            while (end < bytes.length && bytes[end] != '\n') {
                end++;
            }
            if (end == bytes.length && start == end && !lines.isEmpty()) {
                break; // the newline that ends the last line
            }
            String where = file + ":" + (lines.size() + 1);
            ByteBuffer in = ByteBuffer.wrap(bytes, start, end - start);
            CharBuffer out = CharBuffer.allocate(end - start);
            utf8.reset();
            CoderResult r = utf8.decode(in, out, true);
            if (r.isError()) {
                int bad = in.position();
                throw new SettingsException(where, null, String.format(Locale.ROOT,
                        "the line is not UTF-8 text (byte 0x%02x at byte %d of the line); save the file as UTF-8",
                        bytes[bad] & 0xff, bad - start + 1));
            }
            utf8.flush(out);
            lines.add(out.flip().toString());
            if (lines.get(lines.size() - 1).length() > MAX_LINE) {
                throw new SettingsException(where, null, "the line is longer than " + MAX_LINE
                        + " characters; settings files hold one short line per setting");
            }
            start = end + 1;
        }
        return lines;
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
