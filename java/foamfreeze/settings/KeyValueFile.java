package foamfreeze.settings;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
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
 * The lines of a settings file, as settings and sweep files write them: one {@code key = value}
 * (or {@code key: value}) a line, {@code #} and {@code !} comments, each key at most once, UTF-8
 * text with an optional byte-order mark. Errors name FILE:LINE and the key.
 */
public final class KeyValueFile {
    /** Largest file read; a settings file with every key and its comments is some 3 KB. */
    public static final int MAX_BYTES = 1 << 20;
    /** Longest line read, in characters. */
    public static final int MAX_LINE = 4096;

    private KeyValueFile() {
    }

    /** What to do with each {@code key = value} line, in the file's order. */
    @FunctionalInterface
    public interface Entry {
        /** {@code where} is FILE:LINE, for messages. */
        void line(String key, String value, String where);
    }

    /**
     * Reads the file and hands each {@code key = value} line to {@code entry}. A file larger than
     * {@link #MAX_BYTES} (also one without end, such as /dev/zero) is refused without being read
     * whole; the text is checked before the first line is handed on.
     */
    public static void read(Path file, Entry entry) throws IOException {
        List<String> lines = lines(file);
        Map<String, Integer> seen = new LinkedHashMap<>();
        List<SettingsException> problems = new ArrayList<>();
        for (int k = 0; k < lines.size(); k++) {
            String where = file + ":" + (k + 1);
            String line = lines.get(k).trim();
            if (line.isEmpty() || line.startsWith("#") || line.startsWith("!")) {
                continue;
            }
            int eq = separator(line);
            if (eq < 0) {
                problems.add(new SettingsException(where, null, "expected \"key = value\", found \"" + Echo.of(line) + "\""));
                continue;
            }
            String key = line.substring(0, eq).trim();
            String value = line.substring(eq + 1).trim();
            if (seen.containsKey(key)) {
                problems.add(new SettingsException(where, key, "\"" + key + "\" is set twice (first on line " + seen.get(key) + ")"));
                continue;
            }
            seen.put(key, k + 1);
            try {
                entry.line(key, value, where);
            } catch (SettingsException e) {
                problems.add(e); // every bad line is reported, each with its own
            }
        }
        if (!problems.isEmpty()) {
            throw SettingsException.all(problems);
        }
    }

    /** The lines of the file as UTF-8 text; what is wrong names the line. */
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

    private static int separator(String line) {
        int eq = line.indexOf('=');
        int colon = line.indexOf(':');
        if (eq < 0) {
            return colon;
        }
        return colon < 0 ? eq : Math.min(eq, colon);
    }
}
