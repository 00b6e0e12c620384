package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.Arrays;
import java.util.List;
import java.util.Set;

/**
 * {@code numSpace = auto} and {@code timeInterv = auto}: the grid and step the engine chooses for
 * the column at hand (first, for the explicit scheme the coarsest grid stable and free of the
 * odd-even zig-zag and the largest step its stability advice calls safe, with margin; for the
 * implicit scheme cells of at most 1 mm and the time heat needs to cross one cell), the grid then
 * doubled until the time to full freezing meets {@code accuracy}, the step chosen again for each
 * grid. The runner, the window, sweep points and the run record all take their choice from here.
 */
public final class AutoGrid {
    /** The value that asks for a choice. */
    public static final String AUTO = "auto";
    /** The keys that take it. */
    public static final Set<String> KEYS = Set.of("numSpace", "timeInterv");

    private AutoGrid() {
    }

    static boolean accepts(String key, String value) {
        return KEYS.contains(key) && value != null && value.trim().equals(AUTO);
    }

    /**
     * Chooses a value for every key given as "auto", after checking the other settings; returns
     * one line per choice ("numSpace = auto: 130 ..."), empty when nothing was "auto".
     *
     * @throws SettingsException when the other settings are invalid, or no grid or step is stable
     */
    public static List<String> resolve(FoamSettings settings) {
        Set<String> keys = settings.autoKeys();
        if (keys.isEmpty()) {
            return List.of();
        }
        Validation.validate(settings);
        NativeValues v = new NativeValues(settings);
        String[] out = NativeApi.choose(v.real, v.whole, v.text, keys.contains("numSpace"), keys.contains("timeInterv"));
        if (!out[0].equals("ok")) {
            throw new SettingsException(settings.origin(out[1]), out[1], out[2]);
        }
        if (keys.contains("numSpace")) {
            settings.choose("numSpace", (int) v.whole("numSpace"));
        }
        if (keys.contains("timeInterv")) {
            settings.choose("timeInterv", v.real("timeInterv"));
        }
        return List.copyOf(Arrays.asList(out).subList(1, out.length));
    }
}
