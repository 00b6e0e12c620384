package foamfreeze.sweep;

import java.util.ArrayList;
import java.util.List;

/** A strict RFC 4180 reader for the tests: quoted and plain fields, rows ending in a line feed. */
public final class CsvRows {
    private CsvRows() {
    }

    public static List<List<String>> parse(String text) {
        List<List<String>> rows = new ArrayList<>();
        List<String> row = new ArrayList<>();
        StringBuilder f = new StringBuilder();
        int k = 0;
        while (k < text.length()) {
            char c = text.charAt(k);
            if (c == '"' && f.length() == 0) {
                int end = k + 1;
                while (true) {
                    int q = text.indexOf('"', end);
                    if (q < 0) {
                        throw new IllegalArgumentException("unterminated quote at " + k);
                    }
                    if (q + 1 < text.length() && text.charAt(q + 1) == '"') {
                        f.append(text, end, q + 1);
                        end = q + 2;
                    } else {
                        f.append(text, end, q);
                        k = q + 1;
                        break;
                    }
                }
                if (k < text.length() && text.charAt(k) != ',' && text.charAt(k) != '\n') {
                    throw new IllegalArgumentException("text after a closing quote at " + k);
                }
                continue;
            }
            if (c == '"') {
                throw new IllegalArgumentException("a quote inside a plain field at " + k);
            }
            if (c == ',' || c == '\n') {
                row.add(f.toString());
                f.setLength(0);
                if (c == '\n') {
                    rows.add(row);
                    row = new ArrayList<>();
                }
            } else {
                f.append(c);
            }
            k++;
        }
        if (!row.isEmpty() || f.length() > 0) {
            throw new IllegalArgumentException("the last row does not end in a line feed");
        }
        return rows;
    }
}
