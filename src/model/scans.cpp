// Extremes of an array and their positions. Only a strict comparison replaces the
// running value, so the first of equal extremes counts and a NaN never replaces it.
//
// array_max and array_min keep sixteen running values side by side (four vector registers) and
// combine them at the end. That gives the same double: equal values have equal bits except 0.0 and -0.0, which
// array_max never takes up (only values above 0.0 replace its start) and which array_min
// settles by scanning once more in order when its result is a zero.
#include "model.h"

using namespace foamfreeze_lanes;

namespace {

const int runs = 4; // registers of running values: the comparisons of one do not wait for another

double ordered_min(const double* values, int last)
{
    double m = values[0];
    for (int i = 0; i <= last; i++)
        if (values[i] < m) m = values[i];
    return m;
}

} // namespace

extern "C" MODEL_CLONES double array_max(const double* values, int last)
{
    // Starts from 0.0, not from element 0: the front detection relies on that.
    lanes run[runs];
    for (int r = 0; r < runs; r++) run[r] = lanes{} + 0.0;
    int i = 0;
    for (; i + runs * width <= last + 1; i += runs * width)
        for (int r = 0; r < runs; r++) {
            lanes v;
            LOAD_LANES(v, values + i + r * width);
            run[r] = v > run[r] ? v : run[r];
        }
    for (; i + width <= last + 1; i += width) {
        lanes v;
        LOAD_LANES(v, values + i);
        run[0] = v > run[0] ? v : run[0];
    }
    for (int r = 1; r < runs; r++) run[0] = run[r] > run[0] ? run[r] : run[0];
    double m = 0.0;
    for (int k = 0; k < width; k++)
        if (run[0][k] > m) m = run[0][k];
    for (; i <= last; i++)
        if (values[i] > m) m = values[i];
    return m;
}

extern "C" MODEL_CLONES double array_min(const double* values, int last)
{
    const double first = values[0];
    lanes run[runs];
    for (int r = 0; r < runs; r++) run[r] = lanes{} + first;
    int i = 0;
    for (; i + runs * width <= last + 1; i += runs * width)
        for (int r = 0; r < runs; r++) {
            lanes v;
            LOAD_LANES(v, values + i + r * width);
            run[r] = v < run[r] ? v : run[r];
        }
    for (; i + width <= last + 1; i += width) {
        lanes v;
        LOAD_LANES(v, values + i);
        run[0] = v < run[0] ? v : run[0];
    }
    for (int r = 1; r < runs; r++) run[0] = run[r] < run[0] ? run[r] : run[0];
    double m = first;
    for (int k = 0; k < width; k++)
        if (run[0][k] < m) m = run[0][k];
    for (; i <= last; i++)
        if (values[i] < m) m = values[i];
    return m == 0.0 ? ordered_min(values, last) : m;
}

extern "C" int pos_array_min(const double* values, int last)
{
    double m = values[0];
    int pos = 0;
    for (int i = 0; i <= last; i++)
        if (values[i] < m) {
            m = values[i];
            pos = i;
        }
    return pos;
}

namespace {

// The first position whose value is above every earlier one and the running value m.
int first_largest(const double* values, int last, double m, int pos)
{
    for (int i = 0; i <= last; i++)
        if (values[i] > m) {
            m = values[i];
            pos = i;
        }
    return pos;
}

} // namespace

extern "C" int pos_array_max(const double* values, int last)
{
    return first_largest(values, last, 0.0, 10);
}

// The engine's own look for the warmest node: unlike pos_array_max it starts from element 0, so
// its answer is a valid index for any array.
extern "C" int scan_pos_largest(const double* values, int last)
{
    return first_largest(values, last, values[0], 0);
}
