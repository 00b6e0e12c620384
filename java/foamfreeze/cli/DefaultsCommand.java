package foamfreeze.cli;

import foamfreeze.settings.SettingsFile;
import java.util.List;

/** {@code foamfreeze defaults}: a settings file of every setting at its default, from the engine's table. */
final class DefaultsCommand implements Command {
    @Override
    public List<String> names() {
        return List.of("defaults");
    }

    @Override
    public String usage() {
        return "defaults > FILE.properties";
    }

    @Override
    public int main(String[] args) {
        if (args.length > 0) {
            System.err.println("foamfreeze: defaults takes no arguments");
            return ExitStatus.INVALID;
        }
        System.out.print(SettingsFile.defaultsText());
        return System.out.checkError() ? ExitStatus.FAILED : ExitStatus.OK;
    }
}
