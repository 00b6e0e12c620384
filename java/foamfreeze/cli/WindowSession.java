package foamfreeze.cli;

import foamfreeze.gui.SessionEnd;
import foamfreeze.gui.RunSession;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/** The window's runs through the runner's own request, outputs and execution. */
public final class WindowSession implements RunSession {
    private static final PrintStream NOWHERE = new PrintStream(OutputStream.nullOutputStream());
    private static final String COMMAND_LINE = "java -jar foamfreeze.jar gui";

    @Override
    public SessionEnd run(FoamSettings settings, View view) {
        RunExecution.Outcome o;
        try {
            RunRequest request = RunArguments.request(settings.copy(), null, null, COMMAND_LINE, List.of());
            RunExecution run = new RunExecution(request, NOWHERE, new RunExecution.Display() {
                @Override
                public Runnable firstPanel() {
                    return view.firstPanel();
                }

                @Override
                public Runnable secondPanel() {
                    return view.secondPanel();
                }

                @Override
                public void warning(String text) {
                    view.warning(text);
                }

                @Override
                public void started(foamfreeze.engine.Simulation simulation, Runnable stop) {
                    view.started(simulation, stop);
                }
            });
            o = run.execute();
            if (o.refused()) {
                return SessionEnd.refused(o.cause());
            }
            SessionEnd.Kind kind = o.status() == ExitStatus.OK ? SessionEnd.Kind.DONE : SessionEnd.Kind.FAILED;
            List<String> what = new ArrayList<>();
            if (o.failed()) {
                what.add(o.cause());
            }
            what.addAll(o.notes());
            // The status line after a frozen run says its error estimate too.
            String estimate = o.estimate() == null || o.end().end != foamfreeze.engine.RunEnd.FROZEN ? null
                    : o.estimate().line(request.settings().numSpace);
            return new SessionEnd(kind, o.words(), what.isEmpty() ? null : String.join("; ", what), o.end(), o.written(),
                    o.notes(), estimate);
        } catch (SettingsException e) {
            return SessionEnd.refused(e.getMessage());
        }
    }
}
