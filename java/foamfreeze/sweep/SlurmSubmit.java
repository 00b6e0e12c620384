package foamfreeze.sweep;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** Hands a batch script to {@code sbatch} and returns the job's id. */
public final class SlurmSubmit {
    private SlurmSubmit() {
    }

    /**
     * Submits {@code script}, to start once every job of {@code afterJobs} has ended (however it went).
     *
     * @throws IOException when sbatch is missing, refuses the job or says no job id
     */
    public static String submit(Path script, List<String> afterJobs) throws IOException {
        List<String> cmd = new ArrayList<>(List.of("sbatch", "--parsable"));
        if (!afterJobs.isEmpty()) {
            cmd.add("--dependency=afterany:" + String.join(":", afterJobs));
        }
        cmd.add(script.toString());
        Process p;
        try {
            p = new ProcessBuilder(cmd).directory(script.getParent().toFile()).redirectErrorStream(true).start();
        } catch (IOException e) {
            throw new IOException("cannot start sbatch (is Slurm installed and sbatch on the PATH?): " + e.getMessage(), e);
        }
        String said;
        try {
            p.getOutputStream().close();
            said = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
            if (!p.waitFor(120, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                throw new IOException("sbatch did not answer within 120 s");
            }
        } catch (InterruptedException e) {
            p.destroyForcibly();
            Thread.currentThread().interrupt();
            throw new IOException("interrupted while waiting for sbatch", e);
        }
        // --parsable prints "ID" or "ID;CLUSTER" on the last line.
        String last = said.isEmpty() ? "" : said.substring(said.lastIndexOf('\n') + 1).trim();
        String id = last.split(";", 2)[0];
        if (p.exitValue() != 0 || !id.matches("[0-9]+")) {
            throw new IOException("sbatch " + script + " failed (exit status " + p.exitValue() + "): " + said);
        }
        return id;
    }
}
