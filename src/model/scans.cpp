// Extremes of an array and their positions. Only a strict comparison replaces the
// running value, so the first of equal extremes counts and a NaN never replaces it.
#include "model.h"

extern "C" double array_max(const double* values, int last)
{
    // Starts from 0.0, not from element 0: the front detection relies on that.
    double m = 0.0;
    for (int i = 0; i <= last; i++)
        if (values[i] > m) m = values[i];
    return m;
}

extern "C" double array_min(const double* values, int last)
{
    double m = values[0];
    for (int i = 0; i <= last; i++)
        if (values[i] < m) m = values[i];
    return m;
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

extern "C" int pos_array_max(const double* values, int last)
{
    double m = values[0];
    int pos = 0;
    for (int i = 0; i <= last; i++)
        if (values[i] > m) {
            m = values[i];
            pos = i;
        }
    return pos;
}
