package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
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
        Choice c = choose(settings, keys);
        if (c.failedKey() != null) {
            throw new SettingsException(settings.origin(c.failedKey()), c.failedKey(), c.lines().get(0));
        }
        if (keys.contains("numSpace")) {
            settings.choose("numSpace", c.numSpace());
        }
        if (keys.contains("timeInterv")) {
            settings.choose("timeInterv", c.timeInterv());
        }
        return c.lines();
    }

    /**
     * True when choosing for these (valid) settings means solving the column, because the grid
     * is refined for accuracy and the choice is not known yet: the window makes it off its event
     * thread.
     */
    public static boolean solves(FoamSettings settings) {
        if (!settings.autoKeys().contains("numSpace") || !(settings.accuracy > 0)) {
            return false;
        }
        synchronized (CHOSEN) {
            return !CHOSEN.containsKey(SettingsFile.text(settings));
        }
    }

    private static Choice choose(FoamSettings settings, Set<String> keys) {
        String text = SettingsFile.text(settings);
        synchronized (CHOSEN) {
            Choice c = CHOSEN.get(text);
            if (c != null) {
                return c;
            }
        }
        NativeValues v = new NativeValues(settings);
        String[] out = NativeApi.choose(v.real, v.whole, v.text, keys.contains("numSpace"), keys.contains("timeInterv"));
        // A refusal is kept as well, so that asking again does not solve the column again.
        Choice c = out[0].equals("ok")
                ? new Choice((int) v.whole("numSpace"), v.real("timeInterv"), List.copyOf(Arrays.asList(out).subList(1, out.length)), null)
                : new Choice(0, 0, List.of(out[2]), out[1]);
        synchronized (CHOSEN) {
            CHOSEN.put(text, c);
        }
        return c;
    }

    /** What the engine chose for one settings text, or the key and message of its refusal. */
    private record Choice(int numSpace, double timeInterv, List<String> lines, String failedKey) {
    }

    /**
     * The choices made lately, by the complete settings text: refining a grid for accuracy solves
     * the column several times, and a sweep prepares each point more than once (its hash, its
     * run, the summary), the window on every check of the same form.
     */
    private static final Map<String, Choice> CHOSEN = new LinkedHashMap<>(16, 0.75f, true) {
        @Override
        protected boolean removeEldestEntry(Map.Entry<String, Choice> eldest) {
            return size() > 256;
        }
    };
}
