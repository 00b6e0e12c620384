import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class FoamSettingsTest {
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
        s.save(file);
        FoamSettings back = new FoamSettings();
        back.load(file);
        for (FoamSettings.Setting k : FoamSettings.SETTINGS) {
            assertEquals(s.get(k.key()), back.get(k.key()), k.key());
        }
        String text = Files.readString(file);
        assertTrue(text.contains("# time step (s): "), text);
        assertTrue(text.contains("timeInterv = 0.30000000000000004"), text);
    }

    @Test
    void examplesAreValidAndStable() throws Exception {
        Path examples = Path.of(System.getProperty("foamfreeze.source"), "examples");
        List<Path> files;
        try (var list = Files.list(examples)) {
            files = list.filter(p -> p.toString().endsWith(".properties")).toList();
        }
        assertFalse(files.isEmpty());
        for (Path p : files) {
            FoamSettings s = new FoamSettings();
            s.load(p);
            assertEquals(List.of(), s.problems(), p.toString());
            assertEquals(List.of(), new StabilityAdvice(s).warnings, p.toString());
        }
    }

    /** Each rule, and the library refusing the same value for the same setting. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "numSpace    | 0         | \"numSpace\" is 0; it must be a whole number >= 1",
        "plotFreq    | -3        | \"plotFreq\" is -3",
        "printFreq   | 0         | \"printFreq\" is 0",
        "maxIter     | 2147483648 | \"maxIter\" is 2147483648",
        "foamHeight  | 0         | \"foamHeight\" (m) is 0; it must be a finite number > 0",
        "density     | -1000     | \"density\" (kg/m^3) is -1000",
        "thermCond   | 0         | \"thermCond\" (W/(m K)) is 0",
        "surfTens    | -0.03     | \"surfTens\" (N/m) is -0.03",
        "timeInterv  | 0         | \"timeInterv\" (s) is 0",
        "etaMin      | 0         | \"etaMin\" (N s/m^2) is 0",
        "etaC        | 0         | \"etaC\" (K) is 0; it must be a finite number, not 0",
        "cW          | 0         | \"cW\" (K) is 0",
        "cp          | 0         | \"cp\" (J/(kg K)) is 0",
        "gravity     | NaN       | \"gravity\" (m/s^2) is NaN; it must be a finite number",
        "latent      | Infinity  | \"latent\" (J/kg) is Infinity",
        "phiD        | -1e-9     | Plateau-border area from \"phiA\"..\"phiE\" (m^2) is -1e-9 at node 0",
        "bubbleD     | 0         | Plateau-border count from \"bubbleA\"..\"bubbleE\" (1/m^2) is 0 at node 0",
    })
    void eachRuleNamesTheSettingAsTheLibraryDoes(String key, String value, String message) {
        FoamSettings s = new FoamSettings();
        s.set(key, value, null);
        List<FoamSettings.Problem> p = s.problems();
        assertEquals(1, p.size(), p.toString());
        assertEquals(key, p.get(0).key());
        assertTrue(p.get(0).message().contains(message), p.get(0).message());

        Path report = dir.resolve("refused.txt");
        s.fileName = report.toString();
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay()).run());
        assertTrue(e.getMessage().contains(key.startsWith("phi") ? "phiA" : key.startsWith("bubble") ? "bubbleA" : key),
                e.getMessage());
        assertFalse(Files.exists(report));
    }

    @Test
    void temperaturesMustBeAbsolute() {
        FoamSettings s = new FoamSettings();
        for (String k : List.of("tempInitial", "tempTop", "tempBottom", "tempFreeze")) {
            s.set(k, "-1", null);
        }
        assertTrue(s.problems().get(0).message().contains("must be > 0 (absolute temperature)"));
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
            s.load(file);
            s.validate();
        });
        String got = e.getMessage().replace(dir + "/", "");
        assertTrue(got.startsWith(message), got);
    }
}
