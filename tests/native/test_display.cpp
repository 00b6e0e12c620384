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

// Limits worked out by hand: P decimals from the spread, then ceil(high 10^P) 10^-P and
// floor(low 10^P) 10^-P. The products with 10^-P (0.1, 0.01, 0.001 as doubles) are not always
// the nearest doubles to the decimal limits: 3 x 0.1 is 0.30000000000000004, where 3 / 10 would
// be 0.3, so a limit divided by 10^P instead fails these.
TEST(PlotLimits, RoundOutwardToTheSpread)
{
    const struct {
        double high, low, max, min;
    } cases[] = {
        {0.0523, 0.0481, 0.053, 0.048},          // spread 0.0042: P = 3, 53 and 48 thousandths
        {0.237, 0.012, 0x1.3333333333334p-2, 0}, // P = 1: 3 x 0.1, not 0.3 (0x1.3333333333333p-2)
        {0.0088, 0.0051, 0x1.26e978d4fdf3cp-7, 0.005}, // P = 3: 9 x 0.001 is 0.009000000000000001
        {0.4113, 0.3512, 0.42, 0x1.6666666666667p-2},  // P = 2: 35 x 0.01 is 0.35000000000000003
        {0.5, 0.5, 1.0, 0},                            // no spread: twice the value and 0
        {0, 0, 0, 0},
        {35, 12, 35, 12},   // a spread of 23 still gives P = 2: 3500 x 0.01 and 1200 x 0.01
        {1.25, 0.25, 2, 0}, // a spread of exactly 1 gives P = 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlotLimitMax(c.high, c.low), c.max) << c.high << " " << c.low;
        EXPECT_EQ(PlotLimitMin(c.high, c.low), c.min) << c.high << " " << c.low;
    }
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
