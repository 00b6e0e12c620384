package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;

/** The table of settings: consistent in itself, and equal to the one the library checks and reads. */
class SettingsTableTest {
    /**
     * The native table, one setting a line: key, JNI signature, unit, rule and when it is read,
     * tab-separated, as printed by the tool named by the system property "foamfreeze.settingsTable".
     */
    static List<String[]> nativeRows() throws IOException, InterruptedException {
        String tool = System.getProperty("foamfreeze.settingsTable", "");
        assumeTrue(!tool.isEmpty() && Files.isExecutable(Path.of(tool)), "no native settings table tool: \"" + tool + "\"");
        Process p = new ProcessBuilder(tool).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(p.waitFor(60, TimeUnit.SECONDS), tool + " did not end");
        assertEquals(0, p.exitValue(), out);
        List<String[]> rows = new ArrayList<>();
        for (String line : out.split("\n", -1)) {
            if (line.isEmpty()) {
                continue;
            }
            String[] f = line.split("\t", -1);
            assertEquals(5, f.length, "not key<TAB>signature<TAB>unit<TAB>rule<TAB>read: \"" + line + "\"");
            rows.add(f);
        }
        return rows;
    }

    /**
     * The intake's and the scheme's views of the engine's table (what the library reads, as its
     * tool prints them) hold every row of the table but the report's name, with the same type,
     * unit and rule; the rows only the implicit scheme reads are read only for it.
     */
    @Test
    void theEnginesViewsHoldEveryRowTheyRead() throws Exception {
        List<String[]> rows = nativeRows();
        List<String> read = new ArrayList<>();
        List<String> differences = new ArrayList<>();
        for (String[] r : rows) {
            read.add(r[0]);
            Setting s = SettingsTable.setting(r[0]);
            String when = s == null ? "" : s.schemes().equals(List.of("implicit")) ? "implicit" : r[4].equals("optional") ? "optional" : "always";
            String java = s == null ? "none" : describe(s.type().signature, s.unit(), s.ruleName(), when);
            String library = describe(r[1], r[2], r[3], r[4]);
            if (!java.equals(library)) {
                differences.add(r[0] + ": table " + java + ", library " + library);
            }
        }
        assertEquals(List.of(), differences);
        Set<String> table = new TreeSet<>();
        for (Setting s : SettingsTable.SETTINGS) {
            if (s.rule() != Rule.NAME) {
                table.add(s.key());
            }
        }
        assertEquals(table, new TreeSet<>(read));
        assertEquals(read.size(), new TreeSet<>(read).size(), "a row read twice: " + read);
    }

    private static String describe(String signature, String unit, String rule, String read) {
        return signature + " [" + unit + "] " + rule + ", read " + read;
    }

    @Test
    void everyPublicFieldOfTheValuesHasARowOfItsType() {
        Set<String> fields = new TreeSet<>();
        for (Field f : FoamSettings.class.getFields()) {
            if (Modifier.isStatic(f.getModifiers())) {
                continue;
            }
            fields.add(f.getName());
            Setting s = SettingsTable.setting(f.getName());
            if (s != null) {
                assertEquals(s.type().field, f.getType(), f.getName());
            }
        }
        Set<String> expected = new TreeSet<>(SettingsTable.keys());
        // Beyond the settings only the flags CallCalc.cppCalc reads: a run's outputs are NativeRun's.
        expected.addAll(List.of("threadStop", "threadPause"));
        assertEquals(expected, fields);
    }

    @Test
    void eachRuleFitsItsType() {
        Map<Rule, Set<Type>> fits = Map.of(Rule.ANY, Set.of(Type.D), Rule.POSITIVE, Set.of(Type.D),
                Rule.NONZERO, Set.of(Type.D), Rule.NONNEGATIVE, Set.of(Type.D), Rule.COUNT, Set.of(Type.I), Rule.LIMIT, Set.of(Type.J),
                Rule.NAME, Set.of(Type.STRING), Rule.CHOICE, Set.of(Type.STRING), Rule.FRACTION, Set.of(Type.D));
        for (Setting s : SettingsTable.SETTINGS) {
            assertTrue(fits.get(s.rule()).contains(s.type()), s.key() + ": " + s.rule() + " on " + s.type());
            assertTrue(SettingsTable.GROUPS.contains(s.group()), s.key() + ": group " + s.group());
        }
    }

    /** examples/default.properties is the table's own: written by the defaults command, every setting at its default. */
    @Test
    void theDefaultsFileIsWhatTheTableWrites() throws Exception {
        Path file = Path.of(System.getProperty("foamfreeze.source"), "examples", "default.properties");
        assertEquals(SettingsFile.defaultsText(), Files.readString(file),
                "regenerate it with: java -jar foamfreeze.jar defaults > examples/default.properties");
        FoamSettings read = new FoamSettings();
        read.numSpace = 1; // the file must set every key itself
        read.scheme = "implicit";
        SettingsFile.load(read, file);
        for (Setting s : SettingsTable.SETTINGS) {
            assertEquals(s.defaultValue(), read.get(s.key()), s.key());
        }
    }

    /** The README's table of settings lists the engine's rows in its order, with their units and defaults. */
    @Test
    void theReadmeTableIsTheEnginesTable() throws Exception {
        List<String> readme = new ArrayList<>();
        for (String line : Files.readAllLines(Path.of(System.getProperty("foamfreeze.source"), "README.md"))) {
            String[] f = line.split("\\|", -1);
            if (f.length > 4 && f[1].trim().matches("`[A-Za-z]+`") && SettingsTable.setting(f[1].trim().replace("`", "")) != null) {
                readme.add(f[1].trim().replace("`", "") + " [" + f[2].trim() + "] " + f[3].trim());
            }
        }
        List<String> table = new ArrayList<>();
        for (Setting s : SettingsTable.SETTINGS) {
            String d = s.defaultValue() instanceof Double v ? NumberText.format(v) : String.valueOf(s.defaultValue());
            table.add(s.key() + " [" + (s.unit().isEmpty() ? "-" : s.unit()) + "] " + d);
        }
        assertEquals(table, readme);
    }
}
