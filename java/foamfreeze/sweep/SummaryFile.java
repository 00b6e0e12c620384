package foamfreeze.sweep;

import foamfreeze.results.AtomicFile;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * {@code DIR/summary.csv} while a sweep runs: a row is appended (and on disk) as each point
 * finishes, from whichever thread ran it; at the end the whole table is written again in index
 * order, under a temporary name first.
 */
public final class SummaryFile {
    public static final String NAME = "summary.csv";

    private final Path file;
    private final List<String> keys;

    public SummaryFile(Path dir, List<String> keys) {
        this.file = dir.resolve(NAME);
        this.keys = List.copyOf(keys);
    }

    public Path path() {
        return file;
    }

    /** Starts the table with its header and the rows already known (points a resumed sweep skips). */
    public synchronized void start(List<PointResult> known) throws IOException {
        write(known);
    }

    public synchronized void append(PointResult r) throws IOException {
        Files.writeString(file, SummaryCsv.row(keys, r), StandardCharsets.UTF_8, StandardOpenOption.APPEND,
                StandardOpenOption.CREATE);
    }

    /** The complete table, sorted by index. */
    public synchronized void finish(List<PointResult> all) throws IOException {
        write(all);
    }

    private void write(List<PointResult> results) throws IOException {
        List<PointResult> sorted = new ArrayList<>(results);
        sorted.sort(Comparator.comparingInt(PointResult::index));
        StringBuilder b = new StringBuilder(SummaryCsv.header(keys));
        for (PointResult r : sorted) {
            b.append(SummaryCsv.row(keys, r));
        }
        AtomicFile.writeString(file, b);
    }
}
