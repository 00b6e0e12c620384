package foamfreeze.cli;

import foamfreeze.settings.Duration;
import java.io.PrintStream;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * A command whose work Ctrl-C (or SIGTERM) ends cleanly: the signal asks the work under way to
 * stop after its current iteration, and the JVM waits until the command has written what it
 * keeps. One object runs one command line.
 */
abstract class StoppableCommand implements Command {
    protected final PrintStream out;
    protected final PrintStream err;
    protected final boolean terminal;
    private final CountDownLatch done = new CountDownLatch(1);
    /**
     * How long the end of a signalled run is waited for before the program ends without it; the
     * system property foamfreeze.stopWaitMillis sets another (a service manager's own limit).
     */
    static final long STOP_WAIT_MILLIS = Math.max(0, Long.getLong("foamfreeze.stopWaitMillis", 120_000L));
    private volatile Runnable stopper = () -> { };
    private volatile Runnable abandon = () -> { };
    private volatile boolean stopRequested;

    protected StoppableCommand(PrintStream out, PrintStream err, boolean terminal) {
        this.out = out;
        this.err = err;
        this.terminal = terminal;
    }

    /** The command as the program: Ctrl-C stops the work and waits for what it writes at the end. */
    @Override
    public final int main(String[] args) {
        Thread hook = new Thread(() -> {
            requestStop();
            if (!awaitDone(STOP_WAIT_MILLIS)) {
                // The JVM ends now whatever the run does: say so, and leave nothing half-written.
                abandon.run();
                err.println("foamfreeze: the run did not end within " + Duration.text(STOP_WAIT_MILLIS / 1000.0)
                        + " of the signal; its new files were dropped and the earlier ones kept");
                err.flush();
            }
        }, "foamfreeze-stop");
        Runtime.getRuntime().addShutdownHook(hook);
        int status = execute(args);
        try {
            Runtime.getRuntime().removeShutdownHook(hook);
        } catch (IllegalStateException shuttingDown) {
            // Ctrl-C came: the hook is waiting for this command, which is over now.
        }
        return status;
    }

    /** Asks the work under way to end after its current iteration, as Ctrl-C does; nothing further starts. */
    public final void requestStop() {
        stopRequested = true;
        stopper.run();
    }

    /** Waits until {@link #execute} has finished; true when it has. */
    public final boolean awaitDone(long millis) {
        try {
            return done.await(millis, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    /** Runs the command; returns the exit status. */
    public final int execute(String[] args) {
        try {
            return run(args);
        } finally {
            done.countDown();
        }
    }

    /** The command's work; returns the exit status. */
    protected abstract int run(String[] args);

    /** Names how to stop the work now under way, and stops it at once when a stop came before. */
    protected final void stopWith(Runnable stop) {
        stopper = stop;
        if (stopRequested) {
            stop.run();
        }
    }

    /** Names how to drop the work's unfinished files when the program must end before the work does. */
    protected final void abandonWith(Runnable drop) {
        abandon = drop;
    }

    /** Whether a stop has been asked for. */
    protected final boolean stopRequested() {
        return stopRequested;
    }
}
