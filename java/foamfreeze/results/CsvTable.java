package foamfreeze.results;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A table of numbers as the run writes it: {@code #} comment lines, one header row, then rows of
 * numbers separated by commas ("nan" for a value that does not exist). A last line without its
 * line break is the end of a file cut short (a killed run, a copy that stopped): it is left out
 * and {@link #truncated} says so.
 */
public final class CsvTable {
    public final Path file;
    public final List<String> comments;
    public final List<String> names;
    /** True when the file ended within a row, which was left out. */
    public final boolean truncated;
    private final double[][] columns;
    private final int[] lines;
    private final int rows;

    private CsvTable(Path file, List<String> comments, List<String> names, double[][] columns, int[] lines, int rows,
            boolean truncated) {
        this.file = file;
        this.comments = comments;
        this.names = names;
        this.columns = columns;
        this.lines = lines;
        this.rows = rows;
        this.truncated = truncated;
    }

    public int rows() {
        return rows;
    }

    /** The line of the file that holds a row, from 1. */
    public int line(int row) {
        return lines[row];
    }

    /** The column of that name; a table without it is refused naming the file. */
    public double[] column(String name) {
        int k = names.indexOf(name);
        if (k < 0) {
            throw new IllegalArgumentException(file + ": no column \"" + name + "\" (the header names "
                    + String.join(", ", names) + ")");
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
     * Adds a comment line at the end of the comments below the names' row of a table file that is still being
     * written under its temporary name (a figure known only once the run is over).
     */
    public static void addComment(Path file, String comment) throws IOException {
        List<String> lines = new ArrayList<>(Files.readAllLines(file, StandardCharsets.UTF_8));
        // The names' row, then the comments that explain them.
        int at = lines.isEmpty() || lines.get(0).startsWith("#") ? 0 : 1;
        while (at < lines.size() && lines.get(at).startsWith("#")) {
            at++;
        }
        lines.add(at, comment.replace('\n', ' '));
        Files.write(file, lines, StandardCharsets.UTF_8);
    }

    /**
     * Reads a table; a line that is not a row of as many numbers as the header has names, or text
     * that is not UTF-8, is an {@link IOException} naming the file and the line.
     */
    public static CsvTable read(Path file) throws IOException {
        if (Files.isDirectory(file)) {
            throw new IOException(file + ": is a folder, not a table of a run");
        }
        List<String> comments = new ArrayList<>();
        List<String> names = null;
        double[][] columns = null;
        int[] lines = new int[64];
        int rows = 0;
        int line = 0;
        boolean endsWithBreak = endsWithLineBreak(file);
        boolean truncated = false;
        try (BufferedReader in = new BufferedReader(new InputStreamReader(Files.newInputStream(file),
                StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                        .onUnmappableCharacter(CodingErrorAction.REPORT)))) {
            String next;
            try {
                next = in.readLine();
            } catch (CharacterCodingException e) {
                throw notText(file);
            }
            while (next != null) {
                String text = next;
                line++;
                try {
                    next = in.readLine();
                } catch (CharacterCodingException e) {
                    throw notText(file);
                }
                if (next == null && !endsWithBreak && names != null && !text.startsWith("#")) {
                    truncated = true; // the row the file was cut in
                    break;
                }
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
                if (rows == lines.length) {
                    lines = Arrays.copyOf(lines, 2 * rows);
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
                lines[rows] = line;
                rows++;
            }
        }
        if (names == null) {
            throw new IOException(file + ": no header row");
        }
        for (int k = 0; k < columns.length; k++) {
            columns[k] = Arrays.copyOf(columns[k], rows);
        }
        return new CsvTable(file, List.copyOf(comments), names, columns, Arrays.copyOf(lines, rows), rows, truncated);
    }

    /** The refusal of a file that is not UTF-8, naming its first such line (the reader decodes ahead). */
    private static IOException notText(Path file) {
        int line = 1;
        try (java.io.InputStream in = new java.io.BufferedInputStream(Files.newInputStream(file))) {
            java.io.ByteArrayOutputStream text = new java.io.ByteArrayOutputStream();
            for (int b = in.read(); ; b = in.read()) {
                if (b == '\n' || b < 0) {
                    try {
                        StandardCharsets.UTF_8.newDecoder().decode(java.nio.ByteBuffer.wrap(text.toByteArray()));
                    } catch (CharacterCodingException e) {
                        break;
                    }
                    if (b < 0) {
                        break;
                    }
                    text.reset();
                    line++;
                } else {
                    text.write(b);
                }
            }
        } catch (IOException e) {
            // named without its line
        }
        return new IOException(file + ":" + line + ": not UTF-8 text; a run's tables are plain UTF-8 CSV");
    }

    private static boolean endsWithLineBreak(Path file) throws IOException {
        if (!Files.isRegularFile(file)) {
            return true; // a pipe or a device: read as it comes
        }
        try (java.nio.channels.SeekableByteChannel c = Files.newByteChannel(file)) {
            long size = c.size();
            if (size == 0) {
                return true;
            }
            c.position(size - 1);
            java.nio.ByteBuffer b = java.nio.ByteBuffer.allocate(1);
            c.read(b);
            return b.get(0) == '\n';
        }
    }
}
