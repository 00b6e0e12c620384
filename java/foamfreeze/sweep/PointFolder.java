package foamfreeze.sweep;

import foamfreeze.results.AtomicFile;
import foamfreeze.results.RunFiles;
import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The folder of one point, {@code DIR/point-0007/}: its settings, its report (and beside it
 * whatever a run writes, named after it), and its result, written last, so a folder with a
 * result holds a finished point. The point's lock sits in it while a process runs the point.
 */
public record PointFolder(Path dir) {
    public static final String SETTINGS = "settings.properties";
    public static final String REPORT = "report.txt";
    public static final String RESULT = "result.properties";
    public static final String LOCK = ".point.lock";
    /** Folder names of points: "point-" and the index, four digits or more. */
    public static final String PREFIX = "point-";

    /** The folder of point {@code index} of a sweep of {@code size} points under {@code out}. */
    public static PointFolder of(Path out, int index, int size) {
        return new PointFolder(out.resolve(name(index, size)));
    }

    /** "point-0007" for point 7 of a sweep of fewer than 10 001 points. */
    public static String name(int index, int size) {
        int width = Math.max(4, String.valueOf(Math.max(size - 1, 0)).length());
        return String.format("%s%0" + width + "d", PREFIX, index);
    }

    public Path settings() {
        return dir.resolve(SETTINGS);
    }

    public Path report() {
        return dir.resolve(REPORT);
    }

    public Path result() {
        return dir.resolve(RESULT);
    }

    public Path lock() {
        return dir.resolve(LOCK);
    }

    /** Every file a point writes into its folder, and nothing else. */
    public List<Path> files() {
        RunFiles run = RunFiles.of(report(), null);
        return List.of(settings(), run.report(), run.profiles(), run.fronts(), run.record(), run.plot(), result());
    }

    /**
     * Creates the folder, or makes sure the one there is a folder of its own: a sweep never
     * writes or deletes through a symbolic link. True when the folder is new (so empty).
     */
    public boolean create() throws IOException {
        try {
            Files.createDirectory(dir);
            return true;
        } catch (FileAlreadyExistsException e) {
            if (Files.isSymbolicLink(dir)) {
                throw new IOException(dir + " is a symbolic link (to " + Files.readSymbolicLink(dir)
                        + "); a sweep writes only into folders of its own: remove the link");
            }
            if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
                throw new IOException(dir + " is not a folder; remove it or choose another --out");
            }
            return false;
        }
    }

    /**
     * Removes what an earlier run of this point left: the point's own files by name (a link
     * among them is removed, never what it points to) and the temporary files of processes that
     * died writing them. The caller holds the point's lock.
     */
    public List<Path> clear() throws IOException {
        List<Path> removed = new ArrayList<>();
        for (Path f : files()) {
            AtomicFile.removeStale(f);
            if (Files.isDirectory(f, LinkOption.NOFOLLOW_LINKS)) {
                throw new IOException(f + " is a folder where the point writes a file; remove it");
            }
            if (Files.deleteIfExists(f)) {
                removed.add(f);
            }
        }
        return removed;
    }
}
