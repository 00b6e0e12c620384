package foamfreeze.cli;

import java.util.List;

/** A command of foamfreeze.jar: {@code java -jar foamfreeze.jar NAME ARGUMENTS...}. */
public interface Command {
    /** The names that select the command; the first is the one messages show. */
    List<String> names();

    /** Its line of the usage text after "java -jar foamfreeze.jar ", or "" for none. */
    default String usage() {
        return "";
    }

    /**
     * Runs the command as the program: reads the arguments, does the work, reports on the
     * standard streams.
     *
     * @return the exit status, or {@link ExitStatus#KEEP_RUNNING} while a window stays open
     */
    int main(String[] args);
}
