package foamfreeze.sweep;

import foamfreeze.results.AtomicFile;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A point's result file: {@code key = value} lines, written under a temporary name and renamed,
 * so a reader finds either the whole result or none. The collect step builds the summary from
 * these files alone, wherever the points ran.
 */
public final class ResultFile {
    private static final String VARIED = "varied.";

    private ResultFile() {
    }

    public static void write(Path file, PointResult r) throws IOException {
        StringBuilder b = new StringBuilder("# foamfreeze sweep point\n");
        line(b, "index", String.valueOf(r.index()));
        for (Map.Entry<String, String> e : r.varied().entrySet()) {
            line(b, VARIED + e.getKey(), e.getValue());
        }
        line(b, "hash", r.hash());
        line(b, "status", r.status().text());
        line(b, "message", r.message().replaceAll("[\\r\\n]+", " "));
        line(b, "iterations", String.valueOf(r.iterations()));
        line(b, "timeToFreeze", Double.toString(r.timeToFreeze()));
        line(b, "frontTop", Double.toString(r.frontTop()));
        line(b, "frontBottom", Double.toString(r.frontBottom()));
        line(b, "liquidStart", Double.toString(r.liquidStart()));
        line(b, "liquidEnd", Double.toString(r.liquidEnd()));
        line(b, "wallTime", Double.toString(r.wallSeconds()));
        PointResult.Detail d = r.detail();
        line(b, "endReason", d.endReason());
        line(b, "meetingDepth", Double.toString(d.meetingDepth()));
        line(b, "poolDepth", Double.toString(d.poolDepth()));
        line(b, "overWetDepth", Double.toString(d.overWetDepth()));
        line(b, "numSpace", String.valueOf(d.numSpace()));
        line(b, "timeInterv", Double.toString(d.timeInterv()));
        line(b, "errorEstimate", Double.toString(d.errorEstimate()));
        line(b, "convergedTime", Double.toString(d.convergedTime()));
        line(b, "frontsError", Double.toString(d.frontsError()));
        line(b, "auto", d.auto());
        AtomicFile.writeString(file, b);
    }

    /** The result in the file, or null when there is none or it cannot be read as one. */
    public static PointResult read(Path file) throws IOException {
        List<String> lines;
        try {
            lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return null;
        }
        Map<String, String> v = new LinkedHashMap<>();
        Map<String, String> varied = new LinkedHashMap<>();
        for (String line : lines) {
            int eq = line.indexOf(" = ");
            if (line.startsWith("#") || eq < 0) {
                continue;
            }
            String key = line.substring(0, eq);
            String value = line.substring(eq + 3);
            if (key.startsWith(VARIED)) {
                varied.put(key.substring(VARIED.length()), value);
            } else {
                v.put(key, value);
            }
        }
        try {
            PointStatus status = PointStatus.of(v.get("status"));
            if (status == null || v.get("hash") == null) {
                return null;
            }
            return new PointResult(Integer.parseInt(v.get("index")), varied, v.get("hash"), status,
                    v.getOrDefault("message", ""), Integer.parseInt(v.get("iterations")), number(v, "timeToFreeze"),
                    number(v, "frontTop"), number(v, "frontBottom"), number(v, "liquidStart"), number(v, "liquidEnd"),
                    number(v, "wallTime"), new PointResult.Detail(v.getOrDefault("endReason", ""),
                    optional(v, "meetingDepth"), optional(v, "poolDepth"), optional(v, "overWetDepth"),
                    Integer.parseInt(v.getOrDefault("numSpace", "0")), optional(v, "timeInterv"),
                    optional(v, "errorEstimate"), optional(v, "convergedTime"), optional(v, "frontsError"),
                    v.getOrDefault("auto", "")));
        } catch (NumberFormatException | NullPointerException e) {
            return null;
        }
    }

    private static double number(Map<String, String> v, String key) {
        return Double.parseDouble(v.get(key));
    }

    /** A number results of earlier versions may lack: NaN then. */
    private static double optional(Map<String, String> v, String key) {
        return v.containsKey(key) ? Double.parseDouble(v.get(key)) : Double.NaN;
    }

    private static void line(StringBuilder b, String key, String value) {
        b.append(key).append(" = ").append(value).append('\n');
    }
}
