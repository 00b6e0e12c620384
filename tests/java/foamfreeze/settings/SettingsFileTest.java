package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SettingsFileTest {
    @TempDir
    Path dir;

    @Test
    void savedSettingsReadBackExactly() throws Exception {
        FoamSettings s = new FoamSettings();
        s.numSpace = 77;
        s.maxIter = 123456789012L;
        s.timeInterv = 0.1 + 0.2; // needs all 17 digits
        s.phiD = 1.234567890123e-9;
        s.tempTop = -0.0;
        s.fileName = "out/run 1.txt";
        Path file = dir.resolve("s.properties");
        SettingsFile.save(s, file);
        FoamSettings back = new FoamSettings();
        SettingsFile.load(back, file);
        for (Setting k : SettingsTable.SETTINGS) {
            assertEquals(s.get(k.key()), back.get(k.key()), k.key());
        }
        String text = Files.readString(file);
        assertTrue(text.contains("# time step (s): "), text);
        assertTrue(text.contains("timeInterv = 0.30000000000000004"), text);
    }

    @Test
    void aByteOrderMarkIsSkipped() throws Exception {
        Path file = dir.resolve("s.properties");
        Files.write(file, ("\ufeffnumSpace = 77\n").getBytes(StandardCharsets.UTF_8));
        FoamSettings s = new FoamSettings();
        SettingsFile.load(s, file);
        assertEquals(77, s.numSpace);
    }

    /** Files that are not settings: named by line, echoed short, and never read whole. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "latin1   | s.properties:2: the line is not UTF-8 text (byte 0xe9 at byte 13 of the line)",
        "huge     | s.properties: the settings file is larger than 1 MiB",
        "longLine | s.properties:1: the line is longer than 4096 characters",
        "longBad  | ... (3001 characters)\" is not a number",
    })
    void filesThatAreNotSettingsAreRefused(String kind, String message) throws Exception {
        Path file = dir.resolve("s.properties");
        byte[] bytes = switch (kind) {
            case "latin1" -> "numSpace = 20\nfileName = r\u00e9sum\u00e9.txt\n".getBytes(StandardCharsets.ISO_8859_1);
            case "huge" -> new byte[(1 << 20) + 1];
            case "longLine" -> ("fileName = " + "r".repeat(5000) + "\n").getBytes(StandardCharsets.US_ASCII);
            default -> ("timeInterv = " + "9".repeat(3000) + "x\n").getBytes(StandardCharsets.US_ASCII);
        };
        Files.write(file, bytes);
        SettingsException e = assertThrows(SettingsException.class, () -> SettingsFile.load(new FoamSettings(), file));
        String got = e.getMessage().replace(dir + "/", "");
        assertTrue(got.contains(message), got);
        assertTrue(got.length() < 400, "the message echoes too much: " + got.length() + " characters");
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "numSpace = 100\\nnumSpaces = 3          | s.properties:2: unknown setting \"numSpaces\"",
        "# c\\n\\ntimeInterv = 0,05              | s.properties:3: \"timeInterv\" (s): \"0,05\" is not a number",
        "maxIter = 1.5                          | s.properties:1: \"maxIter\": \"1.5\" is not a number; it must be a whole number",
        "cp = 4000\\ncp = 4100                  | s.properties:2: \"cp\" is set twice (first on line 1)",
        "just words                             | s.properties:1: expected \"key = value\"",
        "numSpace = 20\\n\\n\\ncW = 0           | s.properties:4: \"cW\" (K) is 0",
        "timeInterv = 0.05f                     | s.properties:1: \"timeInterv\" (s): \"0.05f\" is not a number",
        "timeInterv = 5d                        | s.properties:1: \"timeInterv\" (s): \"5d\" is not a number",
        "timeInterv = 0x1p-4                    | s.properties:1: \"timeInterv\" (s): \"0x1p-4\" is not a number",
        "numSpace = ١٥٠                         | s.properties:1: \"numSpace\": \"١٥٠\" is not a number",
        "numSpace = １５０                        | s.properties:1: \"numSpace\": \"１５０\" is not a number",
        "numSpace = 2147483648                  | s.properties:1: \"numSpace\": 2147483648 is out of range",
        "maxIter = 9223372036854775808          | s.properties:1: \"maxIter\": 9223372036854775808 is out of range",
    })
    void badFilesNameFileLineAndKey(String text, String message) throws Exception {
        Path file = dir.resolve("s.properties");
        Files.writeString(file, text.replace("\\n", "\n"));
        FoamSettings s = new FoamSettings();
        SettingsException e = assertThrows(SettingsException.class, () -> {
            SettingsFile.load(s, file);
            Validation.validate(s);
        });
        String got = e.getMessage().replace(dir + "/", "");
        assertTrue(got.startsWith(message), got);
    }

    /** A file with several mistakes names each, with its line, in line order, bad values and broken rules alike. */
    @Test
    void everyProblemOfAFileIsReportedWithItsLine() throws Exception {
        Path file = dir.resolve("bad.properties");
        Files.writeString(file, "density = -1\nfoamHeight = x\n# a comment\nnumSpace = 0\nno separator\ngravity = -9.81\n");
        SettingsException e = assertThrows(SettingsException.class, () -> SettingsFile.load(new FoamSettings(), file));
        java.util.List<String> lines = e.getMessage().lines().toList();
        assertEquals(5, lines.size(), e.getMessage());
        String[] expected = {":1: \"density\"", ":2: \"foamHeight\" (m): \"x\" is not a number", ":4: \"numSpace\" is 0",
            ":5: expected \"key = value\"", ":6: \"gravity\" (m/s^2) is -9.81"};
        for (int k = 0; k < expected.length; k++) {
            assertTrue(lines.get(k).startsWith(file + expected[k]), lines.get(k));
        }
        assertEquals(file + ":1", e.where());
        assertEquals(5, e.parts().size());
    }
}
