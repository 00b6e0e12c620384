package foamfreeze.sweep;

import java.io.IOException;
import java.net.InetAddress;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * A lock that one process holds on a file while it works on what the file stands for (a sweep's
 * folder, or one point), with a line in the file saying who holds it. Other processes see it
 * held until the holder releases it or dies. The file is removed while still held, so a process
 * waiting on it finds it gone and takes a new one.
 */
public final class HeldLock implements AutoCloseable {
    /** The locks this process holds, and what holds them: a lock belongs to the process, not a channel. */
    private static final Map<Path, String> HELD = new ConcurrentHashMap<>();

    private final Path file;
    private FileChannel channel;
    private FileLock lock;

    private HeldLock(Path file, FileChannel channel, FileLock lock) {
        this.file = file;
        this.channel = channel;
        this.lock = lock;
    }

    /** "sweep F (process 123 on host, since 2026-...)": who takes a lock now. */
    public static String me(String what) {
        return what + " (process " + ProcessHandle.current().pid() + " on " + Host.NAME + ", since "
                + Instant.now().truncatedTo(ChronoUnit.SECONDS) + ")";
    }

    /** Takes the lock, or returns null when another holds it. */
    public static HeldLock tryTake(Path file, String holder) throws IOException {
        Path key = file.toAbsolutePath().normalize();
        if (HELD.putIfAbsent(key, holder) != null) {
            return null;
        }
        try {
            for (int attempt = 0; attempt < 100; attempt++) {
                Object before = fileKey(key);
                if (before == null) {
                    try {
                        Files.newByteChannel(key, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE,
                                LinkOption.NOFOLLOW_LINKS).close();
                    } catch (java.nio.file.FileAlreadyExistsException raced) {
                        // another process made it first: lock that one
                    }
                    continue;
                }
                FileChannel ch = FileChannel.open(key, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
                FileLock l;
                try {
                    l = ch.tryLock();
                } catch (IOException | RuntimeException e) {
                    ch.close();
                    throw e;
                }
                if (l == null) {
                    ch.close();
                    HELD.remove(key);
                    return null;
                }
                if (before.equals(fileKey(key))) {
                    ch.truncate(0);
                    ch.write(ByteBuffer.wrap((holder + "\n").getBytes(StandardCharsets.UTF_8)), 0);
                    return new HeldLock(key, ch, l);
                }
                l.release();
                ch.close();
            }
            throw new IOException("cannot take the lock " + key + ": it keeps being replaced");
        } catch (IOException | RuntimeException e) {
            HELD.remove(key);
            throw e;
        }
    }

    /** True when some process holds the lock now (this one included). */
    public static boolean held(Path file) throws IOException {
        Path key = file.toAbsolutePath().normalize();
        if (HELD.containsKey(key)) {
            return true;
        }
        if (!Files.exists(key, LinkOption.NOFOLLOW_LINKS)) {
            return false; // a holder keeps its file until it lets go
        }
        HeldLock probe = tryTake(key, "a look");
        if (probe == null) {
            return true;
        }
        probe.close();
        return false;
    }

    /** Who holds the lock, as its file says; "another process" when it does not say. */
    public static String holder(Path file) {
        Path key = file.toAbsolutePath().normalize();
        String mine = HELD.get(key);
        if (mine != null) {
            return mine;
        }
        try {
            String text = Files.readString(key, StandardCharsets.UTF_8).trim();
            return text.isEmpty() ? "another process" : text;
        } catch (NoSuchFileException e) {
            return "another process";
        } catch (IOException | RuntimeException e) {
            return "another process";
        }
    }

    public Path file() {
        return file;
    }

    @Override
    public void close() {
        if (lock == null) {
            return;
        }
        try {
            Files.deleteIfExists(file);
        } catch (IOException ignored) {
            // an empty lock file that nobody holds is taken again as it is
        }
        try {
            lock.release();
        } catch (IOException ignored) {
            // closing the channel releases it too
        }
        try {
            channel.close();
        } catch (IOException ignored) {
            // nothing more goes through it
        }
        lock = null;
        channel = null;
        HELD.remove(file);
    }

    /** The machine's name, looked up once (a lookup may take milliseconds, and points are many). */
    private static final class Host {
        static final String NAME = lookUp();

        private static String lookUp() {
            try {
                return InetAddress.getLocalHost().getHostName();
            } catch (IOException e) {
                return "this machine";
            }
        }
    }

    private static Object fileKey(Path file) {
        try {
            return Files.readAttributes(file, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
        } catch (IOException e) {
            return null;
        }
    }
}
