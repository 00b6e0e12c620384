package foamfreeze.cli;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class StatusLineTest {
    /** A terminal redraws in place and wipes the line before a note; a log gets plain lines. */
    @ParameterizedTest
    @CsvSource(delimiter = '|', value = {
        "true  | \\rabcdef\\rxy    \\r  \\rwarn\\n\\rz\\n",
        "false | abcdef\\nxy\\nwarn\\nz\\n",
    })
    void progressAndNotes(boolean terminal, String expected) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        StatusLine line = new StatusLine(new PrintStream(bytes, false, StandardCharsets.UTF_8), terminal);
        line.show("abcdef");
        line.show("xy");
        line.note("warn");
        line.show("z");
        line.finish();
        line.finish();
        String want = expected.replace("\\r", "\r").replace("\\n", System.lineSeparator());
        assertEquals(want, bytes.toString(StandardCharsets.UTF_8));
    }
}
