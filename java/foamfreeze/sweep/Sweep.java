package foamfreeze.sweep;

import foamfreeze.settings.SettingsException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * A sweep as its file describes it: the settings every point shares, the varied settings and
 * how they combine. Points are built on demand from their index, the last axis varying fastest
 * in a grid.
 */
public final class Sweep {
    /** More points than this need an explicit go-ahead. */
    public static final int DEFAULT_LIMIT = 10_000;

    private final Path file;
    private final List<SettingLine> base;
    private final List<Axis> axes;
    private final SweepMode mode;
    private final int size;

    Sweep(Path file, List<SettingLine> base, List<Axis> axes, SweepMode mode, String modeWhere) {
        this.file = file;
        this.base = List.copyOf(base);
        this.axes = List.copyOf(axes);
        this.mode = mode;
        this.size = mode == SweepMode.ZIP ? zipSize(modeWhere) : gridSize();
    }

    public Path file() {
        return file;
    }

    public List<Axis> axes() {
        return axes;
    }

    public SweepMode mode() {
        return mode;
    }

    /** The settings every point shares, as the file gives them. */
    public List<SettingLine> base() {
        return base;
    }

    /** The varied keys, in the order of their sweep lines. */
    public List<String> keys() {
        List<String> k = new ArrayList<>();
        for (Axis a : axes) {
            k.add(a.key());
        }
        return k;
    }

    /** The number of points. */
    public int size() {
        return size;
    }

    /** The point with this index, from 0 to size() - 1. */
    public SweepPoint point(int index) {
        if (index < 0 || index >= size) {
            throw new IndexOutOfBoundsException("point " + index + " of a sweep of " + size + " points");
        }
        int[] choice = new int[axes.size()];
        int rest = index;
        for (int a = axes.size() - 1; a >= 0; a--) {
            if (mode == SweepMode.ZIP) {
                choice[a] = index;
            } else {
                choice[a] = rest % axes.get(a).size();
                rest /= axes.get(a).size();
            }
        }
        return SweepPoint.of(index, base, axes, choice);
    }

    /** Refuses a sweep of more than {@code limit} points unless the caller said yes to it. */
    public void requireSize(int limit, boolean yes) {
        if (size > limit && !yes) {
            throw new SettingsException(file.toString(), null, String.format(Locale.ROOT,
                    "the sweep has %d points, more than %d; add --yes to run them all", size, limit));
        }
    }

    private int gridSize() {
        long n = 1;
        for (Axis a : axes) {
            n *= a.size();
            if (n > Integer.MAX_VALUE) {
                throw new SettingsException(a.where(), a.key(), "the sweep has more than " + Integer.MAX_VALUE
                        + " points");
            }
        }
        return (int) n;
    }

    private int zipSize(String modeWhere) {
        Axis first = axes.get(0);
        for (Axis a : axes) {
            if (a.size() != first.size()) {
                throw new SettingsException(a.where(), a.key(), String.format(Locale.ROOT,
                        "\"sweep.%s\" has %d values and \"sweep.%s\" (%s) has %d; with sweep.mode = zip (%s) "
                        + "every sweep line needs the same number of values",
                        a.key(), a.size(), first.key(), first.where(), first.size(), modeWhere));
            }
        }
        return first.size();
    }
}
