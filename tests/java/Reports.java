import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Reading back what a run wrote to its report. */
public final class Reports {
    private static final Pattern TITLE = Pattern.compile(
            "#time passed: (\\S+) s iterations: (-?\\d+) total liquid: (\\S+) ");

    private Reports() {
    }

    public static String read(Path report) throws IOException {
        return Files.readString(report);
    }

    /** The "iterations" count of every snapshot title, in order. */
    public static List<Integer> snapshotIterations(Path report) throws IOException {
        List<Integer> counts = new ArrayList<>();
        Matcher m = TITLE.matcher(read(report));
        while (m.find()) {
            counts.add(Integer.parseInt(m.group(2)));
        }
        return counts;
    }

    /** The "total liquid" of every snapshot title, in order. */
    public static List<Double> totalLiquid(Path report) throws IOException {
        List<Double> values = new ArrayList<>();
        Matcher m = TITLE.matcher(read(report));
        while (m.find()) {
            values.add(Double.parseDouble(m.group(3)));
        }
        return values;
    }

    /** The data rows of the last snapshot, each split into its seven numbers. */
    public static List<double[]> lastRows(Path report) throws IOException {
        String text = read(report);
        String last = text.substring(text.lastIndexOf("#time passed"));
        List<double[]> rows = new ArrayList<>();
        for (String line : last.split("\n")) {
            if (line.isBlank() || line.startsWith("#")) {
                continue;
            }
            String[] fields = line.trim().split("\\s+");
            double[] row = new double[fields.length];
            for (int i = 0; i < fields.length; i++) {
                row[i] = Double.parseDouble(fields[i]);
            }
            rows.add(row);
        }
        return rows;
    }
}
