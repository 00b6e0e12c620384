package foamfreeze.results;

import java.io.BufferedReader;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A table of numbers as the run writes it: {@code #} comment lines, one header row, then rows of
 * numbers separated by commas ("nan" for a value that does not exist).
 */
public final class CsvTable {
    public final List<String> comments;
    public final List<String> names;
    private final double[][] columns;
    private final int rows;

    private CsvTable(List<String> comments, List<String> names, double[][] columns, int rows) {
        this.comments = comments;
        this.names = names;
        this.columns = columns;
        this.rows = rows;
    }

    public int rows() {
        return rows;
    }

    /** The column of that name. */
    public double[] column(String name) {
        int k = names.indexOf(name);
        if (k < 0) {
            throw new IllegalArgumentException("no column \"" + name + "\"");
        }
        return columns[k];
    }

    /** A number as C's printf writes it: also "nan", "inf" and "-inf". */
    static double number(String text) {
        switch (text.toLowerCase(java.util.Locale.ROOT)) {
            case "nan", "-nan", "+nan":
                return Double.NaN;
            case "inf", "+inf", "infinity":
                return Double.POSITIVE_INFINITY;
            case "-inf", "-infinity":
                return Double.NEGATIVE_INFINITY;
            default:
                return Double.parseDouble(text);
        }
    }

    /**
     * Reads a table; a line that is not a row of as many numbers as the header has names is an
     * {@link IOException} naming the file and the line.
     */
    public static CsvTable read(Path file) throws IOException {
        List<String> comments = new ArrayList<>();
        List<String> names = null;
        double[][] columns = null;
        int rows = 0;
        int line = 0;
        try (BufferedReader in = Files.newBufferedReader(file, StandardCharsets.UTF_8)) {
            for (String text = in.readLine(); text != null; text = in.readLine()) {
                line++;
                if (text.isBlank()) {
                    continue;
                }
                if (text.startsWith("#")) {
                    comments.add(text.substring(1).trim());
                    continue;
                }
                String[] cells = text.split(",", -1);
                if (names == null) {
                    names = List.of(Arrays.stream(cells).map(String::trim).toArray(String[]::new));
                    columns = new double[names.size()][64];
                    continue;
                }
                if (cells.length != names.size()) {
                    throw new IOException(file + ":" + line + ": " + cells.length + " values, the header names " + names.size());
                }
                if (rows == columns[0].length) {
                    for (int k = 0; k < columns.length; k++) {
                        columns[k] = Arrays.copyOf(columns[k], 2 * rows);
                    }
                }
                for (int k = 0; k < cells.length; k++) {
                    try {
                        columns[k][rows] = number(cells[k].trim());
                    } catch (NumberFormatException e) {
                        throw new IOException(file + ":" + line + ": \"" + cells[k] + "\" in column " + names.get(k)
                                + " is not a number");
                    }
                }
                rows++;
            }
        }
        if (names == null) {
            throw new IOException(file + ": no header row");
        }
        for (int k = 0; k < columns.length; k++) {
            columns[k] = Arrays.copyOf(columns[k], rows);
        }
        return new CsvTable(List.copyOf(comments), names, columns, rows);
    }
}
