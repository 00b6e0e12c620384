package foamfreeze.results;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.SecureRandom;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Writes a file so that it is either the earlier one or the complete new one: the content goes to
 * a temporary file of its own beside the target (".NAME.PID-RANDOM.part", created exclusively, so
 * two writers never share one), which then replaces the target in one rename and takes over the
 * target's permissions. A failed write leaves no temporary file behind and the target untouched;
 * the temporaries of a killed process are recognised by its process number and removed later.
 */
public final class AtomicFile {
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final Pattern TEMP = Pattern.compile("\\.(.*)\\.(\\d+)-[0-9a-f]{8}\\.part");
    /** Longest target name kept in a temporary name, so that it stays within the system's limit. */
    private static final int NAME_KEPT = 120;

    /** What fills the temporary file. */
    @FunctionalInterface
    public interface Writer {
        void write(Path temporary) throws IOException;
    }

    /** What writes the content to a stream. */
    @FunctionalInterface
    public interface StreamWriter {
        void write(OutputStream out) throws IOException;
    }

    private AtomicFile() {
    }

    /**
     * Writes the target through {@code writer}, which fills the temporary file it is given. A
     * target that exists and is not a regular file (a device such as /dev/null, a pipe) is
     * written into, never renamed over or deleted: the writer fills a temporary file of the
     * system's, whose bytes are then copied into the device (writers such as ImageIO's delete
     * the file they are given first).
     */
    public static void write(Path target, Writer writer) throws IOException {
        if (special(target)) {
            Path temporary = Files.createTempFile("foamfreeze-", ".part");
            try {
                writer.write(temporary);
                try (OutputStream out = Files.newOutputStream(target, java.nio.file.StandardOpenOption.WRITE)) {
                    Files.copy(temporary, out);
                }
            } finally {
                Files.deleteIfExists(temporary);
            }
            return;
        }
        Path temporary = createTemporary(target);
        try {
            writer.write(temporary);
            replace(temporary, target);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }

    /** Writes the text as UTF-8. */
    public static void writeString(Path target, CharSequence text) throws IOException {
        write(target, t -> Files.writeString(t, text, StandardCharsets.UTF_8));
    }

    /** Writes what {@code writer} sends to the stream. */
    public static void writeStream(Path target, StreamWriter writer) throws IOException {
        write(target, t -> {
            try (OutputStream out = Files.newOutputStream(t)) {
                writer.write(out);
            }
        });
    }

    /** Creates a new, empty temporary file for the target, with the permissions a new file gets. */
    public static Path createTemporary(Path target) throws IOException {
        String base = shortened(name(target));
        long pid = ProcessHandle.current().pid();
        for (int attempt = 0; ; attempt++) {
            Path temp = target.resolveSibling(String.format(".%s.%d-%08x.part", base, pid, RANDOM.nextInt()));
            try {
                return Files.createFile(temp);
            } catch (FileAlreadyExistsException e) {
                if (attempt > 100) {
                    throw e;
                }
            }
        }
    }

    /**
     * Moves a complete temporary file over the target, atomically where the file system can; the
     * new file keeps the permissions the target had.
     */
    public static void replace(Path temporary, Path target) throws IOException {
        if (special(target)) {
            throw new IOException(target + ": not a regular file; it is written in place, never replaced");
        }
        try {
            if (Files.isRegularFile(target)) {
                Files.setPosixFilePermissions(temporary, Files.getPosixFilePermissions(target));
            }
        } catch (IOException | UnsupportedOperationException ignored) {
            // the new file keeps the permissions it was created with
        }
        try {
            Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
        }
    }

    /**
     * Deletes the temporary files of the target left by processes that are no longer alive. The
     * caller holds whatever lock keeps live writers of the target away.
     */
    public static void removeStale(Path target) {
        Path dir = target.toAbsolutePath().getParent();
        String base = shortened(name(target));
        try (DirectoryStream<Path> list = Files.newDirectoryStream(dir, "." + globEscape(base) + ".*.part")) {
            for (Path p : list) {
                Matcher m = TEMP.matcher(p.getFileName().toString());
                if (m.matches() && m.group(1).equals(base) && !alive(Long.parseLong(m.group(2)))) {
                    try {
                        Files.deleteIfExists(p);
                    } catch (IOException ignored) {
                        // left for the next run
                    }
                }
            }
        } catch (IOException | RuntimeException ignored) {
            // left for the next run
        }
    }

    /** True for a target that exists and is neither a regular file nor a folder (a device, a pipe, a socket). */
    public static boolean special(Path target) {
        return Files.exists(target) && !Files.isRegularFile(target) && !Files.isDirectory(target);
    }

    private static String name(Path target) {
        Path name = target.getFileName();
        if (name == null) {
            throw new IllegalArgumentException("\"" + target + "\" names no file");
        }
        return name.toString();
    }

    private static boolean alive(long pid) {
        return ProcessHandle.of(pid).map(ProcessHandle::isAlive).orElse(false);
    }

    private static String shortened(String name) {
        if (name.length() <= NAME_KEPT) {
            return name;
        }
        int end = name.offsetByCodePoints(0, name.codePointCount(0, NAME_KEPT));
        return name.substring(0, Math.min(end, NAME_KEPT));
    }

    private static String globEscape(String s) {
        return s.replaceAll("([\\\\*?\\[\\]{}])", "\\\\$1");
    }
}
