package foamfreeze.sweep;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The rows of {@code summary.csv}: a header, then one row per point. RFC 4180 (commas, fields
 * with a comma, quote or line break in double quotes, quotes doubled), no comment lines, and an
 * empty field where a number is missing, so pandas' {@code read_csv} and gnuplot with
 * {@code set datafile separator ','} read it as it is.
 */
public final class SummaryCsv {
    /** The columns after the index and the varied settings. */
    public static final List<String> COLUMNS = List.of("status", "message", "end_reason", "iterations",
            "time_to_freeze_s", "meeting_depth_m", "front_top_m", "front_bottom_m", "pool_depth_m", "over_wet_depth_m",
            "liquid_start_m", "liquid_end_m", "num_space", "time_interv_s", "auto", "error_estimate", "converged_time_s",
            "fronts_error_m", "wall_time_s");

    private SummaryCsv() {
    }

    public static String header(List<String> keys) {
        List<String> names = new ArrayList<>();
        names.add("index");
        names.addAll(keys);
        names.addAll(COLUMNS);
        return line(names);
    }

    public static String row(List<String> keys, PointResult r) {
        List<String> f = new ArrayList<>();
        f.add(String.valueOf(r.index()));
        for (String k : keys) {
            f.add(r.varied().getOrDefault(k, ""));
        }
        f.add(r.status().text());
        f.add(r.message());
        PointResult.Detail d = r.detail();
        f.add(d.endReason());
        f.add(r.status() == PointStatus.REFUSED ? "" : String.valueOf(r.iterations()));
        f.add(number(r.timeToFreeze()));
        f.add(number(d.meetingDepth()));
        f.add(number(r.frontTop()));
        f.add(number(r.frontBottom()));
        f.add(number(d.poolDepth()));
        f.add(number(d.overWetDepth()));
        f.add(number(r.liquidStart()));
        f.add(number(r.liquidEnd()));
        f.add(d.numSpace() > 0 ? String.valueOf(d.numSpace()) : "");
        f.add(number(d.timeInterv()));
        f.add(d.auto());
        f.add(number(d.errorEstimate()));
        f.add(number(d.convergedTime()));
        f.add(number(d.frontsError()));
        f.add(String.format(Locale.ROOT, "%.3f", r.wallSeconds()));
        return line(f);
    }

    /** A number that reads back exactly, or an empty field for NaN. */
    static String number(double v) {
        return Double.isNaN(v) ? "" : Double.toString(v);
    }

    static String line(List<String> fields) {
        StringBuilder b = new StringBuilder();
        for (int k = 0; k < fields.size(); k++) {
            if (k > 0) {
                b.append(',');
            }
            b.append(field(fields.get(k)));
        }
        return b.append('\n').toString();
    }

    /** A field as RFC 4180 writes it; also quoted when blanks around it would be lost. */
    static String field(String v) {
        boolean quote = v.indexOf(',') >= 0 || v.indexOf('"') >= 0 || v.indexOf('\n') >= 0 || v.indexOf('\r') >= 0
                || (!v.isEmpty() && (Character.isWhitespace(v.charAt(0)) || Character.isWhitespace(v.charAt(v.length() - 1))));
        return quote ? '"' + v.replace("\"", "\"\"") + '"' : v;
    }
}
