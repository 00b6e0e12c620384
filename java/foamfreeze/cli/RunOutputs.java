package foamfreeze.cli;

import foamfreeze.results.AtomicFile;

import foamfreeze.settings.SettingsException;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.file.LinkOption;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The files one run writes, and the only place that decides where they go. Each output is
 * written under a unique temporary name beside its target and renamed over it only when it is
 * complete, so an interrupted, killed or failed run never leaves a half-written file in place of
 * an earlier one. While the run lasts it holds a lock beside the report that other processes
 * respect, so two runs never write the same report. Targets that are not regular files (a
 * device such as /dev/null) are written directly.
 *
 * <p>Use: {@link #add} every output, {@link #open}, write each to {@link #temp}, then
 * {@link #commit} or {@link #discard} it, and {@link #close} in every case.
 */
public final class RunOutputs implements AutoCloseable {
    /** The output every run has; the lock sits beside it. */
    public static final String REPORT = "report";

    /** The lock files this process holds. */
    private static final Map<Path, Boolean> LOCKED = new ConcurrentHashMap<>();

    /** One output: its name in messages, where it was asked for, its target and temporary file. */
    private static final class Output {
        final String name;
        final String where;
        final Path target;
        final boolean direct;
        Path temp;
        boolean written;

        Output(String name, String where, Path target, boolean direct) {
            this.name = name;
            this.where = where;
            this.target = target;
            this.direct = direct;
        }
    }

    private final Map<String, Output> outputs = new LinkedHashMap<>();
    private FileChannel lockChannel;
    private FileLock lock;
    private Path lockFile;

    /**
     * Registers an output.
     *
     * @param name what it is in messages ("report", "plots", ...)
     * @param target the file it goes to
     * @param where the setting or option that named it, for messages; null for a default
     */
    public RunOutputs add(String name, Path target, String where) {
        Path t = target.toAbsolutePath().normalize();
        boolean direct = Files.exists(t) && !Files.isRegularFile(t);
        outputs.put(name, new Output(name, where, t, direct));
        return this;
    }

    /**
     * Refuses outputs that share a file, takes the report's lock and creates the temporary files.
     *
     * @throws SettingsException when two outputs share a file or another run holds the report
     * @throws IOException when a temporary file or the lock cannot be created
     */
    public void open() throws IOException {
        refuseShared();
        Output report = outputs.get(REPORT);
        if (report != null && !report.direct) {
            lock(report);
            removeStaleTemporaries();
        }
        for (Output o : outputs.values()) {
            o.temp = o.direct ? o.target : AtomicFile.createTemporary(o.target);
        }
    }

    /** The file the writer of this output writes to. */
    public Path temp(String name) {
        return output(name).temp;
    }

    /** Where this output ends up. */
    public Path target(String name) {
        return output(name).target;
    }

    /** Replaces the target by the complete temporary file, atomically. */
    public synchronized void commit(String name) throws IOException {
        Output o = output(name);
        if (!o.direct) {
            AtomicFile.replace(o.temp, o.target);
        }
        o.written = true;
    }

    /** Drops the temporary file; the target stays as it was. */
    public synchronized void discard(String name) {
        Output o = output(name);
        if (!o.direct && !o.written) {
            deleteQuietly(o.temp);
        }
    }

    /** True when the output was committed. */
    public boolean written(String name) {
        return output(name).written;
    }

    /** Text naming a temporary file with its target instead, for messages from the writers. */
    public String withTargets(String text) {
        String t = text;
        for (Output o : outputs.values()) {
            if (o.temp != null && !o.direct) {
                t = t.replace(o.temp.toString(), o.target.toString());
            }
        }
        return t;
    }

    /** Drops every temporary file that was not committed and releases the lock. */
    @Override
    public synchronized void close() {
        for (Output o : outputs.values()) {
            if (o.temp != null) {
                discard(o.name);
            }
        }
        if (lock != null) {
            // Removed while still held, so a run waiting on this file finds it gone and retries.
            deleteQuietly(lockFile);
            LOCKED.remove(lockFile);
            try {
                lock.release();
            } catch (IOException ignored) {
                // the channel closes below, which releases it too
            }
            lock = null;
        }
        if (lockChannel != null) {
            try {
                lockChannel.close();
            } catch (IOException ignored) {
                // nothing was written through it
            }
            lockChannel = null;
        }
    }

    private Output output(String name) {
        Output o = outputs.get(name);
        if (o == null) {
            throw new IllegalArgumentException("no output \"" + name + "\"");
        }
        return o;
    }

    /** Refuses outputs that share a file (also through links), or that would replace the lock. */
    void refuseShared() {
        List<Output> all = new ArrayList<>(outputs.values());
        Output report = outputs.get(REPORT);
        for (int a = 0; a < all.size(); a++) {
            for (int b = a + 1; b < all.size(); b++) {
                Output x = all.get(a);
                Output y = all.get(b);
                if (x.direct && y.direct) {
                    continue; // two outputs into /dev/null do no harm
                }
                if (sameFile(x.target, y.target)) {
                    Output other = x == report ? y : x;
                    Output first = other == x ? y : x;
                    throw new SettingsException(other.where != null ? other.where : first.where, null,
                            "the " + other.name + " would be written to " + other.target + ", which is also the "
                            + first.name + "; give them different files");
                }
            }
        }
        if (report != null && !report.direct) {
            Path lockPath = lockPath(report.target);
            for (Output o : all) {
                if (o != report && sameFile(o.target, lockPath)) {
                    throw new SettingsException(o.where, null, "the " + o.name + " " + o.target
                            + " is the lock file of the report; choose another file");
                }
            }
        }
    }

    /** True when two names give the same file: equal after links and "." are resolved, or one file. */
    static boolean sameFile(Path a, Path b) {
        if (canonical(a).equals(canonical(b))) {
            return true;
        }
        try {
            return Files.exists(a) && Files.exists(b) && Files.isSameFile(a, b);
        } catch (IOException e) {
            return false;
        }
    }

    /** The path with symbolic links in its folder (and the file itself, when it exists) resolved. */
    private static Path canonical(Path p) {
        try {
            if (Files.exists(p)) {
                return p.toRealPath();
            }
            Path dir = p.getParent();
            return dir == null ? p : dir.toRealPath().resolve(p.getFileName());
        } catch (IOException e) {
            return p;
        }
    }

    static Path lockPath(Path report) {
        return report.resolveSibling(report.getFileName() + ".lock");
    }

    /**
     * Takes the lock of the report. Reports locked by this process are refused at once: a lock
     * belongs to the process, and closing any channel of the file would release it.
     */
    private void lock(Output report) throws IOException {
        Path file = lockPath(report.target);
        if (LOCKED.putIfAbsent(file, Boolean.TRUE) != null) {
            throw busy(report, file);
        }
        try {
            for (int attempt = 0; attempt < 100; attempt++) {
                Object before = fileKey(file);
                if (before == null) {
                    Files.newByteChannel(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE).close();
                    continue;
                }
                FileChannel channel = FileChannel.open(file, StandardOpenOption.WRITE);
                FileLock held;
                try {
                    held = channel.tryLock();
                } catch (IOException | RuntimeException e) {
                    channel.close();
                    throw e;
                }
                if (held == null) {
                    channel.close();
                    throw busy(report, file);
                }
                // The run before removes the file while it holds it: when the path names another
                // file by now, the one locked here is no lock any more.
                if (before.equals(fileKey(file))) {
                    lockChannel = channel;
                    lock = held;
                    lockFile = file;
                    return;
                }
                held.release();
                channel.close();
            }
            throw new IOException("cannot take the lock " + file);
        } catch (IOException | RuntimeException e) {
            LOCKED.remove(file);
            throw e;
        }
    }

    private static SettingsException busy(Output report, Path file) {
        return new SettingsException(report.where, null, "another run is writing the report " + report.target
                + " (it holds " + file + "); wait for it to end or choose another report file");
    }

    /** The identity of the file a path names (device and inode), or null when there is none. */
    private static Object fileKey(Path file) {
        try {
            return Files.readAttributes(file, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
        } catch (IOException e) {
            return null;
        }
    }

    /**
     * Deletes temporary files of this report left by runs that were killed; the lock is held, so
     * no live run is writing them.
     */
    private void removeStaleTemporaries() {
        for (Output o : outputs.values()) {
            if (!o.direct) {
                AtomicFile.removeStale(o.target);
            }
        }
    }

    private static void deleteQuietly(Path p) {
        try {
            Files.deleteIfExists(p);
        } catch (IOException ignored) {
            // a leftover temporary file is harmless
        }
    }
}
