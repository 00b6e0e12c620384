package foamfreeze.settings;

import foamfreeze.engine.NativeApi;
import java.util.Locale;

/**
 * Lengths of time as every part of the program writes them: in s, min or h, whichever reads best,
 * switching at 2 min and 2 h. A time's text is the engine's, so that the library's warnings and
 * the application write it alike; the unit here serves the time axis of the plots and estimates.
 */
public final class Duration {
    /** A unit of time: its name and its length in seconds. */
    public enum Unit {
        S("s", 1), MIN("min", 60), H("h", 3600);

        public final String name;
        public final double seconds;

        Unit(String name, double seconds) {
            this.name = name;
            this.seconds = seconds;
        }

        /** The unit that reads best for a time (or the longest of an axis) of this many seconds. */
        public static Unit of(double seconds) {
            double a = Math.abs(seconds);
            return a < 120 ? S : a < 7200 ? MIN : H;
        }
    }

    private Duration() {
    }

    /** "12.5 s", "20.1 min", "5.03 h": a simulated time, with the digits a reader compares, in the engine's words. */
    public static String text(double seconds) {
        return NativeApi.durationText(seconds);
    }

    /** "40 s", "12 min", "3.5 h": an estimate, such as the time a sweep has left. */
    public static String rough(double seconds) {
        Unit u = Unit.of(seconds);
        return String.format(Locale.ROOT, u == Unit.H ? "%.1f %s" : "%.0f %s", seconds / u.seconds, u.name);
    }
}
