package foamfreeze.results;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class AtomicFileTest {
    @TempDir
    Path dir;

    private List<String> names() throws IOException {
        try (Stream<Path> s = Files.list(dir)) {
            return s.map(p -> p.getFileName().toString()).sorted().toList();
        }
    }

    @Test
    void aFailedWriteLeavesTheEarlierFileAndNoTemporary() throws IOException {
        Path target = dir.resolve("r.txt");
        Files.writeString(target, "earlier");
        IOException e = assertThrows(IOException.class, () -> AtomicFile.write(target, t -> {
            Files.writeString(t, "half");
            throw new IOException("disk full");
        }));
        assertEquals("disk full", e.getMessage());
        assertEquals("earlier", Files.readString(target));
        assertEquals(List.of("r.txt"), names());
    }

    @Test
    void aCompleteWriteReplacesTheFileAndKeepsItsPermissions() throws IOException {
        Path target = dir.resolve("r.txt");
        Files.writeString(target, "earlier");
        Files.setPosixFilePermissions(target, PosixFilePermissions.fromString("rw-r-----"));
        AtomicFile.writeString(target, "new ü");
        assertEquals("new ü", Files.readString(target, StandardCharsets.UTF_8));
        assertEquals("rw-r-----", PosixFilePermissions.toString(Files.getPosixFilePermissions(target)));
        assertEquals(List.of("r.txt"), names());
    }

    /** A device or a pipe is written in place: a rename over it would put a file where it was. */
    @Test
    void aPipeIsWrittenInPlaceNeverReplaced() throws Exception {
        Path fifo = dir.resolve("pipe");
        assertEquals(0, new ProcessBuilder("mkfifo", fifo.toString()).start().waitFor());
        String[] read = new String[1];
        Thread reader = new Thread(() -> {
            try {
                read[0] = Files.readString(fifo);
            } catch (IOException e) {
                read[0] = e.toString();
            }
        });
        reader.start();
        // As ImageIO does, the writer deletes the file it is given before it writes.
        AtomicFile.write(fifo, t -> {
            Files.delete(t);
            Files.writeString(t, "through the pipe");
        });
        reader.join(10_000);
        assertEquals("through the pipe", read[0]);
        assertTrue(isPipe(fifo), "the pipe was replaced by a file");
        assertEquals(List.of("pipe"), names());
        Path temp = AtomicFile.createTemporary(dir.resolve("x"));
        assertThrows(IOException.class, () -> AtomicFile.replace(temp, fifo));
        assertTrue(isPipe(fifo));
    }

    @Test
    void onlyTheTemporariesOfDeadProcessesAreRemoved() throws IOException {
        Path target = dir.resolve("r.txt");
        long dead = deadPid();
        Path stale = Files.createFile(dir.resolve(".r.txt." + dead + "-0000abcd.part"));
        Path live = AtomicFile.createTemporary(target);
        Path other = Files.createFile(dir.resolve(".q.txt." + dead + "-0000abcd.part"));
        AtomicFile.removeStale(target);
        assertFalse(Files.exists(stale));
        assertTrue(Files.exists(live));
        assertTrue(Files.exists(other));
    }

    private static boolean isPipe(Path p) throws IOException {
        return Files.readAttributes(p, java.nio.file.attribute.BasicFileAttributes.class).isOther();
    }

    private static long deadPid() throws IOException {
        Process p = new ProcessBuilder("true").start();
        try {
            p.waitFor();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        return p.pid();
    }
}
