package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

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

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "numSpace = 100\\nnumSpaces = 3          | s.properties:2: unknown setting \"numSpaces\"",
        "# c\\n\\ntimeInterv = 0,05              | s.properties:3: \"timeInterv\" (s): \"0,05\" is not a number",
        "maxIter = 1.5                          | s.properties:1: \"maxIter\": \"1.5\" is not a number; it must be a whole number",
        "cp = 4000\\ncp = 4100                  | s.properties:2: \"cp\" is set twice (first on line 1)",
        "just words                             | s.properties:1: expected \"key = value\"",
        "numSpace = 20\\n\\n\\ncW = 0           | s.properties:4: \"cW\" (K) is 0",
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
}
