package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.Simulation;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The checks before a run: each rule, the absolute temperature, the profiles, the examples. */
class ValidationTest {
    @TempDir
    Path dir;

    @Test
    void examplesAreValidAndStable() throws Exception {
        Path examples = Path.of(System.getProperty("foamfreeze.source"), "examples");
        List<Path> files;
        try (var list = Files.list(examples)) {
            files = list.filter(p -> p.toString().endsWith(".properties")).toList();
        }
        // Sweep files are settings files with sweep lines; the sweep's own tests check them.
        files = files.stream().filter(p -> !sweepFile(p)).toList();
        assertFalse(files.isEmpty());
        for (Path p : files) {
            FoamSettings s = new FoamSettings();
            SettingsFile.load(s, p);
            assertEquals(List.of(), Validation.problems(s), p.toString());
            assertEquals(List.of(), new StabilityAdvice(s).warnings, p.toString());
        }
    }

    static boolean sweepFile(Path p) {
        try {
            return Pattern.compile("(?m)^\\s*sweep\\.").matcher(Files.readString(p)).find();
        } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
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
        "phiD        | 0         | (m^2) is 0 at node 1 (0.0006667 m from the top), where there are Plateau borders",
        "maxTime     | -1        | \"maxTime\" (s) is -1; it must be a finite number >= 0",
        "foamHeight  | 4.9e-324  | the scaled grid spacing from \"foamHeight\"",
        "etaMax      | 1e308     | the rise of the viscosity \"etaMax\"/\"etaMin\" - 1 is Infinity",
        "etaC        | 1e-310    | the scaled viscosity width from \"etaC\"",
    })
    void eachRuleNamesTheSettingAsTheLibraryDoes(String key, String value, String message) {
        FoamSettings s = new FoamSettings();
        s.set(key, value, null);
        assertRefusedByBoth(s, key, message, key.startsWith("phi") ? "phiA" : key.startsWith("bubble") ? "bubbleA" : key);
    }

    /** The implicit scheme's own rules, and the library refusing the same value for the same setting. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "relTol      | 0         | \"relTol\" is 0; it must be a number > 0 and < 1",
        "relTol      | 1         | \"relTol\" is 1",
        "wetLimit    | -0.36     | \"wetLimit\" is -0.36",
        "wetLimit    | NaN       | \"wetLimit\" is NaN",
    })
    void implicitRulesNameTheSettingAsTheLibraryDoes(String key, String value, String message) {
        FoamSettings s = new FoamSettings();
        s.set("scheme", "implicit", null);
        s.set(key, value, null);
        assertRefusedByBoth(s, key, message, "\"" + key + "\"");
    }

    /**
     * The one problem is {@code key}'s and says {@code message}; the library refuses the run with
     * a message containing {@code named} and leaves no report.
     */
    private void assertRefusedByBoth(FoamSettings s, String key, String message, String named) {
        List<Problem> p = Validation.problems(s);
        assertEquals(1, p.size(), p.toString());
        assertEquals(key, p.get(0).key());
        assertTrue(p.get(0).message().contains(message), p.get(0).message());

        Path report = dir.resolve("refused.txt");
        s.fileName = report.toString();
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay()).run());
        assertTrue(e.getMessage().contains(named), e.getMessage());
        assertFalse(Files.exists(report));
    }

    @Test
    void aPoolNeedsTheImplicitSchemeAndChoicesTheirWords() {
        FoamSettings s = new FoamSettings();
        s.set("bottom", "pool", "--set bottom");
        SettingsException e = assertThrows(SettingsException.class, () -> Validation.validate(s));
        assertTrue(e.getMessage().startsWith("--set bottom: \"bottom\" is pool, which only the implicit scheme offers: "
                + "set scheme=implicit or bottom=closed"), e.getMessage());
        s.set("scheme", "implicit", null);
        assertEquals(List.of(), Validation.problems(s));
        e = assertThrows(SettingsException.class, () -> s.set("scheme", "Implicit", "f.properties:3"));
        assertTrue(e.getMessage().startsWith("f.properties:3: \"scheme\": \"Implicit\" is not allowed; it must be "
                + "explicit or implicit"), e.getMessage());
        s.scheme = null; // set in code, past the parser
        assertTrue(Validation.problems(s).get(0).message().startsWith("\"scheme\" is \"null\"; it must be explicit or implicit"));
    }

    /** What only the application checks: the run would start, but not end or not mean what was meant. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "tempFreeze=-5                  | tempFreeze | temperatures are in kelvin (-5 °C is 268.15 K)",
        "tempTop=0                      | tempTop    | \"tempTop\" (K) is 0; it must be > 0",
        "tempTop=300;tempBottom=280     | tempTop    | the column cannot freeze",
        "numSpace=2147483647            | numSpace   | Java arrays hold at most",
        "numSpace=2000000000            | numSpace   | the profiles of 2000000001 nodes need 119.2 GiB in the library",
    })
    void runsThatCouldNotEndOrMeanOtherwiseAreRefused(String sets, String key, String message) {
        FoamSettings s = new FoamSettings();
        for (String kv : sets.split(";")) {
            s.set(kv.substring(0, kv.indexOf('=')), kv.substring(kv.indexOf('=') + 1), null);
        }
        List<Problem> p = Validation.problems(s);
        assertEquals(1, p.size(), p.toString());
        assertEquals(key, p.get(0).key());
        assertTrue(p.get(0).message().contains(message), p.get(0).message());
    }

    @ParameterizedTest
    @CsvSource({"maxIter, 1000", "maxTime, 3600"})
    void aLimitLetsAColumnThatCannotFreezeRun(String limit, String value) {
        FoamSettings s = new FoamSettings();
        s.set("tempTop", "300", null);
        s.set("tempBottom", "300", null);
        s.set(limit, value, null);
        assertEquals(List.of(), Validation.problems(s));
    }

    @Test
    void aFreezingPointBelowAHundredKelvinIsWarnedOf() {
        FoamSettings s = new FoamSettings();
        assertEquals(List.of(), Validation.warnings(s));
        s.tempFreeze = 40;
        assertTrue(Validation.warnings(s).get(0).message().contains("temperatures are in kelvin"));
    }

    @Test
    void temperaturesMustBeAbsolute() {
        FoamSettings s = new FoamSettings();
        for (String k : List.of("tempInitial", "tempTop", "tempBottom", "tempFreeze")) {
            s.set(k, "-1", null);
        }
        assertTrue(Validation.problems(s).get(0).message().contains("must be > 0 (absolute temperature)"));
    }

    /** Text that is no valid word crosses to the engine and back whole: an unpaired surrogate becomes U+FFFD, the rest stays. */
    @Test
    void anyTextOfAChoiceComesBackInTheMessage() {
        FoamSettings s = new FoamSettings();
        s.scheme = "\uD800x\uD83D\uDE00\u0000é";
        List<Problem> p = Validation.problems(s);
        assertEquals("scheme", p.get(0).key());
        assertTrue(p.get(0).message().startsWith("\"scheme\" is \"\uFFFDx\uD83D\uDE00\uFFFDé\"; it must be explicit or implicit"),
                p.get(0).message());
    }

    /** The start's liquid comes from the engine, for no more nodes than the grid has. */
    @Test
    void theStartLiquidIsTheGridsWhateverIsAskedFor() {
        FoamSettings s = new FoamSettings();
        s.numSpace = 10;
        double[] all = s.startLiquid(Integer.MAX_VALUE);
        assertEquals(11, all.length);
        assertEquals(1e6 * 1e-9, all[3], 1e-18);
        assertEquals(0, s.startLiquid(-1).length);
    }
}
