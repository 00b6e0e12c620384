package foamfreeze.sweep;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.settings.SettingsException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SweepFileTest {
    @TempDir
    Path dir;

    Sweep read(String text) throws Exception {
        Path file = dir.resolve("s.properties");
        Files.writeString(file, text.replace("\\n", "\n"));
        return SweepFile.read(file);
    }

    static List<String> values(Sweep s, String key) {
        List<String> v = new ArrayList<>();
        for (int i = 0; i < s.size(); i++) {
            v.add(s.point(i).varied().get(key));
        }
        return v;
    }

    /** Lists as written; ranges computed in decimal, stop included within step x 1e-9. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "0.02, 0.05, 0.1                    | 0.02 0.05 0.1",
        "0.02 : 0.10 : 0.02                 | 0.02 0.04 0.06 0.08 0.1",
        "0.1 : 0.3 : 0.1                    | 0.1 0.2 0.3",
        "0 : 1 : 0.3                        | 0 0.3 0.6 0.9",
        "0 : 0.9999999999 : 0.3333333333    | 0 0.3333333333 0.6666666666 0.9999999999",
        "0 : 1 : 0.3333333333               | 0 0.3333333333 0.6666666666 1",
        "0.05 : 0.05 : 0.01                 | 0.05",
        "263.15 : 243.15 : -10              | 263.15 253.15 243.15",
        "1e-3 : 3e-3 : 1e-3                 | 0.001 0.002 0.003",
        "0.05, auto                         | 0.05 auto",
        "0.1 : 0.2 : 0.05 # three heights   | 0.1 0.15 0.2",
        "0.05 : 0.06 : 1e300                | 0.05",
    })
    void valuesOfASweepLine(String line, String expected) throws Exception {
        String key = line.contains("auto") ? "timeInterv" : "foamHeight";
        Sweep s = read("sweep." + key + " = " + line);
        assertEquals(List.of(expected.split(" ")), values(s, key));
    }

    @Test
    void wholeNumberSettingsGetWholeNumbers() throws Exception {
        Sweep s = read("sweep.numSpace = 1e2 : 2e2 : 5e1\nsweep.maxIter = 1000, 2000");
        assertEquals(List.of("100", "100", "150", "150", "200", "200"), values(s, "numSpace"));
        assertEquals(List.of("1000", "2000", "1000", "2000", "1000", "2000"), values(s, "maxIter"));
    }

    @Test
    void gridVariesTheLastLineFastestAndZipPairs() throws Exception {
        String lines = "numSpace = 60\nsweep.foamHeight = 0.02, 0.05\nsweep.tempTop = 243.15 : 263.15 : 10\n";
        Sweep grid = read(lines);
        assertEquals(6, grid.size());
        assertEquals(List.of("foamHeight", "tempTop"), grid.keys());
        assertEquals(Map.of("foamHeight", "0.05", "tempTop", "253.15"), grid.point(4).varied());
        Sweep zip = read(lines.replace("0.05", "0.05, 0.1") + "sweep.mode = zip # n-th with n-th\n");
        assertEquals(3, zip.size());
        assertEquals(Map.of("foamHeight", "0.1", "tempTop", "263.15"), zip.point(2).varied());
        // Every point has the shared settings and its own values, the varied ones last.
        List<SettingLine> all = zip.point(1).settings();
        assertEquals(new SettingLine("numSpace", "60", dir.resolve("s.properties") + ":1"), all.get(0));
        assertEquals("tempTop", all.get(all.size() - 1).key());
    }

    @Test
    void aSweepLineOverridesTheSettingItVaries() throws Exception {
        Sweep s = read("foamHeight = 0.3\nsweep.foamHeight = 0.02, 0.05");
        List<SettingLine> p = s.point(1).settings();
        assertEquals(1, p.stream().filter(l -> l.key().equals("foamHeight")).count());
        assertEquals("0.05", p.get(0).value());
    }

    @Test
    void longRangesCostNoMemory() throws Exception {
        Sweep s = read("sweep.gravity = 0 : 1 : 1e-9");
        assertEquals(1_000_000_001, s.size());
        assertEquals("1", s.point(s.size() - 1).varied().get("gravity"));
        assertEquals("5e-7", s.point(500).varied().get("gravity"));
    }

    @Test
    void moreThanTheLimitNeedsYes() throws Exception {
        Sweep s = read("sweep.tempTop = 200 : 300 : 1\nsweep.foamHeight = 0.01 : 1 : 0.01\n");
        assertEquals(10_100, s.size());
        SettingsException e = assertThrows(SettingsException.class, () -> s.requireSize(Sweep.DEFAULT_LIMIT, false));
        assertTrue(e.getMessage().contains("10100 points, more than 10000; add --yes"), e.getMessage());
        s.requireSize(Sweep.DEFAULT_LIMIT, true);
        read("sweep.tempTop = 201 : 300 : 1\nsweep.foamHeight = 0.01 : 1 : 0.01\n").requireSize(Sweep.DEFAULT_LIMIT, false);
    }

    /** Every error names the file, the line and what is wrong, before any point runs. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "sweep.foamHight = 0.1, 0.2                    | s.properties:1: \"sweep.foamHight\": unknown setting \"foamHight\"",
        "numSpace = 60\\nsweep.foamHeight = 0.1,,0.2   | s.properties:2: \"sweep.foamHeight\": empty value in \"0.1,,0.2\"",
        "sweep.foamHeight = 0.1 : 0.2                  | s.properties:1: \"sweep.foamHeight\": \"0.1 : 0.2\" is not a range",
        "sweep.foamHeight = 0.1 : 0.2 : 0              | s.properties:1: \"sweep.foamHeight\": the range \"0.1 : 0.2 : 0\" is empty or too long: the step is 0",
        "sweep.foamHeight = 0.1 : 0.2 : -0.05          | the step -0.05 leads away from stop 0.2",
        "sweep.foamHeight = 0.1 : x : 0.05             | s.properties:1: \"sweep.foamHeight\": the stop \"x\" of the range",
        "sweep.foamHeight = 0 : 1 : 1e-10              | it has more than 2147483647 values",
        "sweep.numSpace = 60, 8O                       | s.properties:1: \"numSpace\": \"8O\" is not a number; it must be a whole number >= 1, or auto",
        "sweep.numSpace = 60 : 100 : 2.5               | \"numSpace\" takes whole numbers",
        "sweep.numSpace = 2147483000 : 2147484000 : 500 | s.properties:1: \"numSpace\": 2147484000 is out of range",
        "sweep.tempTop = 250, 260\\n\\nsweep.foamHeight = 0.1 : 0.3 : 0.1\\nsweep.mode = zip | s.properties:3: \"sweep.foamHeight\" has 3 values and \"sweep.tempTop\" (",
        "sweep.tempTop = 250\\nsweep.mode = random         | s.properties:2: \"sweep.mode\" is \"random\"; it must be grid or zip",
        "sweep.tempTop = 250\\nsweep.tempTop = 260         | s.properties:2: \"sweep.tempTop\" is set twice (first on line 1)",
        "sweep.fileName = a.txt, b.txt                  | s.properties:1: \"sweep.fileName\": \"fileName\" cannot be varied",
        "sweep.scheme = explicit, implicit, crank       | s.properties:1: \"scheme\": \"crank\"",
        "sweep.bottom = closed : pool : 1               | s.properties:1: \"sweep.bottom\": \"bottom\" takes words",
        "sweep.tempTop = 1e999999999 : 1e999999999 : 1  | s.properties:1: \"sweep.tempTop\": the start \"1e999999999\" of the range \"1e999999999 : 1e999999999 : 1\" is beyond what a setting can hold",
        "sweep.tempTop = 250 : 260 : 1e-2147483647      | the step \"1e-2147483647\" of the range",
        "colour = blue\\nsweep.tempTop = 250           | s.properties:1: unknown setting \"colour\"",
        "numSpace = auto\\ntimeInterv = 0,05\\nsweep.tempTop = 250 | s.properties:2: \"timeInterv\" (s): \"0,05\" is not a number",
        "# nothing swept\\nfoamHeight = 0.1             | s.properties: no sweep lines",
        "sweep.tempTop                                  | s.properties:1: expected \"key = value\"",
    })
    void badFilesNameFileLineAndKey(String text, String message) throws Exception {
        SettingsException e = assertThrows(SettingsException.class, () -> read(text));
        String got = e.getMessage().replace(dir + "/", "");
        assertTrue(got.contains(message), got);
    }

    /** Read as settings files are: a byte-order mark skipped, text that is not UTF-8 named by line. */
    @Test
    void readAsASettingsFile() throws Exception {
        Path file = dir.resolve("s.properties");
        Files.write(file, "\ufeffsweep.tempTop = 250, 260\n".getBytes(StandardCharsets.UTF_8));
        assertEquals(List.of("250", "260"), values(SweepFile.read(file), "tempTop"));
        Files.write(file, "sweep.tempTop = 250\nfileName = r\u00e9sum\u00e9.txt\n".getBytes(StandardCharsets.ISO_8859_1));
        SettingsException e = assertThrows(SettingsException.class, () -> SweepFile.read(file));
        assertTrue(e.getMessage().endsWith("s.properties:2: the line is not UTF-8 text (byte 0xe9 at byte 13 of the line); "
                + "save the file as UTF-8"), e.getMessage());
    }

    @Test
    void missingFileIsNamed() {
        SettingsException e = assertThrows(SettingsException.class, () -> SweepFile.read(dir.resolve("none.properties")));
        assertTrue(e.getMessage().endsWith("none.properties: no such sweep file"), e.getMessage());
    }

    /** The sweep examples: every point gets settings the stability advice calls safe. */
    @Test
    void examplesRunEveryPoint() throws Exception {
        Path examples = Path.of(System.getProperty("foamfreeze.source"), "examples");
        List<Path> files;
        try (var list = Files.list(examples)) {
            files = list.filter(p -> p.toString().endsWith(".properties")).filter(SweepFileTest::isSweep).toList();
        }
        assertTrue(files.contains(examples.resolve("height-sweep.properties")), files.toString());
        for (Path f : files) {
            Sweep s = SweepFile.read(f);
            for (int i = 0; i < s.size(); i++) {
                PreparedPoint p = PreparedPoint.of(s.point(i));
                assertEquals(null, p.refusal(), f + " point " + i);
                assertEquals(List.of(), new foamfreeze.settings.StabilityAdvice(p.settings()).warnings, f + " point " + i);
            }
        }
    }

    static boolean isSweep(Path p) {
        try {
            return Files.readString(p).lines().anyMatch(l -> l.trim().startsWith(SweepFile.PREFIX));
        } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }
}
