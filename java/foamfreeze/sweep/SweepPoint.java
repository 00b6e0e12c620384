package foamfreeze.sweep;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * One point of a sweep: its index, the values of the varied settings (in the order of the sweep
 * lines), and every setting the sweep file gives for it, the varied ones last.
 */
public record SweepPoint(int index, Map<String, String> varied, List<SettingLine> settings) {
    public SweepPoint {
        varied = java.util.Collections.unmodifiableMap(new LinkedHashMap<>(varied));
        settings = List.copyOf(settings);
    }

    static SweepPoint of(int index, List<SettingLine> base, List<Axis> axes, int[] choice) {
        Map<String, String> varied = new LinkedHashMap<>();
        List<SettingLine> all = new ArrayList<>();
        for (SettingLine line : base) {
            boolean swept = axes.stream().anyMatch(a -> a.key().equals(line.key()));
            if (!swept) {
                all.add(line);
            }
        }
        for (int a = 0; a < axes.size(); a++) {
            Axis axis = axes.get(a);
            String value = axis.value(choice[a]);
            varied.put(axis.key(), value);
            all.add(new SettingLine(axis.key(), value, axis.where()));
        }
        return new SweepPoint(index, varied, all);
    }
}
