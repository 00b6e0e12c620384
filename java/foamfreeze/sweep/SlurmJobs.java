package foamfreeze.sweep;

import foamfreeze.results.AtomicFile;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * The array jobs a sweep folder was submitted as ({@code DIR/slurm/jobs.txt}, a line per array
 * job: its id, the task number of its index 0, the points per task and the indices), and which
 * of their tasks Slurm still holds: the points of those are queued or running there.
 */
public final class SlurmJobs {
    public static final String NAME = "jobs.txt";

    /** One array job: index {@code i} of it runs task {@code offset + i}, points task x perTask on. */
    public record Array(String job, int offset, int perTask, String indices) {
    }

    private SlurmJobs() {
    }

    public static List<Array> read(Path dir) throws IOException {
        List<Array> arrays = new ArrayList<>();
        List<String> lines;
        try {
            lines = Files.readAllLines(dir.resolve(SbatchScript.LOGS).resolve(NAME), StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return arrays;
        }
        for (String line : lines) {
            String[] f = line.trim().split("\\s+");
            if (f.length == 4 && f[0].matches("[0-9]+") && f[1].matches("[0-9]+") && f[2].matches("[0-9]+")) {
                arrays.add(new Array(f[0], Integer.parseInt(f[1]), Integer.parseInt(f[2]), f[3]));
            }
        }
        return arrays;
    }

    /** Adds the arrays just submitted to the folder's list. */
    public static void add(Path dir, List<Array> submitted) throws IOException {
        StringBuilder b = new StringBuilder();
        for (Array a : read(dir)) {
            b.append(line(a));
        }
        for (Array a : submitted) {
            b.append(line(a));
        }
        AtomicFile.writeString(dir.resolve(SbatchScript.LOGS).resolve(NAME), b);
    }

    private static String line(Array a) {
        return a.job() + " " + a.offset() + " " + a.perTask() + " " + a.indices() + "\n";
    }

    /**
     * The points whose tasks Slurm still holds (pending or running), each with its task's name
     * ("123_4"); empty when there are none or squeue cannot tell.
     */
    public static Map<Integer, String> queued(List<Array> arrays, int size) {
        Map<Integer, String> points = new HashMap<>();
        if (arrays.isEmpty()) {
            return points;
        }
        Map<String, Array> byJob = new HashMap<>();
        for (Array a : arrays) {
            byJob.put(a.job(), a);
        }
        // Every job squeue shows, filtered here: asked for ids it has forgotten, it tells nothing.
        List<String> cmd = List.of("squeue", "-h", "-r", "-o", "%i");
        String said;
        try {
            Process p = new ProcessBuilder(cmd).redirectErrorStream(false).start();
            p.getOutputStream().close();
            said = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            if (!p.waitFor(60, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                return points;
            }
            if (p.exitValue() != 0) {
                return points;
            }
        } catch (IOException e) {
            return points;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return points;
        }
        for (String line : said.split("\n")) {
            String[] f = line.trim().split("_", 2);
            Array a = f.length == 2 ? byJob.get(f[0]) : null;
            if (a == null || !f[1].matches("[0-9]+")) {
                continue;
            }
            long task = a.offset() + Long.parseLong(f[1]);
            for (long i = task * a.perTask(); i < Math.min(size, (task + 1) * a.perTask()); i++) {
                points.put((int) i, line.trim());
            }
        }
        return points;
    }
}
