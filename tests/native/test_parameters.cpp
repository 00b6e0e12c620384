// Initial profiles and the temperature scale.
#include <gtest/gtest.h>
#include <math.h>

#include "fixtures.h"

namespace {

struct MaxCase {
    double a, b, c, d, expected;
};

TEST(MaxOfT, TakesTheFirstOfEqualLargestAndSkipsLaterNaN)
{
    const double nan = NAN;
    const MaxCase cases[] = {
        {1, 3, 3, 2, 3},       {5, 1, 2, 3, 5},   {-4, -2, -3, -1, -1},
        {1, nan, 2, 0.5, 2},   {4, 1, nan, 3, 4}, {1, 2, 3, nan, 3},
    };
    for (const MaxCase& c : cases)
        EXPECT_EQ(maxOfT(c.a, c.b, c.c, c.d), c.expected) << c.a << " " << c.b << " " << c.c;
    EXPECT_TRUE(isnan(maxOfT(nan, 1, 2, 3)));
    // Equal arguments: the earlier one is kept, which shows for signed zeros.
    EXPECT_TRUE(signbit(maxOfT(-0.0, 0.0, 0.0, 0.0)));
}

parameter cubic_record(int numSpace, double dz, const double (&k)[5])
{
    parameter p = make_record(numSpace);
    free_profiles(&p);
    p.dz = dz;
    for (int j = 0; j < 5; j++) p.phi[j] = p.bubble[j] = k[j];
    return p;
}

TEST(InitialProfiles, CubicAroundTheShiftWithPowOfNegativeBase)
{
    // x = i*0.5 - 1: nodes 0..4 give x = -1, -0.5, 0, 0.5, 1.
    const double k[5] = {2, -3, 0.25, 7, 1};
    parameter p = cubic_record(4, 0.5, k);
    init_alpha(&p);
    init_n(&p);
    const double expected[] = {2 * -1.0 - 3 * 1.0 - 0.25 + 7, 2 * -0.125 - 3 * 0.25 - 0.125 + 7, 7,
                               2 * 0.125 - 3 * 0.25 + 0.125 + 7, 2 - 3 + 0.25 + 7};
    for (int i = 0; i <= 4; i++) {
        EXPECT_EQ(p.alpha[0][i], expected[i]) << "node " << i;
        EXPECT_EQ(p.alpha[1][i], p.alpha[0][i]) << "level 1 starts as a copy, node " << i;
        EXPECT_EQ(p.n[i], p.alpha[0][i]) << "same coefficients, same profile, node " << i;
    }
    free_profiles(&p);
}

TEST(InitialProfiles, HeightIsTheProductNotARunningSum)
{
    // 0.1 summed ten times is not 1.0, but 10 * 0.1 is: a linear profile shows the difference.
    const double k[5] = {0, 0, 1, 0, 0};
    parameter p = cubic_record(10, 0.1, k);
    init_alpha(&p);
    for (int i = 0; i <= 10; i++) EXPECT_EQ(p.alpha[0][i], i * 0.1);
    free_profiles(&p);
}

TEST(InitialProfiles, TemperatureHoldsCoolingValuesAtTheEnds)
{
    for (int numSpace : {1, 2, 5}) {
        parameter p = make_record(numSpace);
        free_profiles(&p);
        p.tInitial = 1.5; // outside the range of the cooling temperatures, kept as it is
        p.tTop = 0.25;
        p.tBottom = 0.75;
        init_T(&p);
        for (int level = 0; level < 2; level++) {
            EXPECT_EQ(p.T[level][0], 0.25);
            EXPECT_EQ(p.T[level][numSpace], 0.75);
            for (int i = 1; i < numSpace; i++) EXPECT_EQ(p.T[level][i], 1.5);
        }
        free_profiles(&p);
    }
}

TEST(InitialProfiles, FreeingIsSafeOnAPartialRecord)
{
    parameter p = make_record(3);
    free(p.n);
    p.n = NULL;
    EXPECT_FALSE(profiles_complete(&p));
    free_profiles(&p);
    EXPECT_EQ(p.alpha, nullptr);
    free_profiles(&p);
    EXPECT_EQ(profile_bytes(-1), 0u);
    EXPECT_EQ(profile_bytes(2147483647), 2147483648ull * sizeof(double));
}

} // namespace
