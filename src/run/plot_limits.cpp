// Extremes over three arrays and the liquid-fraction axis limits, rounded outward
// to the decimal that fits the spread of the values.
#include "run.h"

#include <math.h>

extern "C" double MaxOfArrays(const double* first, const double* second, const double* third,
                              int count)
{
    double m = first[1];
    const double* arrays[3] = {first, second, third};
    for (const double* values : arrays)
        for (int i = 0; i < count; i++)
            if (values[i] > m) m = values[i];
    return m;
}

extern "C" double MinOfArrays(const double* first, const double* second, const double* third,
                              int count)
{
    double m = first[count / 2];
    const double* arrays[3] = {first, second, third};
    for (const double* values : arrays)
        for (int i = 0; i < count; i++)
            if (values[i] < m) m = values[i];
    return m;
}

namespace {

// Decimals of the grid: never negative, so a spread of 20 gives 2, like a spread of 0.05.
double decimals(double high, double low)
{
    return ceil(fabs(log10(high - low)));
}

} // namespace

extern "C" double PlotLimitMax(double high, double low)
{
    if (high == low) return 2 * low;
    const double p = decimals(high, low);
    return ceil(high * pow(10.0, p)) * pow(10.0, -p);
}

extern "C" double PlotLimitMin(double high, double low)
{
    if (high == low) return 0;
    const double p = decimals(high, low);
    return floor(low * pow(10.0, p)) * pow(10.0, -p);
}
