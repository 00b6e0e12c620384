package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.Set;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class AutoGridTest {
    static FoamSettings auto(String height, String phiD) {
        FoamSettings s = new FoamSettings();
        s.set("foamHeight", height, null);
        s.set("phiD", phiD, null);
        s.set("numSpace", "auto", "s.properties:1");
        s.set("timeInterv", "auto", "s.properties:2");
        return s;
    }

    /** The chosen grid and step are the advice's own suggestions, and it calls them safe. */
    @ParameterizedTest
    @CsvSource({"0.02, 1e-9", "0.05, 1e-9", "0.1, 1e-9", "0.15, 1e-9", "0.2, 1e-9", "0.1, 2e-9", "0.01, 5e-10"})
    void choicesAreSafeWithTheAdvicesMargin(String height, String phiD) {
        FoamSettings s = auto(height, phiD);
        assertEquals("auto", s.text("numSpace"));
        List<String> lines = AutoGrid.resolve(s);
        assertEquals(Set.of(), s.autoKeys());
        assertTrue(lines.get(0).startsWith("numSpace = auto: " + s.numSpace + " "), lines.toString());
        assertTrue(lines.get(1).startsWith("timeInterv = auto: " + NumberText.format(s.timeInterv) + " s "), lines.toString());

        StabilityAdvice advice = new StabilityAdvice(s);
        assertTrue(advice.safe(), advice.warnings.toString());
        int coarsest = Math.max(advice.minNumSpaceInitial, advice.minNumSpaceGathered);
        // 1.5 times the coarsest stable grid, or the finer one that keeps the odd-even zig-zag away
        boolean smooth = lines.get(0).contains("free of the odd-even zig-zag");
        assertTrue(s.numSpace >= 1.5 * coarsest && (smooth || s.numSpace < 1.5 * coarsest + 10), s.numSpace + " for " + coarsest);
        assertFalse(advice.summary().contains("zig-zag"), advice.summary());
        assertEquals(advice.suggestedTimeInterv(), s.timeInterv);
        assertTrue(s.timeInterv <= StabilityAdvice.MARGIN * advice.maxTimeInterv());
        assertEquals("s.properties:1", s.origin("numSpace"), "messages still point at the line that said auto");
    }

    /** The implicit scheme's grid follows the cell size it needs for accuracy, its step the cell's diffusion time. */
    @ParameterizedTest
    @CsvSource({"0.02, 100, 0.2", "0.1, 100, 6", "0.15, 150, 6", "0.5, 500, 6"})
    void theImplicitSchemeGetsCellsOfAtMostOneMillimetre(String height, int numSpace, double step) {
        FoamSettings s = auto(height, "1e-7");
        s.set("scheme", "implicit", null);
        // The first choice, before any doubling for accuracy (which runs the column).
        s.set("accuracy", "0", null);
        List<String> lines = AutoGrid.resolve(s);
        assertEquals(numSpace, s.numSpace, lines.toString());
        // heat crosses a cell of dz in about dz^2 / (k / (rho cp)) s; the step is that, to one digit
        double cell = s.foamHeight / s.numSpace;
        double crossing = cell * cell * s.density * s.cp / s.thermCond;
        assertTrue(s.timeInterv <= crossing && s.timeInterv > crossing / 10, s.timeInterv + " for " + crossing);
        assertEquals(step, s.timeInterv, lines.toString());
        assertTrue(lines.get(0).contains("implicit scheme"), lines.toString());
    }

    @Test
    void aGivenGridKeepsItsValueAndOnlyTheStepIsChosen() {
        FoamSettings s = new FoamSettings();
        s.set("numSpace", "300", null);
        s.set("timeInterv", "auto", null);
        AutoGrid.resolve(s);
        assertEquals(300, s.numSpace);
        assertEquals(new StabilityAdvice(s).suggestedTimeInterv(), s.timeInterv);
    }

    @Test
    void noStableStepIsAnErrorNamingTheLine() {
        FoamSettings s = new FoamSettings();
        s.set("numSpace", "20", null); // far too coarse for the liquid that gathers at the bottom
        s.set("timeInterv", "auto", "s.properties:4");
        SettingsException e = assertThrows(SettingsException.class, () -> AutoGrid.resolve(s));
        assertEquals("timeInterv", e.key());
        assertTrue(e.getMessage().startsWith("s.properties:4: \"timeInterv\" = auto: no time step is stable with numSpace = 20"),
                e.getMessage());
    }

    @Test
    void otherSettingsAreCheckedFirst() {
        FoamSettings s = auto("-0.1", "1e-9");
        SettingsException e = assertThrows(SettingsException.class, () -> AutoGrid.resolve(s));
        assertEquals("foamHeight", e.key());
    }

    @Test
    void settingAValueEndsAuto() {
        FoamSettings s = auto("0.1", "1e-9");
        FoamSettings copy = s.copy();
        s.set("numSpace", "90", null);
        assertEquals(Set.of("timeInterv"), s.autoKeys());
        assertEquals(Set.of("numSpace", "timeInterv"), copy.autoKeys());
        assertTrue(SettingsFile.text(copy).contains("\nnumSpace = auto\n"));
        assertThrows(SettingsException.class, () -> s.set("maxIter", "auto", null));
    }
}
