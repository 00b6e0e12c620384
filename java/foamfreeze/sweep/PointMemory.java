package foamfreeze.sweep;

import foamfreeze.settings.FoamSettings;

/**
 * What one running point needs of the Java heap, generously: the profiles the run keeps and
 * copies for its snapshots and plots, per node, and the images and buffers of its outputs.
 */
public final class PointMemory {
    /** Heap per grid node of a running point: its profile arrays, the copies in its snapshots, the plotted series. */
    static final long BYTES_PER_NODE = 512;
    /** Heap of a point whatever its grid: the PNG being drawn, output buffers, the record. */
    static final long BYTES_BASE = 24L << 20;

    private PointMemory() {
    }

    public static long bytes(FoamSettings s) {
        return BYTES_BASE + ((long) Math.max(s.numSpace, 0) + 1) * BYTES_PER_NODE;
    }

    /** The heap the points of a pool may take together: most of what the JVM can give, the rest for the pool itself. */
    public static long budget() {
        long max = Runtime.getRuntime().maxMemory();
        return max == Long.MAX_VALUE ? Long.MAX_VALUE / 2 : max - Math.min(max / 5, 64L << 20);
    }
}
