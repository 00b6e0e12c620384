package foamfreeze.results;

import java.nio.file.Path;

/**
 * The files one run leaves, all named after its report: the report itself, the full-precision
 * tables of the profiles and the fronts, the record of its settings and origin, and the PNG.
 * This is the one place that names them.
 */
public record RunFiles(Path report, Path profiles, Path fronts, Path record, Path plot) {
    public static final String PROFILES = ".profiles.csv";
    public static final String FRONTS = ".fronts.csv";
    public static final String RECORD = ".run.properties";
    public static final String PLOT = ".png";

    /** The files of a run writing {@code report}; the PNG is {@code plot}, or by default named after the report. */
    public static RunFiles of(Path report, Path plot) {
        Path r = report.toAbsolutePath();
        String stem = stem(r.getFileName().toString());
        return new RunFiles(r, r.resolveSibling(stem + PROFILES), r.resolveSibling(stem + FRONTS),
                r.resolveSibling(stem + RECORD), plot != null ? plot.toAbsolutePath() : r.resolveSibling(stem + PLOT));
    }

    /**
     * The files of the run that left {@code any}: one of its tables, its record or its PNG, or
     * the report (whose own name is then taken from the record when there is one).
     */
    public static RunFiles find(Path any) {
        Path f = any.toAbsolutePath().normalize();
        if (f.getFileName() == null) {
            throw new IllegalArgumentException(f + " names no file of a run");
        }
        String name = f.getFileName().toString();
        for (String suffix : new String[] {PROFILES, FRONTS, RECORD}) {
            if (name.endsWith(suffix) && name.length() > suffix.length()) {
                String stem = name.substring(0, name.length() - suffix.length());
                Path record = f.resolveSibling(stem + RECORD);
                String reported = reportName(record);
                Path base = f.resolveSibling(reported != null && stem(reported).equals(stem) ? reported : stem);
                return new RunFiles(base, base.resolveSibling(stem + PROFILES), base.resolveSibling(stem + FRONTS),
                        record, base.resolveSibling(stem + PLOT));
            }
        }
        return of(f, null);
    }

    /** The file name of the report a run record names in its comments ("# report: PATH ..."), or null. */
    private static String reportName(Path record) {
        if (!java.nio.file.Files.isRegularFile(record)) {
            return null;
        }
        try (java.io.BufferedReader in = java.nio.file.Files.newBufferedReader(record, java.nio.charset.StandardCharsets.UTF_8)) {
            for (String line = in.readLine(); line != null && line.startsWith("#"); line = in.readLine()) {
                if (line.startsWith("# report: ")) {
                    String path = line.substring("# report: ".length());
                    int note = path.indexOf(" (fileName below");
                    Path p = Path.of(note >= 0 ? path.substring(0, note) : path).getFileName();
                    return p == null ? null : p.toString();
                }
            }
        } catch (java.io.IOException | RuntimeException e) {
            // without the record the report is named after the table
        }
        return null;
    }

    /** "report" for "report.txt"; a name without an extension stays as it is. */
    static String stem(String name) {
        int dot = name.lastIndexOf('.');
        return dot > 0 ? name.substring(0, dot) : name;
    }
}
