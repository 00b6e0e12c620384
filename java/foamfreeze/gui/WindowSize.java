package foamfreeze.gui;

import java.awt.Dimension;

/** The size a window opens at: what it would like, within the screen it opens on. */
final class WindowSize {
    private WindowSize() {
    }

    static Dimension fit(Dimension preferred, Dimension screen) {
        return new Dimension(Math.min(preferred.width, screen.width), Math.min(preferred.height, screen.height));
    }
}
