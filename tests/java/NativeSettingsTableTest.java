import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The settings table the library prints (foamfreeze-settings-table) is the one it reads and
 * enforces: every row it always reads a field of the settings class with that JNI type, every
 * scheme row a field of the scheme settings class, and every rule refusing a bad value with a
 * message that names the setting and its unit.
 */
class NativeSettingsTableTest {
    /** One printed row: key, JNI signature, unit, rule, when it is read. */
    record Row(String key, String signature, String unit, String rule, String read) {
        /** A setting of the scheme, which only SchemeSettings has. */
        boolean scheme() {
            return Arrays.stream(SchemeSettings.class.getDeclaredFields()).anyMatch(f -> f.getName().equals(key));
        }

        boolean always() {
            return read.equals("always");
        }
    }

    private static List<Row> rows;

    @TempDir
    Path dir;

    @BeforeAll
    static void readTable() throws Exception {
        Process p = new ProcessBuilder(System.getProperty("foamfreeze.settingsTable"))
                .redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(p.waitFor(30, TimeUnit.SECONDS));
        assertEquals(0, p.exitValue(), out);
        rows = out.lines().map(line -> {
            String[] f = line.split("\t", -1);
            assertEquals(5, f.length, line);
            return new Row(f[0], f[1], f[2], f[3], f[4]);
        }).toList();
    }

    static Stream<Row> rows() throws Exception {
        if (rows == null) {
            readTable();
        }
        return rows.stream();
    }

    private static String signature(Class<?> type) {
        return type == double.class ? "D" : type == int.class ? "I" : type == long.class ? "J"
                : type == String.class ? "Ljava/lang/String;" : type.getName();
    }

    private static Map<String, String> fields(Field[] fields) {
        return Arrays.stream(fields)
                .filter(f -> !List.of("fileName", "threadStop", "threadPause", "runFigures").contains(f.getName()))
                .collect(Collectors.toMap(Field::getName, f -> signature(f.getType())));
    }

    @Test
    void everySettingOfTheSettingsClassIsARowWithItsType() {
        Map<String, String> column = fields(TestSettings.class.getFields());
        assertEquals(column, rows.stream().filter(r -> !r.scheme()).collect(Collectors.toMap(Row::key, Row::signature)));
        Map<String, String> scheme = fields(SchemeSettings.class.getDeclaredFields());
        assertEquals(scheme, rows.stream().filter(Row::scheme).collect(Collectors.toMap(Row::key, Row::signature)));
        assertEquals(column.size() + scheme.size(), rows.size(), "no key twice");
        assertEquals(List.of("optional", "optional", "implicit", "implicit", "optional", "implicit"),
                rows.stream().filter(Row::scheme).map(Row::read).toList(),
                "the scheme first, then its tolerances, then the instants and the accuracy of every run");
        // Older settings classes have no time limit: the library reads it when it is there.
        assertEquals(List.of("maxTime"), rows.stream().filter(r -> !r.scheme() && !r.always()).map(Row::key).toList());
    }

    @Test
    void wholeNumbersAreCountsOrTheLimit() {
        for (Row r : rows) {
            boolean whole = List.of("I", "J").contains(r.signature());
            assertEquals(whole, List.of("COUNT", "LIMIT").contains(r.rule()), r.toString());
            assertEquals(r.signature().equals("Ljava/lang/String;"), r.rule().startsWith("CHOICE("), r.toString());
            assertTrue(List.of("ANY", "POSITIVE", "NONZERO", "COUNT", "LIMIT", "FRACTION", "NONNEGATIVE").contains(r.rule())
                    || r.rule().matches("CHOICE\\(\\w+(\\|\\w+)+\\)"), r.toString());
            if (whole) {
                assertEquals("", r.unit(), r.toString());
            }
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rows")
    void theLibraryEnforcesTheRuleWithTheUnit(Row r) throws Exception {
        String report = dir.resolve("report.txt").toString();
        TestSettings s = r.scheme() ? new SchemeSettings(report) : new TestSettings(report);
        Field f = s.getClass().getField(r.key());
        String unit = r.unit().isEmpty() ? "" : " " + r.unit();
        String expected;
        switch (r.rule()) {
            case "POSITIVE" -> {
                f.setDouble(s, -2);
                expected = "\"" + r.key() + "\" is -2" + unit + "; it must be positive";
            }
            case "NONZERO" -> {
                f.setDouble(s, 0);
                expected = "\"" + r.key() + "\" is 0" + unit + "; it must not be zero";
            }
            case "NONNEGATIVE" -> {
                f.setDouble(s, -2);
                expected = "\"" + r.key() + "\" is -2" + unit + "; it must not be negative";
            }
            case "ANY" -> {
                f.setDouble(s, Double.POSITIVE_INFINITY);
                expected = "\"" + r.key() + "\" is inf; it must be a finite number";
            }
            case "COUNT" -> {
                f.setInt(s, 0);
                expected = "\"" + r.key() + "\" is 0; it must be at least 1";
            }
            case "FRACTION" -> {
                f.setDouble(s, 1.5);
                expected = "\"" + r.key() + "\" is 1.5; it must lie between 0 and 1";
            }
            case "LIMIT" -> {
                f.setLong(s, 1L << 31);
                expected = "\"" + r.key() + "\" is 2147483648; it must lie between";
            }
            default -> {
                String words = r.rule().substring("CHOICE(".length(), r.rule().length() - 1).replace("|", " or ");
                f.set(s, "none");
                expected = "\"" + r.key() + "\" is \"none\"; it must be " + words;
            }
        }
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                new Run(s)::call);
        assertTrue(e.getMessage().startsWith(expected), e.getMessage() + " / " + expected);
        assertTrue(Files.notExists(dir.resolve("report.txt")));
    }
}
