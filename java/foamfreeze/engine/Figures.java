package foamfreeze.engine;

import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The engine's table of a run's figures (its keys, units and help, in the order a run hands the
 * values over), read from the library once: a figure the engine adds reaches every caller of
 * {@link NativeRun.Result#figure} and the run record without a line here.
 */
public final class Figures {
    /** One figure: its key, unit ("" for none), type (REAL, INT, LONG) and help. */
    public record Row(String key, String unit, String type, String help) {
    }

    private static final List<Row> ROWS = read();

    private Figures() {
    }

    private static List<Row> read() {
        List<Row> rows = new ArrayList<>();
        for (String line : NativeApi.figures()) {
            String[] c = line.split("\t", -1);
            rows.add(new Row(c[0], c[1], c[2], c[3]));
        }
        return Collections.unmodifiableList(rows);
    }

    /** The rows in the table's order. */
    public static List<Row> rows() {
        return ROWS;
    }

    /** The keys in the table's order. */
    public static List<String> keys() {
        return ROWS.stream().map(Row::key).toList();
    }

    /** The values a run handed over, one per row, by key in the table's order. */
    static Map<String, Double> map(double[] values) {
        if (values.length != ROWS.size()) {
            throw new IllegalStateException("the run gave " + values.length + " figures for a table of " + ROWS.size());
        }
        Map<String, Double> out = new LinkedHashMap<>();
        for (int k = 0; k < values.length; k++) {
            out.put(ROWS.get(k).key(), values[k]);
        }
        return out;
    }
}
