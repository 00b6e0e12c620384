// Extremes over the display arrays and the liquid-fraction axis limits.
#include <gtest/gtest.h>
#include <math.h>

#include "run/run.h"

namespace {

TEST(Extremes, StartElementsAndNaN)
{
    const double nan = NAN;
    const double first[] = {5, 1, 3, 2}, second[] = {nan, 0.5, 4, nan}, third[] = {6, nan, 1, 0};
    EXPECT_EQ(MaxOfArrays(first, second, third, 4), 6);
    EXPECT_EQ(MinOfArrays(first, second, third, 4), 0);
    // The maximum starts from element 1 of the first array, the minimum from element count/2.
    const double big[] = {-1, -5, -9}, none[] = {-20, -20, -20};
    EXPECT_EQ(MaxOfArrays(big, none, none, 2), -1);
    const double lows[] = {9, 8, 7, 6, 5};
    EXPECT_EQ(MinOfArrays(lows, lows, lows, 5), 5);
    const double wide[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(MinOfArrays(wide, wide, wide, 5), 1);
}

TEST(PlotLimits, RoundOutwardToTheSpread)
{
    const struct {
        double high, low, max, min;
    } cases[] = {
        {0.0523, 0.0481, 0.053, 0.048}, // P = 3
        {0.237, 0.012, 3 * pow(10.0, -1), 0},
        {0.5, 0.5, 1.0, 0},
        {0, 0, 0, 0},
        {35, 12, 35, 12},   // a spread of 23 still gives P = 2
        {1.25, 0.25, 2, 0}, // a spread of exactly 1 gives P = 0
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PlotLimitMax(c.high, c.low), c.max, 1e-15) << c.high << " " << c.low;
        EXPECT_NEAR(PlotLimitMin(c.high, c.low), c.min, 1e-15) << c.high << " " << c.low;
    }
    // The limits are products with pow(10, -P), not quotients by pow(10, P).
    EXPECT_EQ(PlotLimitMax(0.237, 0.012), ceil(0.237 * pow(10.0, 1)) * pow(10.0, -1.0));
    EXPECT_EQ(PlotLimitMin(0.0523, 0.0481), floor(0.0481 * 1000) * pow(10.0, -3.0));
}

TEST(DisplayLengths, NodesOrFixed)
{
    EXPECT_EQ(display_length(LIQUID_START, 100), 101);
    EXPECT_EQ(display_length(HEIGHT_AXIS, 2147483647), 2147483648L);
    EXPECT_EQ(display_length(LIQUID_RANGE, 100), 2);
    EXPECT_EQ(display_length(TEMP_RANGE, 100), 2);
    EXPECT_EQ(display_length(FRONT_INFO, 1), 3);
}

} // namespace
