package foamfreeze.plot;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/** How to draw a run: which panels, in which order, and whether the liquid fraction is on a log scale. */
public record PlotOptions(List<Panel> panels, boolean logLiquid) {
    /** The three panels of a run. */
    public enum Panel {
        LIQUID, TEMPERATURE, FRONTS;

        public String key() {
            return name().toLowerCase(Locale.ROOT);
        }
    }

    public static final PlotOptions DEFAULT = new PlotOptions(List.of(Panel.values()), false);

    public PlotOptions {
        if (panels.isEmpty()) {
            throw new IllegalArgumentException("no panel to draw");
        }
        panels = List.copyOf(panels);
    }

    public PlotOptions withLogLiquid(boolean log) {
        return new PlotOptions(panels, log);
    }

    /**
     * The panels of a list such as "liquid,temperature,fronts".
     *
     * @throws IllegalArgumentException naming the unknown panel and the known ones
     */
    public static List<Panel> panels(String list) {
        List<Panel> out = new ArrayList<>();
        for (String name : list.split(",", -1)) {
            String n = name.trim().toLowerCase(Locale.ROOT);
            if (n.isEmpty()) {
                throw new IllegalArgumentException("\"" + list + "\" has an empty panel name; give a list such as "
                        + "liquid,temperature,fronts");
            }
            Panel found = null;
            for (Panel p : Panel.values()) {
                if (p.key().equals(n)) {
                    found = p;
                }
            }
            if (found == null) {
                throw new IllegalArgumentException("unknown panel \"" + name.trim() + "\"; the panels are liquid, temperature and fronts");
            }
            if (!out.contains(found)) {
                out.add(found);
            }
        }
        return out;
    }
}
