package foamfreeze.results;

import foamfreeze.engine.FrontHistory;
import foamfreeze.engine.Snapshot;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsFile;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A finished run read back from its files: the settings from its record (the defaults where it
 * has none), every saved instant of the profile table, and the fronts. Any instant becomes a
 * {@link Snapshot}, which the plots draw as they draw a running simulation.
 */
public final class SavedRun {
    public final RunFiles files;
    public final FoamSettings settings;
    /** True when the settings come from the run's record, not from the defaults. */
    public final boolean recorded;
    public final FrontHistory fronts;
    /** How the run ended, as its record says ("column frozen after ...", "run failed at ..."); null without one. */
    public final String outcome;
    /** What was left out of the files as read (an instant the table was cut in), one line each. */
    public final List<String> notes;
    private final int[] iteration;
    private final double[] time;
    private final double[][] depth;
    private final double[][] liquid;
    private final double[][] temperature;
    private final double[] upper;
    private final double[] lower;
    private final double[] nodeUpper;
    private final double[] nodeLower;

    private SavedRun(RunFiles files, FoamSettings settings, boolean recorded, String outcome, CsvTable profiles,
            CsvTable frontTable) throws IOException {
        this.files = files;
        this.settings = settings;
        this.recorded = recorded;
        this.outcome = outcome;
        List<String> notes = new ArrayList<>();
        double[] it = profiles.column("iteration");
        double[] t = profiles.column("time_s");
        double[] z = profiles.column("depth_m");
        double[] a = profiles.column("liquid_fraction");
        double[] temp = profiles.column("temperature_K");
        List<int[]> spans = new ArrayList<>();
        for (int r = 0; r < profiles.rows(); r++) {
            if (r == 0 || it[r] != it[r - 1]) {
                spans.add(new int[] {r, r + 1});
            } else {
                spans.get(spans.size() - 1)[1] = r + 1;
            }
        }
        if (spans.isEmpty()) {
            throw new IOException(files.profiles() + ": no saved instant");
        }
        int nodes = spans.get(0)[1] - spans.get(0)[0];
        for (int k = 0; k < spans.size(); k++) {
            int from = spans.get(k)[0];
            int to = spans.get(k)[1];
            boolean last = k == spans.size() - 1;
            if (to - from != nodes && last && k > 0) {
                // A run killed while writing, or a copy cut short: the instant is not whole.
                notes.add(files.profiles() + " ends within instant " + (k + 1) + " (" + (to - from) + " of " + nodes
                        + " rows, iteration " + (long) it[from] + "); it is left out");
                spans.remove(k);
                break;
            }
            if (to - from != nodes) {
                throw new IOException(files.profiles() + ":" + profiles.line(from) + ": instant " + (k + 1) + " (iteration "
                        + (long) it[from] + ") has " + (to - from) + " rows, the first has " + nodes
                        + "; the table is not one a run wrote");
            }
            if (k > 0 && !(it[from] > it[spans.get(k - 1)[0]])) {
                throw new IOException(files.profiles() + ":" + profiles.line(from) + ": iteration " + (long) it[from]
                        + " comes after iteration " + (long) it[spans.get(k - 1)[0]] + "; the rows are out of order");
            }
            for (int r = from + 1; r < to; r++) {
                if (!(z[r] > z[r - 1])) {
                    throw new IOException(files.profiles() + ":" + profiles.line(r) + ": depth " + z[r] + " m after "
                            + z[r - 1] + " m; the rows of an instant go down the column");
                }
            }
        }
        if (profiles.truncated && notes.isEmpty()) {
            notes.add(files.profiles() + " ends within a row; the instants before it are shown");
        }
        this.notes = List.copyOf(notes);
        int n = spans.size();
        iteration = new int[n];
        time = new double[n];
        depth = new double[n][];
        liquid = new double[n][];
        temperature = new double[n][];
        for (int k = 0; k < n; k++) {
            int from = spans.get(k)[0];
            int to = spans.get(k)[1];
            iteration[k] = (int) it[from];
            time[k] = t[from];
            depth[k] = Arrays.copyOfRange(z, from, to);
            liquid[k] = Arrays.copyOfRange(a, from, to);
            temperature[k] = Arrays.copyOfRange(temp, from, to);
        }
        upper = new double[n];
        lower = new double[n];
        Arrays.fill(upper, Double.NaN);
        Arrays.fill(lower, Double.NaN);
        nodeUpper = new double[n];
        nodeLower = new double[n];
        Arrays.fill(nodeUpper, Double.NaN);
        Arrays.fill(nodeLower, Double.NaN);
        if (frontTable != null) {
            boolean nodal = frontTable.names.contains("upper_front_node_depth_m");
            double[] nu = nodal ? frontTable.column("upper_front_node_depth_m") : null;
            double[] nl = nodal ? frontTable.column("lower_front_node_depth_m") : null;
            fronts = fronts(frontTable);
            double[] fi = frontTable.column("iteration");
            // The instants of the two tables are the same; match them by iteration all the same.
            for (int k = 0, r = 0; k < n; k++) {
                while (r < fi.length && fi[r] < iteration[k]) {
                    r++;
                }
                if (r < fi.length && fi[r] == iteration[k]) {
                    upper[k] = fronts.upper(r);
                    lower[k] = fronts.lower(r);
                    // Tables of earlier versions hold only the nodal fronts.
                    nodeUpper[k] = nodal ? nu[r] : upper[k];
                    nodeLower[k] = nodal ? nl[r] : lower[k];
                }
            }
        } else {
            fronts = FrontHistory.EMPTY;
        }
    }

    /** Reads the run that left {@code files}; the fronts table and the record are optional. */
    public static SavedRun load(RunFiles files) throws IOException {
        FoamSettings settings = new FoamSettings();
        boolean recorded = Files.isRegularFile(files.record());
        if (recorded) {
            SettingsFile.load(settings, files.record());
        }
        CsvTable profiles;
        try {
            profiles = CsvTable.read(files.profiles());
        } catch (NoSuchFileException e) {
            throw new IOException("no profile table " + files.profiles() + " (a run of this version writes it beside its report)");
        }
        CsvTable fronts = Files.isRegularFile(files.fronts()) ? CsvTable.read(files.fronts()) : null;
        SavedRun run = new SavedRun(files, settings, recorded, recorded ? outcome(files.record()) : null, profiles, fronts);
        if (!recorded) {
            // Without a record, the table itself gives the column height and the step.
            double[] last = run.depth[0];
            settings.foamHeight = last[last.length - 1];
            int k = run.size() - 1;
            if (run.iteration[k] > 0) {
                settings.timeInterv = run.time[k] / run.iteration[k];
            }
        }
        return run;
    }

    /** The "outcome:" line among the comments at the top of a run record, or null. */
    private static String outcome(java.nio.file.Path record) {
        try (java.io.BufferedReader in = Files.newBufferedReader(record, java.nio.charset.StandardCharsets.UTF_8)) {
            for (String line = in.readLine(); line != null && line.startsWith("#"); line = in.readLine()) {
                if (line.startsWith("# outcome: ")) {
                    return line.substring("# outcome: ".length()).trim();
                }
            }
        } catch (IOException | RuntimeException e) {
            // the record was read as settings already; its comments are only for the caption
        }
        return null;
    }

    /** True when the record says the run failed. */
    public boolean failed() {
        return outcome != null && outcome.startsWith("run failed");
    }

    static FrontHistory fronts(CsvTable t) {
        double[] met = t.names.contains("fronts_met_time_s") ? t.column("fronts_met_time_s") : new double[0];
        double[] where = t.names.contains("fronts_met_depth_m") ? t.column("fronts_met_depth_m") : new double[0];
        double metTime = Double.NaN;
        double metDepth = Double.NaN;
        for (int r = 0; r < met.length; r++) {
            if (!Double.isNaN(met[r])) {
                metTime = met[r];
                metDepth = where[r];
            }
        }
        return new FrontHistory(t.column("time_s"), t.column("upper_front_depth_m"), t.column("lower_front_depth_m"),
                metTime, metDepth);
    }

    /** The number of saved instants. */
    public int size() {
        return iteration.length;
    }

    public double time(int k) {
        return time[k];
    }

    public int iteration(int k) {
        return iteration[k];
    }

    /**
     * The instant whose time is nearest to {@code seconds} (the earlier one on a tie); a time
     * before the first or after the last saved instant gives that instant.
     */
    public int nearest(double seconds) {
        int lastK = time.length - 1;
        if (seconds >= time[lastK]) {
            return lastK;
        }
        if (seconds <= time[0]) {
            return 0;
        }
        int best = 0;
        for (int k = 1; k < time.length; k++) {
            if (Math.abs(time[k] - seconds) < Math.abs(time[best] - seconds)) {
                best = k;
            }
        }
        return best;
    }

    /** Instant k as the plots draw it: the start, the instant before it and this one. */
    public Snapshot snapshot(int k) {
        int prev = Math.max(k - 1, 0);
        double[] noRange = {Double.NaN, Double.NaN};
        double[] frontInfo = {nodeUpper[k], nodeLower[k], iteration[k]};
        return new Snapshot(settings, depth[k], liquid[0], liquid[prev], liquid[k], temperature[0], temperature[prev],
                temperature[k], noRange, noRange, frontInfo, fronts, true, true, new double[] {upper[k], lower[k]});
    }
}
