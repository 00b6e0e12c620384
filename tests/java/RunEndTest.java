import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import foamfreeze.engine.RunEnd;
import foamfreeze.engine.Simulation;
import foamfreeze.settings.FoamSettings;
import foamfreeze.sweep.CsvRows;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * How a run ended is the engine's word, and every front end prints the same for the same end:
 * the runner's summary, its run record and a sweep point of the same settings.
 */
class RunEndTest {
    /** A 1 cm column that freezes in a fraction of a second. */
    static final String SMALL = "numSpace=20;foamHeight=0.01";

    @TempDir
    Path dir;

    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "                             | column frozen after 6816 iterations",
        "maxIter=99                   | iteration limit reached after 100 iterations",
        "maxTime=10                   | time limit reached after 200 iterations",
        "tempInitial=263.15           | no iteration: the column is already frozen at the start",
        // The bottom node never freezes: whatever share the fronts show, the limit ended it.
        "tempBottom=273.15;maxTime=600 | time limit reached after 12000 iterations",
    })
    void theRunnerItsRecordAndASweepPointSayTheSame(String changes, String words) throws Exception {
        List<String> sets = new ArrayList<>(List.of(SMALL.split(";")));
        if (changes != null) {
            sets.addAll(List.of(changes.split(";")));
        }
        List<String> args = new ArrayList<>(List.of("run", "--report", "r.txt"));
        StringBuilder sweep = new StringBuilder("sweep.plotFreq = 1000\n");
        for (String s : sets) {
            args.add("--set");
            args.add(s);
            sweep.append(s.replace("=", " = ")).append('\n');
        }
        Jar.Result run = Jar.run(dir, null, args.toArray(new String[0]));
        assertEquals(0, run.status(), run.err());
        String said = run.out().lines().findFirst().orElse("");
        assertTrue(said.startsWith("foamfreeze: " + words), said);
        String how = said.substring("foamfreeze: ".length());
        assertTrue(Files.readString(dir.resolve("r.run.properties")).contains("# outcome: " + how + "\n"));

        Files.writeString(dir.resolve("one.properties"), sweep);
        Jar.Result point = Jar.run(dir, null, "sweep", "one.properties");
        assertEquals(0, point.status(), point.err());
        List<List<String>> rows = CsvRows.parse(Files.readString(dir.resolve("one/summary.csv")));
        assertEquals(how, rows.get(1).get(rows.get(0).indexOf("message")));
    }

    @Test
    void aRunStoppedBeforeItsFirstIterationSaysSo() throws Exception {
        FoamSettings s = new FoamSettings();
        s.numSpace = 20;
        s.foamHeight = 0.01;
        s.fileName = dir.resolve("stopped.txt").toString();
        Simulation sim = new Simulation(s, new Simulation.NoDisplay(), new Simulation.NoDisplay());
        sim.stop();
        sim.run();
        assertEquals(RunEnd.STOPPED, sim.snapshot().end);
        assertEquals("run stopped after 0 iterations", sim.snapshot().end.words(0, s));
        assertEquals(RunEnd.NONE, new Simulation(new FoamSettings(), new Simulation.NoDisplay(),
                new Simulation.NoDisplay()).snapshot().end);
    }
}
