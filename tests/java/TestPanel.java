import java.util.concurrent.atomic.AtomicInteger;

/** A panel that counts its repaint requests and can act on each one. */
public class TestPanel {
    public final AtomicInteger repaints = new AtomicInteger();
    public volatile Runnable onRepaint = () -> { };

    public void repaint() {
        repaints.incrementAndGet();
        onRepaint.run();
    }
}
