package foamfreeze.sweep;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Finished points find their folders again by their settings, whatever their index: when a value
 * is inserted into a swept list, the folders of the points after it hold the results of their new
 * neighbours. Before a sweep runs, each folder whose finished result belongs to another index of
 * the sweep is renamed to that index's folder; what a rename displaces is a point's own files
 * only. Folders that a process holds are left where they are. The caller holds the sweep's folder.
 */
public final class Relocation {
    private Relocation() {
    }

    /** A rename that was made: "point-0003 -> point-0004". */
    public record Move(Path from, Path to, int index) {
        @Override
        public String toString() {
            return from.getFileName() + " -> " + to.getFileName();
        }
    }

    /**
     * Renames the folders; {@code hashes.get(i)} is the settings hash of point i.
     *
     * @return the renames made
     */
    public static List<Move> apply(Path out, List<String> hashes) throws IOException {
        int size = hashes.size();
        Set<Path> kept = new HashSet<>();
        List<Integer> lost = new ArrayList<>();
        for (int i = 0; i < size; i++) {
            Path own = PointFolder.of(out, i, size).dir();
            if (hashes.get(i).equals(finishedHash(own))) {
                kept.add(own);
            } else {
                lost.add(i);
            }
        }
        if (lost.isEmpty()) {
            return List.of();
        }
        Map<String, Deque<Path>> found = new HashMap<>();
        try (DirectoryStream<Path> list = Files.newDirectoryStream(out, PointFolder.PREFIX + "*")) {
            for (Path p : list) {
                if (kept.contains(p) || !Files.isDirectory(p, LinkOption.NOFOLLOW_LINKS)
                        || HeldLock.held(new PointFolder(p).lock())) {
                    continue;
                }
                String h = finishedHash(p);
                if (h != null) {
                    found.computeIfAbsent(h, k -> new ArrayDeque<>()).add(p);
                }
            }
        }
        List<Move> planned = new ArrayList<>();
        for (int i : lost) {
            Deque<Path> from = found.get(hashes.get(i));
            Path to = PointFolder.of(out, i, size).dir();
            if (from == null || from.isEmpty() || Files.isSymbolicLink(to) || held(to)) {
                continue;
            }
            planned.add(new Move(from.poll(), to, i));
        }
        // Out of the way first, then into place: the renames may form chains and cycles.
        List<Path> aside = new ArrayList<>();
        for (int k = 0; k < planned.size(); k++) {
            Path tmp = out.resolve(".moving-" + k + "-" + ProcessHandle.current().pid());
            Files.move(planned.get(k).from(), tmp);
            aside.add(tmp);
        }
        for (int k = 0; k < planned.size(); k++) {
            Path to = planned.get(k).to();
            if (Files.exists(to, LinkOption.NOFOLLOW_LINKS)) {
                displace(to);
            }
            Files.move(aside.get(k), to);
            Path result = to.resolve(PointFolder.RESULT);
            ResultFile.write(result, ResultFile.read(result).at(planned.get(k).index()));
        }
        return planned;
    }

    /** The settings hash of the finished result in a folder, or null. */
    private static String finishedHash(Path folder) throws IOException {
        if (!Files.isDirectory(folder, LinkOption.NOFOLLOW_LINKS)) {
            return null;
        }
        PointResult r = ResultFile.read(folder.resolve(PointFolder.RESULT));
        return r != null && r.status().finished ? r.hash() : null;
    }

    private static boolean held(Path folder) throws IOException {
        return Files.isDirectory(folder, LinkOption.NOFOLLOW_LINKS) && HeldLock.held(new PointFolder(folder).lock());
    }

    /**
     * Clears a folder whose place another point takes: the point's own files go, and the folder
     * too when nothing else is in it; otherwise it stays under a name of its own beside.
     */
    private static void displace(Path folder) throws IOException {
        if (!Files.isDirectory(folder, LinkOption.NOFOLLOW_LINKS)) {
            throw new IOException(folder + " is in the way of a point's folder and is not a folder of its own; remove it");
        }
        PointFolder f = new PointFolder(folder);
        f.clear();
        // Locks a killed process left; nobody holds them (the caller looked).
        Files.deleteIfExists(f.lock());
        Files.deleteIfExists(f.report().resolveSibling(PointFolder.REPORT + ".lock"));
        try (DirectoryStream<Path> rest = Files.newDirectoryStream(folder)) {
            if (!rest.iterator().hasNext()) {
                Files.delete(folder);
                return;
            }
        }
        for (int n = 1; ; n++) {
            Path beside = folder.resolveSibling(folder.getFileName() + ".displaced-" + n);
            if (!Files.exists(beside, LinkOption.NOFOLLOW_LINKS)) {
                Files.move(folder, beside);
                return;
            }
        }
    }
}
