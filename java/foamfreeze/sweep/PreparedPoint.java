package foamfreeze.sweep;

import foamfreeze.settings.AutoGrid;
import foamfreeze.settings.FoamSettings;
import foamfreeze.settings.SettingsException;
import foamfreeze.settings.SettingsFile;
import foamfreeze.settings.Validation;
import java.util.List;

/**
 * A point made ready to run: its settings with "auto" values chosen and the report named
 * {@link PointFolder#REPORT} (beside the settings file, wherever the folder lies), their complete
 * text as the point's settings file holds it, its hash, and why the point cannot run, if so.
 */
public record PreparedPoint(SweepPoint point, FoamSettings settings, String text, String hash,
        List<String> choices, String refusal) {
    public PreparedPoint {
        choices = List.copyOf(choices);
    }

    public static PreparedPoint of(SweepPoint point) {
        FoamSettings s = new FoamSettings();
        for (SettingLine line : point.settings()) {
            s.set(line.key(), line.value(), line.where());
        }
        s.set("fileName", PointFolder.REPORT, null);
        List<String> choices = List.of();
        String refusal = null;
        try {
            choices = AutoGrid.resolve(s);
            Validation.validate(s);
        } catch (SettingsException e) {
            refusal = e.getMessage();
        }
        String text = SettingsFile.text(s);
        return new PreparedPoint(point, s, text, PointHash.of(text), choices, refusal);
    }
}
