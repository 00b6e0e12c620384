package foamfreeze.cli;

import foamfreeze.settings.Problem;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.StabilityAdvice;
import foamfreeze.settings.Validation;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/**
 * {@code foamfreeze run [--settings FILE] [--set key=value]... [--report FILE] [--plot FILE.png]}:
 * one run with live progress on stderr, a summary on stdout and a PNG of the final profiles.
 * Exit status 0 when done, 2 for invalid settings or arguments, 1 for a run that failed; after
 * Ctrl-C the run ends cleanly and the JVM exits with the signal's status (130, 143 for SIGTERM).
 * One object runs one command line.
 */
public final class RunCommand extends StoppableCommand {
    private volatile RunExecution execution;

    /** The runner of this process, on its standard streams. */
    public RunCommand() {
        this(System.out, System.err, System.console() != null);
    }

    public RunCommand(PrintStream out, PrintStream err, boolean terminal) {
        super(out, err, terminal);
    }

    @Override
    public List<String> names() {
        return List.of("run");
    }

    @Override
    public String usage() {
        return "run [--settings FILE] [--set key=value]... [--report FILE] [--plot FILE.png]";
    }

    /** The progress display of the running run, or null before it starts. */
    public ProgressLine progress() {
        RunExecution e = execution;
        return e == null ? null : e.progress();
    }

    @Override
    protected int run(String[] args) {
        try {
            RunArguments arguments = RunArguments.parse(args);
            if (arguments.help) {
                out.print(HelpText.text());
                return ExitStatus.OK;
            }
            RunRequest request = arguments.request();
            for (String choice : request.choices()) {
                err.println("foamfreeze: " + choice);
            }
            List<Problem> warnings = new ArrayList<>(Validation.warnings(request.settings()));
            warnings.addAll(new StabilityAdvice(request.settings()).warnings);
            for (Problem p : warnings) {
                err.println("foamfreeze: warning: " + p.message());
            }
            RunExecution run = new RunExecution(request, err, terminal);
            execution = run;
            stopWith(run::stop);
            abandonWith(run::abandon);
            RunExecution.Outcome outcome = run.execute();
            if (outcome.refused()) {
                return outcome.status();
            }
            RunSummary.print(out, request, outcome, stopRequested());
            if (out.checkError()) {
                err.println("foamfreeze: cannot write the summary to the standard output");
                return outcome.status() == ExitStatus.OK ? ExitStatus.FAILED : outcome.status();
            }
            return outcome.status();
        } catch (SettingsException e) {
            err.println("foamfreeze: " + e.getMessage());
            return ExitStatus.INVALID;
        }
    }
}
