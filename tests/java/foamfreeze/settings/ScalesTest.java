package foamfreeze.settings;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The scales the Java side checks and advises with are the library's: for a table of columns the
 * library's own intake (through the settings-table tool) and {@link Scales} give the same doubles,
 * bit for bit, and initial profiles that agree to the last bit but one (the cubic goes through
 * each language's pow) with the same sign at every node.
 */
class ScalesTest {
    @ParameterizedTest
    @ValueSource(strings = {
        "",
        "numSpace=101 foamHeight=0.037 timeInterv=0.003",
        "tempInitial=260 tempTop=300 tempBottom=250 tempFreeze=273.15 etaC=0.3",
        "surfTens=0.072 density=1030 etaMin=0.0018 cp=3900 thermCond=0.55 etaC=-2",
        "numSpace=7 phiA=1e-7 phiB=-2e-8 phiC=3e-9 phiD=1e-9 phiE=4.5 bubbleA=5 bubbleC=-3e3 bubbleD=2e6 bubbleE=-1.25",
        "numSpace=1 foamHeight=1e-4 timeInterv=1e-6",
    })
    void javaScalesAreTheLibrarys(String changes) throws Exception {
        FoamSettings s = new FoamSettings();
        for (String kv : changes.split(" ")) {
            if (!kv.isEmpty()) {
                s.set(kv.substring(0, kv.indexOf('=')), kv.substring(kv.indexOf('=') + 1), null);
            }
        }
        Map<String, Long> library = libraryScales(s);
        Scales sc = new Scales(s);
        Map<String, Double> java = new LinkedHashMap<>();
        java.put("tScale", sc.tScale);
        java.put("timeScale", sc.timeScale);
        java.put("lengthScale", sc.lengthScale);
        java.put("heatNumber", sc.heatNumber);
        java.put("height", sc.height);
        java.put("dz", sc.dz);
        java.put("dt", sc.dt);
        java.put("etaWidth", sc.etaWidth);
        List<String> differences = new ArrayList<>();
        java.forEach((name, value) -> {
            if (Double.doubleToRawLongBits(value) != library.get(name)) {
                differences.add(name + ": Java " + value + ", library " + Double.longBitsToDouble(library.get(name)));
            }
        });
        for (int i = 0; i <= s.numSpace; i++) {
            profileAgrees("count" + i, sc.count(i), library, differences);
            profileAgrees("area" + i, sc.area(i), library, differences);
        }
        assertEquals(List.of(), differences, changes);
    }

    private static void profileAgrees(String name, double java, Map<String, Long> library, List<String> differences) {
        double lib = Double.longBitsToDouble(library.get(name));
        boolean close = java == lib || Math.abs(java - lib) <= Math.ulp(lib);
        if (!close || Math.signum(java) != Math.signum(lib)) {
            differences.add(name + ": Java " + java + ", library " + lib);
        }
    }

    /** The library's intake of these settings, as name -> the 64 bits of the double. */
    private static Map<String, Long> libraryScales(FoamSettings s) throws Exception {
        String tool = System.getProperty("foamfreeze.settingsTable", "");
        assumeTrue(!tool.isEmpty() && Files.isExecutable(Path.of(tool)), "no native settings table tool: \"" + tool + "\"");
        StringBuilder input = new StringBuilder();
        for (Setting row : SettingsTable.SETTINGS) {
            input.append(row.key()).append('=').append(s.text(row.key())).append('\n');
        }
        Process p = new ProcessBuilder(tool, "--scales").start();
        p.getOutputStream().write(input.toString().getBytes(StandardCharsets.UTF_8));
        p.getOutputStream().close();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(p.waitFor(60, TimeUnit.SECONDS), tool + " did not end");
        assertEquals(0, p.exitValue(), out);
        Map<String, Long> bits = new LinkedHashMap<>();
        for (String line : out.split("\n")) {
            String[] f = line.split("\t");
            bits.put(f[0], Long.parseUnsignedLong(f[1], 16));
        }
        return bits;
    }
}
