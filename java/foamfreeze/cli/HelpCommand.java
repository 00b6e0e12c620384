package foamfreeze.cli;

import java.util.List;

/** {@code foamfreeze --help}: the usage text. */
final class HelpCommand implements Command {
    @Override
    public List<String> names() {
        return List.of("--help", "-h", "help");
    }

    @Override
    public int main(String[] args) {
        System.out.print(HelpText.text());
        return System.out.checkError() ? ExitStatus.FAILED : ExitStatus.OK;
    }
}
