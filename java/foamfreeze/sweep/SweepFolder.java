package foamfreeze.sweep;

import foamfreeze.results.AtomicFile;
import foamfreeze.settings.SettingsException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Set;

/**
 * A sweep's folder while one sweep works on it: the folder's lock, held until {@link #close},
 * so a second sweep into it is refused with the holder's name; and the folder's record
 * ({@code sweep.properties}), which names the sweep file whose results it holds, so a sweep of
 * another file does not overwrite them unless told to.
 */
public final class SweepFolder implements AutoCloseable {
    public static final String LOCK = ".sweep.lock";
    public static final String RECORD = "sweep.properties";
    private static final String FILE_KEY = "file = ";

    private final Path dir;
    private final HeldLock lock;

    private SweepFolder(Path dir, HeldLock lock) {
        this.dir = dir;
        this.lock = lock;
    }

    public Path dir() {
        return dir;
    }

    /**
     * Creates the folder if need be, takes its lock and makes it the folder of this sweep file.
     *
     * @param replace true to take over a folder that holds another sweep's results
     * @throws SettingsException when the folder cannot be made, another sweep holds it, or it
     *     holds another sweep's results and {@code replace} is false
     */
    public static SweepFolder open(Path dir, Path sweepFile, boolean replace, String holder) throws IOException {
        return open(dir, sweepFile, replace, holder, null);
    }

    /**
     * As {@link #open(Path, Path, boolean, String)}; a folder without a record (written by the
     * Python package's sweep) is this sweep's when every finished point in it has one of
     * {@code hashes}, the settings hashes of this sweep's points (null: any point makes it another's).
     */
    public static SweepFolder open(Path dir, Path sweepFile, boolean replace, String holder, Set<String> hashes)
            throws IOException {
        create(dir);
        HeldLock lock = HeldLock.tryTake(dir.resolve(LOCK), holder);
        if (lock == null) {
            throw new SettingsException("--out", null, "another sweep is working in " + dir + ": "
                    + HeldLock.holder(dir.resolve(LOCK)) + "; wait for it to end, or choose another --out");
        }
        try {
            String earlier = owner(dir);
            Path file = sweepFile.toAbsolutePath().normalize();
            boolean foreign = earlier != null ? !earlier.equals(file.toString()) : hasOtherPoints(dir, hashes);
            if (foreign && !replace) {
                throw new SettingsException("--out", null, dir + " holds the results of "
                        + (earlier != null ? "the sweep " + earlier : "another sweep") + "; choose another --out, "
                        + "or add --replace to run this sweep there (its points replace the earlier ones)");
            }
            if (earlier == null || foreign) {
                writeRecord(dir, file);
            }
            return new SweepFolder(dir, lock);
        } catch (IOException | RuntimeException e) {
            lock.close();
            throw e;
        }
    }

    /**
     * For one point run by itself (a Slurm task): the folder made and its record written if it
     * has none; a folder of another sweep file is refused. Takes no lock: the point's own lock
     * keeps other processes off it.
     */
    public static void forPoint(Path dir, Path sweepFile) throws IOException {
        create(dir);
        Path file = sweepFile.toAbsolutePath().normalize();
        String earlier = owner(dir);
        if (earlier == null) {
            writeRecord(dir, file);
        } else if (!earlier.equals(file.toString())) {
            throw new SettingsException("--out", null, dir + " holds the results of the sweep " + earlier
                    + "; run the point into that sweep's own folder");
        }
    }

    private static void writeRecord(Path dir, Path file) throws IOException {
        AtomicFile.writeString(dir.resolve(RECORD), "# foamfreeze sweep folder: the results of\n" + FILE_KEY + file + "\n");
    }

    /** The sweep file a folder's record names, or null when it has none. */
    public static String owner(Path dir) throws IOException {
        try {
            for (String line : Files.readAllLines(dir.resolve(RECORD), StandardCharsets.UTF_8)) {
                if (line.startsWith(FILE_KEY)) {
                    return line.substring(FILE_KEY.length()).trim();
                }
            }
            return null;
        } catch (NoSuchFileException e) {
            return null;
        }
    }

    /** Creates the folder, or says in one line why it cannot be made. */
    public static void create(Path dir) {
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            throw new SettingsException("--out", null, "cannot create the folder " + dir + ": " + why(dir, e));
        }
    }

    private static String why(Path dir, IOException e) {
        for (Path p = dir; p != null; p = p.getParent()) {
            if (Files.isSymbolicLink(p) && !Files.exists(p)) {
                return p + " is a symbolic link to " + target(p) + ", which does not exist";
            }
            if (Files.exists(p) && !Files.isDirectory(p)) {
                return p + (Files.isRegularFile(p) ? " is a file, not a folder" : " is not a folder");
            }
        }
        if (e instanceof FileSystemException f && f.getReason() != null) {
            return f.getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    private static String target(Path link) {
        try {
            return Files.readSymbolicLink(link).toString();
        } catch (IOException e) {
            return "a path that cannot be read";
        }
    }

    /** True when the folder holds point folders with results, other than of {@code hashes}. */
    private static boolean hasOtherPoints(Path dir, Set<String> hashes) throws IOException {
        try (DirectoryStream<Path> list = Files.newDirectoryStream(dir, PointFolder.PREFIX + "*")) {
            for (Path p : list) {
                Path result = p.resolve(PointFolder.RESULT);
                if (Files.isDirectory(p, LinkOption.NOFOLLOW_LINKS) && Files.exists(result)) {
                    PointResult r = hashes == null ? null : ResultFile.read(result);
                    if (r == null || !hashes.contains(r.hash())) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    @Override
    public void close() {
        lock.close();
    }
}
