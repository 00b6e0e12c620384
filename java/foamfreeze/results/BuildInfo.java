package foamfreeze.results;

import java.io.IOException;
import java.io.InputStream;
import java.util.Properties;

/** What this build of foamfreeze is: the commit it was built from, and whether its tree was modified. */
public final class BuildInfo {
    private static final String RESOURCE = "/foamfreeze/version.properties";

    private BuildInfo() {
    }

    /** "3f2a9c1... (modified)", or "unknown" for a build outside a git checkout. */
    public static String version() {
        Properties p = new Properties();
        try (InputStream in = BuildInfo.class.getResourceAsStream(RESOURCE)) {
            if (in == null) {
                return "unknown";
            }
            p.load(in);
        } catch (IOException e) {
            return "unknown";
        }
        String commit = p.getProperty("commit", "").trim();
        if (commit.isEmpty()) {
            return "unknown";
        }
        return commit + ("true".equals(p.getProperty("modified", "").trim()) ? " (modified)" : "");
    }
}
