package foamfreeze.sweep;

import java.util.List;

/**
 * The values one setting takes over a sweep, from one {@code sweep.KEY = ...} line: a list as
 * written, or a range computed on demand (so a long range costs no memory).
 */
public interface Axis {
    /** The setting it varies. */
    String key();

    /** "FILE:LINE" of its sweep line, for messages. */
    String where();

    int size();

    /** The k-th value as settings text. */
    String value(int k);

    /** {@code sweep.KEY = v1, v2, ...}: the values as written. */
    record Values(String key, String where, List<String> values) implements Axis {
        public Values {
            values = List.copyOf(values);
        }

        @Override
        public int size() {
            return values.size();
        }

        @Override
        public String value(int k) {
            return values.get(k);
        }
    }

    /** {@code sweep.KEY = start : stop : step}: start + k step, stop included. */
    record Range(String key, String where, Steps steps) implements Axis {
        @Override
        public int size() {
            return steps.count();
        }

        @Override
        public String value(int k) {
            return steps.text(k);
        }
    }
}
