// The kernels of one time step, checked against values worked out from the model's
// formulas and against exact solutions of the drainage and heat equations.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <vector>

#include "fixtures.h"
#include "model/model.h"

namespace {

void fill(double* values, std::initializer_list<double> list)
{
    int i = 0;
    for (double v : list) values[i++] = v;
}

// ---- viscosity and heat capacity ----

TEST(Properties, ValuesAtFreezingAndAwayFromIt)
{
    parameter p = make_record(3);
    p.tFreeze = 0.9;
    p.tScale = 300;
    p.etaMax = 0.5;
    p.etaMin = 0.001;
    p.etaWidth = 1.0 / 300;
    p.cW = 0.5;
    p.latent = 334000;
    p.cp = 4000;
    // iter 1 reads level 0: node 0 at freezing, nodes 1 and 2 symmetric about it, node 3 far above.
    fill(p.T[0], {0.9, 0.9 + 2.0 / 300, 0.9 - 2.0 / 300, 2.0});
    fill(p.T[1], {5, 5, 5, 5});
    calc_eta(&p, 1);
    calc_cp(&p, 1);

    EXPECT_EQ(p.eta[0], (0.5 / 0.001 - 1) / 2 + 1);
    EXPECT_EQ(p.capacity[0], 334000 / 4000.0 * (1 / 0.5 / sqrt(6.28318)) + 1);
    EXPECT_NEAR(p.eta[1] + p.eta[2], 0.5 / 0.001 + 1, 1e-9);
    EXPECT_NEAR(p.capacity[1], p.capacity[2], 1e-12);
    EXPECT_NEAR(p.capacity[1], 1 + 83.5 * exp(-8.0) / 0.5 / 2.5066272, 1e-6);
    EXPECT_EQ(p.eta[3], 1);      // exp overflows: the step has reached its floor
    EXPECT_EQ(p.capacity[3], 1); // exp underflows: no latent heat left

    fill(p.T[0], {-3, -3, -3, -3}); // far below freezing: exp underflows to 0
    calc_eta(&p, 1);
    EXPECT_EQ(p.eta[0], 0.5 / 0.001);
    free_profiles(&p);
}

TEST(Properties, DegenerateSettingsGiveUnitProfiles)
{
    parameter p = make_record(1);
    p.etaMax = p.etaMin = 0.002;
    p.latent = 0;
    fill(p.T[1], {0.2, 0.7}); // iter 2 reads level 1
    fill(p.T[0], {NAN, NAN});
    calc_eta(&p, 2);
    calc_cp(&p, 2);
    for (int i = 0; i <= 1; i++) {
        EXPECT_EQ(p.eta[i], 1) << i;
        EXPECT_EQ(p.capacity[i], 1) << i;
    }
    free_profiles(&p);
}

// The capacity of the described steps at x = (T - tFreeze) tScale / cW with cW = 1, from the
// square of x given.
double capacity_from_square(double square, double peak)
{
    double g = exp(-square / 2) / 1;
    g = g / sqrt(6.28318);
    return peak * g + 1;
}

TEST(Properties, PowKeepsItsLastBitInTheHeatCapacity)
{
    // Only temperatures where this C library's pow(x, 2.0) and x*x differ in the last bit, and
    // the difference survives into the capacity (a tall peak carries it past the + 1): a capacity
    // squared with x*x, or by a filter that takes x*x for pow, misses at every node.
    const double peak = 1e6;
    std::vector<double> picked;
    for (int k = 0; k < 1000000 && picked.size() < 300; k++) {
        const double x = 0.5 + k * 2.9e-6;
        if (capacity_from_square(pow(x, 2.0), peak) != capacity_from_square(x * x, peak))
            picked.push_back(x);
    }
    ASSERT_GE(picked.size(), 20u) << "too few temperatures where pow(x, 2.0) differs from x*x";

    parameter p = make_record((int)picked.size() - 1); // more than one block of nodes
    p.tFreeze = 0;
    p.tScale = p.cW = p.cp = 1;
    p.latent = peak;
    for (size_t i = 0; i < picked.size(); i++) p.T[0][i] = picked[i];
    calc_cp(&p, 1);
    for (size_t i = 0; i < picked.size(); i++) {
        const double x = picked[i];
        EXPECT_EQ(p.capacity[i], capacity_from_square(pow(x, 2.0), peak)) << i << " " << x;
    }
    free_profiles(&p);
}

// ---- flux and drainage ----

double total(const parameter& p, int level)
{
    double sum = 0;
    for (int i = 0; i <= p.numSpace; i++) sum += p.alpha[level][i] * p.n[i];
    return sum;
}

TEST(Drainage, UniformColumnLosesAtTheTopAndGainsAtTheBottom)
{
    parameter p = make_record(4);
    p.gravity = 2;
    p.dt = 0.01;
    p.dz = 0.5;
    for (int i = 0; i <= 4; i++) {
        p.alpha[0][i] = 0.3;
        p.eta[i] = 1.5;
        p.n[i] = 2;
    }
    calc_Q(&p, 1);
    const double face = 2 * 0.3 * 0.3 / 1.5;
    for (int i = 0; i <= 4; i++) EXPECT_EQ(p.Q[i], face) << i;
    diff_alpha(&p, 1);
    const double r = 0.01 / 0.5;
    EXPECT_EQ(p.alpha[1][0], 0.3 - r * (2 * face) / 2);
    for (int i = 1; i < 4; i++) EXPECT_EQ(p.alpha[1][i], 0.3) << i;
    EXPECT_EQ(p.alpha[1][4], 0.3 - r * (-2 * face) / 2);

    p.gravity = 0; // no gravity, no gradient: nothing moves
    calc_Q(&p, 1);
    diff_alpha(&p, 1);
    for (int i = 0; i <= 4; i++) EXPECT_EQ(p.alpha[1][i], 0.3) << i;
    free_profiles(&p);
}

TEST(Drainage, CapillarityLiftsLiquidTowardDrierRegions)
{
    parameter p = make_record(3);
    p.gravity = 0;
    p.dz = 0.25;
    fill(p.alpha[1], {0.1, 0.2, 0.4, 0.8}); // iter 2 reads level 1
    for (int i = 0; i <= 3; i++) p.eta[i] = 1, p.n[i] = 1;
    p.eta[0] = 3; // Q[0] and Q[1] share the face mean (3 + 1) / 2
    calc_Q(&p, 2);
    for (int i = 1; i <= 3; i++) EXPECT_LT(p.Q[i], 0) << i;
    EXPECT_EQ(p.Q[1], (0 - sqrt(0.2) * 0.1 * 0.5 / 0.25) / 2.0);
    EXPECT_EQ(p.Q[0], (0 - sqrt(0.1) * 0.1 * 0.5 / 0.25) / 2.0);
    diff_alpha(&p, 2);
    EXPECT_GT(p.alpha[0][0], 0.1);
    EXPECT_LT(p.alpha[0][3], 0.8);
    free_profiles(&p);
}

TEST(Drainage, SingleIntervalAndConservationForAnyProfile)
{
    parameter p = make_record(1);
    p.gravity = 1.3;
    fill(p.alpha[0], {0.5, 0.2});
    fill(p.n, {2, 5});
    fill(p.eta, {1, 3});
    calc_Q(&p, 1);
    diff_alpha(&p, 1);
    const double r = p.dt / p.dz;
    EXPECT_EQ(p.alpha[1][0], 0.5 - r * (5 * p.Q[1]) / 2);
    EXPECT_EQ(p.alpha[1][1], 0.2 - r * (-5 * p.Q[1]) / 5);
    free_profiles(&p);

    srand(7);
    parameter q = make_record(200);
    q.gravity = 0.8;
    q.dt = 0.01;
    q.dz = 0.3;
    for (int i = 0; i <= 200; i++) {
        q.alpha[0][i] = 0.05 + rand() / (double)RAND_MAX;
        q.n[i] = 0.5 + rand() / (double)RAND_MAX;
        q.eta[i] = 1 + 50 * (rand() / (double)RAND_MAX);
    }
    const double before = total(q, 0);
    calc_Q(&q, 1);
    diff_alpha(&q, 1);
    EXPECT_NEAR(total(q, 1), before, 1e-12 * before);
    free_profiles(&q);
}

// The column in equilibrium (first order in dz): gravity balances capillarity when a' = 2 g a^(3/2),
// a(z) = 1 / (c - g z)^2. The discrete column started there stays close, closer on finer grids.
double equilibrium_error(int numSpace)
{
    const double height = 1, g = 1, c = 3, dz = height / numSpace;
    parameter p = make_record(numSpace);
    p.gravity = g;
    p.dz = dz;
    p.dt = 0.2 * dz * dz;
    for (int i = 0; i <= numSpace; i++) {
        const double z = i * dz;
        p.alpha[0][i] = 1 / ((c - g * z) * (c - g * z));
        p.n[i] = 1;
        p.eta[i] = 1;
    }
    const int steps = (int)(0.5 / p.dt);
    for (int iter = 1; iter <= steps; iter++) {
        calc_Q(&p, iter);
        diff_alpha(&p, iter);
    }
    double worst = 0;
    for (int i = 0; i <= numSpace; i++) {
        const double z = i * dz;
        worst = fmax(worst, fabs(p.alpha[steps % 2][i] - 1 / ((c - g * z) * (c - g * z))));
    }
    free_profiles(&p);
    return worst;
}

TEST(Drainage, EquilibriumProfileConvergesUnderRefinement)
{
    const double coarse = equilibrium_error(20);
    const double medium = equilibrium_error(40);
    const double fine = equilibrium_error(80);
    EXPECT_LT(coarse, 0.05);
    EXPECT_LT(medium, 0.6 * coarse);
    EXPECT_LT(fine, 0.6 * medium);
}

// ---- heat ----

TEST(Heat, UniformProfileStaysUniformAndEndsAreHeld)
{
    parameter p = make_record(6);
    p.dt = 0.05;
    for (int i = 0; i <= 6; i++) {
        p.T[0][i] = 0.8;
        p.T[1][i] = -1; // not yet written by any step
        p.alpha[0][i] = 0.1 + 0.05 * i;
        p.n[i] = 1 + i;
        p.capacity[i] = 1 + 3 * i;
        p.Q[i] = 0.2 * i - 0.5;
    }
    diff_temp(&p, 1);
    for (int i = 0; i <= 6; i++) EXPECT_EQ(p.T[1][i], 0.8) << i;

    p.T[0][0] = 7; // only iteration 1 copies the ends
    diff_temp(&p, 2);
    EXPECT_EQ(p.T[0][0], 7);
    diff_temp(&p, 3);
    EXPECT_EQ(p.T[1][0], 0.8);
    free_profiles(&p);
}

TEST(Heat, ConductionAndAdvectionStencils)
{
    parameter p = make_record(6);
    p.dt = 0.02;
    p.dz = 0.5;
    p.heatNumber = 3;
    fill(p.T[0], {0, 1, 4, 9, 16, 25, 36});
    for (int i = 0; i <= 6; i++) p.alpha[0][i] = 0.2, p.n[i] = 1, p.capacity[i] = 2;
    diff_temp(&p, 1);
    // Q = 0 inside: T + dt / (4 H cap dz^2) (T[i+2] - 2 T[i] + T[i-2]) = T + 0.02/6 * 8.
    for (int i = 2; i <= 4; i++) EXPECT_NEAR(p.T[1][i], p.T[0][i] + 0.02 / 6 * 8, 1e-14) << i;

    // Downward drainage through a temperature that rises with depth cools the interior.
    for (int i = 0; i <= 6; i++) p.Q[i] = 0.5;
    p.heatNumber = 1e9;
    diff_temp(&p, 1);
    for (int i = 1; i <= 5; i++) EXPECT_LT(p.T[1][i], p.T[0][i]) << i;
    free_profiles(&p);
}

TEST(Heat, ShortColumns)
{
    parameter p = make_record(2);
    p.dt = 0.1;
    p.dz = 0.5;
    p.heatNumber = 2;
    fill(p.T[0], {0.1, 0.5, 0.3});
    fill(p.alpha[0], {0.2, 0.3, 0.4});
    fill(p.n, {1, 2, 3});
    fill(p.capacity, {1, 1.5, 1});
    fill(p.Q, {0, 0.25, 0});
    diff_temp(&p, 1);
    const double c1 = (0.1 / 0.5) / 2, c2 = (1 / 2.0) / 0.5;
    const double fp = 3 * 0.4 * (0.3 - 0.5), fm = 1 * 0.2 * (0.5 - 0.1);
    EXPECT_EQ(p.T[1][1], 0.5 + (c1 / 0.3) * ((c2 / 1.5 / 2) * (fp - fm) - 0.25 * (0.3 - 0.1)));
    EXPECT_EQ(p.T[1][0], 0.1);
    EXPECT_EQ(p.T[1][2], 0.3);
    free_profiles(&p);

    parameter q = make_record(1);
    fill(q.T[0], {0.2, 0.9});
    fill(q.T[1], {5, 5});
    diff_temp(&q, 1);
    EXPECT_EQ(q.T[1][0], 0.2);
    EXPECT_EQ(q.T[1][1], 0.9);
    free_profiles(&q);
}

// Conduction alone decays a sine mode (second order in dz) held at zero at both ends:
// T = sin(pi z / L) exp(-pi^2 t / (H L^2)) with uniform n, alpha and capacity.
double sine_mode_error(int numSpace)
{
    const double length = 1, heat = 1, pi = 3.14159265358979323846, dz = length / numSpace;
    parameter p = make_record(numSpace);
    p.dz = dz;
    p.heatNumber = heat;
    p.dt = 0.5 * dz * dz;
    for (int i = 0; i <= numSpace; i++) {
        p.T[0][i] = sin(pi * i * dz / length);
        p.alpha[0][i] = p.alpha[1][i] = 0.3;
        p.n[i] = 1;
        p.capacity[i] = 1;
    }
    p.T[0][numSpace] = 0;
    const int steps = (int)(0.05 / p.dt);
    for (int iter = 1; iter <= steps; iter++) diff_temp(&p, iter);
    const double decay = exp(-pi * pi * steps * p.dt / (heat * length * length));
    double sum = 0;
    for (int i = 0; i <= numSpace; i++) {
        const double e = p.T[steps % 2][i] - sin(pi * i * dz / length) * decay;
        sum += e * e * dz;
    }
    free_profiles(&p);
    return sqrt(sum);
}

TEST(Heat, SineModeConvergesUnderRefinement)
{
    const double coarse = sine_mode_error(20);
    const double medium = sine_mode_error(40);
    const double fine = sine_mode_error(80);
    EXPECT_LT(coarse, 0.05);
    EXPECT_LT(medium, 0.3 * coarse);
    EXPECT_LT(fine, 0.3 * medium);
}

// ---- fronts ----

struct FrontCase {
    const char* what;
    std::vector<double> t;
    int top, bottom; // expected; the fronts start at 3 and 4 to show which ones are kept
};

TEST(Fronts, Detection)
{
    const double f = 0.5, below = 0.4, above = 0.6;
    const FrontCase cases[] = {
        {"all above", {above, above, above, above, above, above}, 0, 5},
        {"lowest exactly at freezing", {above, f, above, above, above, above}, 0, 5},
        {"all at freezing", {f, f, f, f, f, f}, 0, 5},
        {"all at or below", {f, below, f, below, below, f}, 5, 0},
        {"ends below, inside above", {below, above, above, above, above, below}, 1, 4},
        {"top frozen only", {below, below, above, above, above, above}, 2, 4},
        {"node at freezing counts as frozen", {below, f, above, above, above, above}, 2, 4},
        {"deepest transition wins", {below, above, below, above, above, below}, 3, 4},
        {"bottom frozen only", {above, above, above, above, below, below}, 3, 3},
    };
    for (const FrontCase& c : cases) {
        parameter p = make_record(5);
        p.tFreeze = f;
        p.frontTop = 3;
        p.frontBottom = 4;
        for (int i = 0; i <= 5; i++) p.T[0][i] = c.t[i];
        det_freezing_front(&p, 2); // iteration 2 scans level 0
        EXPECT_EQ(p.frontTop, c.top) << c.what;
        EXPECT_EQ(p.frontBottom, c.bottom) << c.what;
        free_profiles(&p);
    }
}

TEST(Fronts, NegativeFreezingTemperatureKeepsBothFronts)
{
    parameter p = make_record(3);
    p.tFreeze = -1;
    p.frontTop = 2;
    p.frontBottom = 1;
    fill(p.T[1], {-3, -2, -4, -5});
    det_freezing_front(&p, 1);
    EXPECT_EQ(p.frontTop, 2);
    EXPECT_EQ(p.frontBottom, 1);
    free_profiles(&p);
}

// Columns longer than the groups the detection tests at once: a frozen layer of top nodes at
// the top and one of bottom nodes at the bottom, the fronts where each layer ends, whatever the
// place of the transitions in a group; NaN nodes and a lone frozen node in between.
struct LongFrontCase {
    int numSpace, top, bottom; // frozen nodes at each end
    int nanAt;                 // -1: none
    int frozenAt;              // -1: none; a single frozen node inside the warm part
    int expectTop, expectBottom;
};

class LongFronts : public ::testing::TestWithParam<LongFrontCase> {};

TEST_P(LongFronts, LayersEndWhereExpected)
{
    const LongFrontCase c = GetParam();
    parameter p = make_record(c.numSpace);
    p.tFreeze = 0.5;
    p.frontTop = -7; // kept when no transition of its kind is found
    p.frontBottom = -8;
    for (int i = 0; i <= c.numSpace; i++)
        p.T[0][i] = i < c.top || i > c.numSpace - c.bottom ? 0.25 : 0.75;
    if (c.frozenAt >= 0) p.T[0][c.frozenAt] = 0.5;
    if (c.nanAt >= 0) p.T[0][c.nanAt] = NAN;
    det_freezing_front(&p, 2);
    EXPECT_EQ(p.frontTop, c.expectTop);
    EXPECT_EQ(p.frontBottom, c.expectBottom);
    free_profiles(&p);
}

INSTANTIATE_TEST_SUITE_P(
    Fronts, LongFronts,
    ::testing::Values(
        // both layers, transitions on either side of group edges
        LongFrontCase{100, 3, 4, -1, -1, 3, 96}, LongFrontCase{100, 16, 16, -1, -1, 16, 84},
        LongFrontCase{100, 15, 17, -1, -1, 15, 83}, LongFrontCase{64, 17, 1, -1, -1, 17, 63},
        LongFrontCase{65, 31, 2, -1, -1, 31, 63}, LongFrontCase{1000, 500, 499, -1, -1, 500, 501},
        LongFrontCase{37, 1, 36, -1, -1, 1, 1},
        // only one layer: the other front keeps its value
        LongFrontCase{100, 20, 0, -1, -1, 20, -8}, LongFrontCase{100, 0, 20, -1, -1, -7, 80},
        // a frozen node inside the warm part is the deepest transition of both kinds
        LongFrontCase{100, 3, 4, -1, 50, 51, 96}, LongFrontCase{100, 3, 0, -1, 50, 51, 49},
        // a NaN node is neither frozen nor warm: no transition next to it
        LongFrontCase{100, 3, 4, 40, -1, 3, 96}, LongFrontCase{100, 3, 4, 3, -1, -7, 96},
        LongFrontCase{100, 3, 4, 96, -1, 3, -8},
        // a NaN first node makes the smallest temperature NaN: the fronts at the ends
        LongFrontCase{100, 3, 4, 0, -1, 0, 100}));

// ---- cores on arrays of the caller's ----

// The cores work on any arrays, not only the record's levels: what a scheme with its own grid or
// the properties of the initial state use, with no iteration number.
TEST(Cores, WorkOnArraysOutsideTheRecord)
{
    parameter p = make_record(4);
    p.tFreeze = 0.5;
    p.etaMax = 3;
    p.heatNumber = 2;
    p.gravity = 1;
    const double t[] = {0.2, 0.6, 0.7, 0.55, 0.3};
    const double a[] = {0.1, 0.2, 0.3, 0.2, 0.4};
    const double n[] = {1, 2, 1, 2, 1};
    double eta[5], capacity[5], q[5], next[5] = {-1, -1, -1, -1, -1};

    calc_eta_of(&p, t, eta);
    calc_cp_of(&p, t, capacity);
    calc_Q_of(&p, a, eta, q);
    for (int i = 0; i < 5; i++) p.T[1][i] = t[i], p.alpha[1][i] = a[i], p.n[i] = n[i];
    calc_eta(&p, 2); // the described kernels on level 1 give the same doubles
    calc_cp(&p, 2);
    calc_Q(&p, 2);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(eta[i], p.eta[i]) << i;
        EXPECT_EQ(capacity[i], p.capacity[i]) << i;
        EXPECT_EQ(q[i], p.Q[i]) << i;
    }
    EXPECT_EQ(eta[0], 2 / (1 + exp(-0.3)) + 1);

    diff_temp_of(&p, t, a, n, capacity, q, next); // the end nodes stay the caller's
    EXPECT_EQ(next[0], -1);
    EXPECT_EQ(next[4], -1);
    diff_alpha_of(&p, a, n, q, next);
    EXPECT_EQ(next[4], 0.4 - (p.dt / p.dz) * (-1 * q[4]) / 1);

    int top = -7, bottom = -8;
    det_freezing_front_of(&p, t, &top, &bottom);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 3);
    free_profiles(&p);
}

// ---- scans ----

TEST(Scans, ExtremesAndPositions)
{
    const double nan = NAN;
    const struct {
        std::vector<double> v;
        double max, min;
        int posMin, posMax;
    } cases[] = {
        {{-3, -1, -7, -2}, 0.0, -7, 2, 10}, {{4}, 4, 4, 0, 0},       {{-4}, 0.0, -4, 0, 10},
        {{2, 9, 1, 9, 1}, 9, 1, 2, 1},      {{5, 5, 5}, 5, 5, 0, 0}, {{3, nan, 8, -1}, 8, -1, 3, 2},
    };
    for (const auto& c : cases) {
        const int last = (int)c.v.size() - 1;
        EXPECT_EQ(array_max(c.v.data(), last), c.max);
        EXPECT_EQ(array_min(c.v.data(), last), c.min);
        EXPECT_EQ(pos_array_min(c.v.data(), last), c.posMin);
        EXPECT_EQ(pos_array_max(c.v.data(), last), c.posMax);
    }
    // no element above 0.0 leaves pos_array_max at 10, past the end of a short array; the
    // engine's own scan starts from element 0 and stays inside
    const double cold[] = {-3, -1, -7, -2};
    EXPECT_EQ(scan_pos_largest(cold, 3), 1);
    const double first_nan[] = {nan, 1, -2};
    EXPECT_TRUE(isnan(array_min(first_nan, 2)));
    EXPECT_EQ(pos_array_min(first_nan, 2), 0);
    EXPECT_EQ(array_max(first_nan, 2), 1);
}

// Long arrays, so that the scans run on their vector registers: the extreme at every place
// (in each register, and in the tail), NaNs anywhere but first, and the sign of a zero minimum.
TEST(Scans, ExtremesOfLongArraysAtEveryPlace)
{
    for (int size : {16, 33, 64, 101}) {
        for (int at = 0; at < size; at++) {
            std::vector<double> v(size);
            for (int i = 0; i < size; i++) v[i] = 1 + (i * 7 % size) / (double)size; // in [1, 2)
            v[at] = 5;
            if (at != 1) v[1] = NAN;
            EXPECT_EQ(array_max(v.data(), size - 1), 5) << size << " " << at;
            EXPECT_EQ(pos_array_max(v.data(), size - 1), at) << size << " " << at;
            EXPECT_EQ(scan_pos_largest(v.data(), size - 1), at) << size << " " << at;
            v[at] = -5;
            EXPECT_EQ(array_min(v.data(), size - 1), -5) << size << " " << at;
            EXPECT_EQ(pos_array_min(v.data(), size - 1), at) << size << " " << at;
            // of two zeros the first counts, so the minimum has its sign
            v[at] = -0.0;
            const int other = at == size - 1 ? 0 : size - 1;
            v[other] = 0.0;
            EXPECT_EQ((bool)signbit(array_min(v.data(), size - 1)), at < other)
                << size << " " << at;
        }
        // all negative: array_max stays at its start, 0.0, not -0.0
        std::vector<double> below(size, -1.0);
        below[size / 2] = -0.0;
        EXPECT_FALSE(signbit(array_max(below.data(), size - 1))) << size;
    }
}

} // namespace

// The crossings a person reads: interpolated, first from the top and last from the bottom, so a
// zig-zag that leaves a frozen node in the warm core (the described detection then takes its
// transition) or a warm node in a frozen layer never puts the upper front below the lower one.
TEST(Fronts, CrossingsAreInterpolatedFromEachEndAndNeverCross)
{
    struct crossing_case {
        const char* what;
        std::vector<double> t;
        double upper, lower;
    } cases[] = {
        {"two fronts",
         {250, 270, 290, 290, 280, 260},
         1 + (273.15 - 270) / 20,
         4 + (280 - 273.15) / 20},
        {"a frozen node in the core",
         {250, 280, 272, 281, 279, 250},
         (273.15 - 250) / 30,
         4 + (279 - 273.15) / 29},
        {"warm ends", {280, 280, 280}, 0, 2},
        {"frozen throughout", {250, 260, 250}, -1, -1},
    };
    for (const crossing_case& c : cases) {
        double upper, lower;
        front_crossings(c.t.data(), (int)c.t.size() - 1, 273.15, &upper, &lower);
        EXPECT_NEAR(upper, c.upper, 1e-12) << c.what;
        EXPECT_NEAR(lower, c.lower, 1e-12) << c.what;
        EXPECT_LE(upper, lower) << c.what;
    }
}
