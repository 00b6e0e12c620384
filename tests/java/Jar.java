import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/** foamfreeze.jar in a JVM of its own, in a folder, its output in out.txt and err.txt there. */
final class Jar {
    record Result(int status, String out, String err) {
    }

    private Jar() {
    }

    /** Starts {@code java -jar foamfreeze.jar COMMAND...} with the library under test and extra environment. */
    static Process start(Path dir, List<String> args, Map<String, String> env) throws Exception {
        List<String> cmd = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Dfoamfreeze.library=" + System.getProperty("foamfreeze.library"), "-jar", System.getProperty("foamfreeze.jar")));
        cmd.addAll(args);
        ProcessBuilder pb = new ProcessBuilder(cmd).directory(dir.toFile())
                .redirectOutput(dir.resolve("out.txt").toFile()).redirectError(dir.resolve("err.txt").toFile());
        if (env != null) {
            pb.environment().putAll(env);
        }
        return pb.start();
    }

    /** Runs the command to its end. */
    static Result run(Path dir, Map<String, String> env, String... args) throws Exception {
        Process p = start(dir, List.of(args), env);
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), "still running after 120 s: " + List.of(args));
        return new Result(p.exitValue(), Files.readString(dir.resolve("out.txt")), Files.readString(dir.resolve("err.txt")));
    }
}
