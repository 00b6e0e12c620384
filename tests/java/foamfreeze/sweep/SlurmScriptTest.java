package foamfreeze.sweep;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.settings.SettingsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SlurmScriptTest {
    @TempDir
    Path dir;

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "--time=01:00:00                       | --time=01:00:00",
        "'  --time=01:00:00   -p main '        | --time=01:00:00;-p main",
        "--partition main --mem=2G --exclusive  | --partition main;--mem=2G;--exclusive",
        "-N1 --nodelist=node[1-4] --qos=normal  | -N1;--nodelist=node[1-4];--qos=normal",
        "--account=proj_42 -c 2                 | --account=proj_42;-c 2",
        "-vN1 -t 5 --mem 1G --part=main -Hk      | -vN1;-t 5;--mem 1G;--part=main;-Hk",
        "-pmain --ti=5 --export=NONE             | -pmain;--ti=5;--export=NONE",
    })
    void optionsBecomeOneLineEach(String text, String lines) {
        assertEquals(List.of(lines.split(";")), SlurmOptions.parse(text));
    }

    /** No text gets past as anything but an option: no line breaks, quotes, blanks or shell syntax. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "main                                    | \"main\" is not an option",
        "--time=1:00 main                        | \"main\" is not an option",
        "--comment=$(reboot)                     | \"--comment=$(reboot)\" is not an option of plain characters",
        "--comment=`id`                          | is not an option of plain characters",
        "--comment=\"a;b\"                         | is not an option of plain characters",
        "--mem=2G;reboot                         | is not an option of plain characters",
        "--array=0-99                            | the sweep sets --array itself",
        "-o /tmp/x                               | the sweep sets -o (--output) itself",
        "--output=x.out                          | the sweep sets --output itself",
        "--dependency=afterok:1                  | the sweep sets --dependency itself",
        "-vo/tmp/x-%a.out                        | the sweep sets -o (--output) itself (\"-vo/tmp/x-%a.out\" holds it)",
        "-Qa0-99                                 | the sweep sets -a (--array) itself",
        "-HD/tmp                                 | the sweep sets -D (--chdir) itself",
        "-vJevil                                 | the sweep sets -J (--job-name) itself",
        "--arr=0-3                               | the sweep sets --array itself (sbatch may read --arr as --array)",
        "--outp=x                                | the sweep sets --output itself",
        "--chd=/tmp                              | the sweep sets --chdir itself",
        "--depend=afterok:1                      | the sweep sets --dependency itself",
        "--wr=true                               | the sweep sets --wrap itself",
        "--pars                                  | the sweep sets --parsable itself",
        "--j=x                                   | the sweep sets --job-name itself",
        "-p main&&reboot                         | \"main&&reboot\" is not an option or the plain value of one",
    })
    void anythingElseIsRefused(String text, String message) {
        SettingsException e = assertThrows(SettingsException.class, () -> SlurmOptions.parse(text));
        assertTrue(e.getMessage().startsWith("--slurm-opts: "), e.getMessage());
        assertTrue(e.getMessage().contains(message), e.getMessage());
    }

    @Test
    void lineBreaksAreRefused() {
        for (String text : List.of("--time=1:00\n#SBATCH --uid=0", "--time=1:00\rx", "-p main\u0000")) {
            SettingsException e = assertThrows(SettingsException.class, () -> SlurmOptions.parse(text));
            assertTrue(e.getMessage().contains("line breaks and NUL characters are not allowed"), e.getMessage());
        }
    }

    /** The task's command reaches the program word for word, whatever the paths hold. */
    @Test
    void taskRunsTheSweepCommandWithItsIndex() throws Exception {
        Path odd = Files.createDirectories(dir.resolve("it's a $(touch pwned) `x` dir"));
        Path args = dir.resolve("args.txt");
        Path java = odd.resolve("fake java");
        Files.writeString(java, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + "'\n");
        Files.setPosixFilePermissions(java, PosixFilePermissions.fromString("rwxr-xr-x"));
        Path file = odd.resolve("sweep 'a'.properties");
        Path out = odd.resolve("out %a");
        SbatchScript s = new SbatchScript(List.of(java.toString(), "-Dfoamfreeze.library=" + odd.resolve("lib.so"), "-jar",
                odd.resolve("foamfreeze.jar").toString()), file, out, "foamfreeze-my sweep", List.of("--time=00:05:00"));
        String array = s.array("0-11", 4, 0, 1);
        List<String> lines = array.lines().toList();
        assertEquals("#!/bin/sh", lines.get(0));
        assertEquals("#SBATCH --job-name=foamfreeze-my_sweep", lines.get(1));
        assertEquals("#SBATCH --array=0-11%4", lines.get(2));
        assertEquals("#SBATCH --chdir=\"" + odd + "/out %a/slurm\"", lines.get(3));
        assertEquals("#SBATCH --output=\"" + odd.toString().replace("%", "%%") + "/out %%a/slurm/%A_%a.out\"", lines.get(4));
        assertEquals("#SBATCH --time=00:05:00", lines.get(5));

        assertEquals(List.of("-Dfoamfreeze.library=" + odd.resolve("lib.so"), "-jar", odd.resolve("foamfreeze.jar").toString(),
                "sweep", file.toString(), "--task", "7", "--per-task", "1", "--out", out.toString()), runScript(array, args, "7"));
        // A later array of a split sweep: its index 2 is task 1002, of three points each.
        assertEquals(List.of("-Dfoamfreeze.library=" + odd.resolve("lib.so"), "-jar", odd.resolve("foamfreeze.jar").toString(),
                "sweep", file.toString(), "--task", "1002", "--per-task", "3", "--out", out.toString()),
                runScript(s.array("0-4", 2, 1000, 3), args, "2"));
        assertEquals(List.of("-Dfoamfreeze.library=" + odd.resolve("lib.so"), "-jar", odd.resolve("foamfreeze.jar").toString(),
                "sweep", file.toString(), "--collect", "--out", out.toString()), runScript(s.collect(), args, ""));
        assertTrue(s.collect().contains("#SBATCH --job-name=foamfreeze-my_sweep-collect\n"), s.collect());
        assertTrue(s.collect().contains("/slurm/collect-%j.out\"\n"), s.collect());
        assertEquals(List.of("args.txt", odd.getFileName().toString()), SummaryCsvTest.list(dir), "nothing else ran");
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "a\\nb.properties | out          | --slurm: a path for Slurm must not contain line breaks: ",
        "s.properties      | o\\rut        | --slurm: a path for Slurm must not contain line breaks: ",
        "s.properties      | o/back\\slash | --out: a sweep folder for Slurm must not contain a backslash: ",
    })
    void pathsThatSbatchWouldNotTakeAsWrittenAreRefused(String file, String out, String message) {
        SettingsException e = assertThrows(SettingsException.class, () -> new SbatchScript(List.of("java", "-jar", "f.jar"),
                dir.resolve(file.replace("\\n", "\n")), dir.resolve(out.replace("\\r", "\r")), "x", List.of()));
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
    }

    private List<String> runScript(String script, Path args, String task) throws Exception {
        Path file = dir.resolve("job.sh");
        Files.writeString(file, script);
        ProcessBuilder pb = new ProcessBuilder("sh", file.toString()).directory(dir.toFile()).inheritIO();
        pb.environment().put("SLURM_ARRAY_TASK_ID", task);
        Process p = pb.start();
        assertTrue(p.waitFor(30, TimeUnit.SECONDS));
        assertEquals(0, p.exitValue());
        Files.delete(file);
        List<String> got = Files.readAllLines(args);
        Files.delete(args);
        Files.writeString(args, "");
        return got;
    }
}
