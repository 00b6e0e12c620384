package foamfreeze.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.settings.SettingsException;
import java.util.List;
import java.util.Set;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** One reading of command lines for run, plot and gui: both spellings of an option, and one-line refusals. */
class OptionsTest {
    static final Set<String> VALUED = Set.of("--settings", "--out");
    static final Set<String> FLAGS = Set.of("--log");

    static String read(String line) {
        Options o = Options.parse("cmd", line.isEmpty() ? new String[0] : line.split(" "), VALUED, FLAGS, 1);
        if (o.help) {
            return "help";
        }
        StringBuilder b = new StringBuilder();
        for (Options.Given g : o.given) {
            b.append(g.name()).append(g.value() == null ? "" : "=" + g.value()).append(' ');
        }
        return b.append(o.plain).toString();
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "--settings a.properties           | --settings=a.properties []",
        "--settings=a.properties           | --settings=a.properties []",
        "--settings=a=b.properties r.txt   | --settings=a=b.properties [r.txt]",
        "--settings= --log                 | --settings= --log []",
        "--out --log                       | --out=--log []",
        "r.txt --help --frobnicate         | help",
        "''                                | []",
    })
    void readsBothSpellingsInOrder(String line, String expected) {
        assertEquals(expected, read(line.equals("''") ? "" : line));
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "--frobnicate                | unknown argument \"--frobnicate\"; see cmd --help",
        "--settings                  | --settings: needs a value; see cmd --help",
        "--log=yes                   | --log: takes no value; see cmd --help",
        "a.txt b.txt                 | cmd takes 1 plain argument, found \"a.txt\" and \"b.txt\"",
    })
    void refusesWhatItCannotReadNamingTheArgument(String line, String message) {
        SettingsException e = assertThrows(SettingsException.class, () -> read(line));
        assertEquals(message, e.getMessage());
    }

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {"run", "plot", "gui"})
    void everyCommandTakesTheEqualsSpelling(String command) {
        // The same options through each command's own reader: gui once refused --settings=FILE.
        String[] args = switch (command) {
            case "run" -> new String[] {"--settings=x.properties", "--report=r.txt"};
            case "plot" -> new String[] {"r.txt", "--out=p.png", "--time=5min"};
            default -> new String[] {"--settings=x.properties", "--screenshot=s.png"};
        };
        Set<String> valued = switch (command) {
            case "run" -> Set.of("--settings", "--set", "--report", "--plot");
            case "plot" -> Set.of("--time", "--size", "--panels", "--out");
            default -> Set.of("--settings", "--screenshot");
        };
        Options o = Options.parse(command, args, valued, Set.of("--log"), command.equals("plot") ? 1 : 0);
        assertEquals(2, o.given.size());
        assertTrue(o.given.stream().allMatch(g -> g.value() != null && !g.value().isEmpty()), o.given.toString());
        if (command.equals("plot")) {
            assertEquals(List.of("r.txt"), o.plain);
            assertEquals(300.0, PlotArguments.parse(args).time);
        }
    }
}
