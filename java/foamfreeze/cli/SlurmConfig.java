package foamfreeze.cli;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** What the cluster allows, from {@code scontrol show config}. */
final class SlurmConfig {
    /** Slurm's own default: array indices 0 to 1000. */
    static final int DEFAULT_MAX_ARRAY_SIZE = 1001;

    private SlurmConfig() {
    }

    /** MaxArraySize: array indices run from 0 to one less; Slurm's default when scontrol does not say. */
    static int maxArraySize() {
        try {
            Process p = new ProcessBuilder("scontrol", "show", "config").redirectErrorStream(true).start();
            p.getOutputStream().close();
            String said = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            if (!p.waitFor(60, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                return DEFAULT_MAX_ARRAY_SIZE;
            }
            Matcher m = Pattern.compile("(?m)^MaxArraySize\\s*=\\s*([0-9]{1,9})\\s*$").matcher(said);
            return m.find() && Integer.parseInt(m.group(1)) > 0 ? Integer.parseInt(m.group(1)) : DEFAULT_MAX_ARRAY_SIZE;
        } catch (IOException e) {
            return DEFAULT_MAX_ARRAY_SIZE;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return DEFAULT_MAX_ARRAY_SIZE;
        }
    }
}
