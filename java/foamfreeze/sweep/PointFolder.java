package foamfreeze.sweep;

import java.nio.file.Path;

/**
 * The folder of one point, {@code DIR/point-0007/}: its settings, its report (and beside it
 * whatever a run writes, named after it), and its result, written last, so a folder with a
 * result holds a finished point.
 */
public record PointFolder(Path dir) {
    public static final String SETTINGS = "settings.properties";
    public static final String REPORT = "report.txt";
    public static final String RESULT = "result.properties";

    /** The folder of point {@code index} of a sweep of {@code size} points under {@code out}. */
    public static PointFolder of(Path out, int index, int size) {
        int width = Math.max(4, String.valueOf(Math.max(size - 1, 0)).length());
        return new PointFolder(out.resolve(String.format("point-%0" + width + "d", index)));
    }

    public Path settings() {
        return dir.resolve(SETTINGS);
    }

    public Path report() {
        return dir.resolve(REPORT);
    }

    public Path result() {
        return dir.resolve(RESULT);
    }
}
