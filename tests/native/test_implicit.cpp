// The implicit scheme against exact answers: conservation of liquid and enthalpy, the resting
// drainage profiles with a closed and a pool bottom, the two-phase Neumann solution of the
// Stefan problem, the explicit scheme where that one is stable, and wet foams frozen through.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/estimate.h"
#include "fixtures.h"
#include "implicit/implicit.h"
#include "model/model.h"

namespace {

// The record the engine's intake builds from the settings, with eta and capacity filled from
// the initial temperature as the engine fills them before the first iteration.
parameter make_column(const settings_values& settings)
{
    parameter p;
    intake_build(&p, &settings);
    calc_eta(&p, 0);
    calc_cp(&p, 0);
    return p;
}

double value(const settings_values& s, const char* key)
{
    return s.real[settings_find(key)];
}

// Iterations first .. last of the explicit scheme, as the engine runs them.
void explicit_iterations(parameter* record, int first, int last)
{
    char message[256];
    for (int iter = first; iter <= last; iter++)
        engine_explicit.step(NULL, record, iter, message, sizeof message);
}

// Sum of n alpha dz over the record's nodes with half cells at the two ends: the liquid of a level
// as the record's nodes describe it.
double total_liquid(const parameter* record, int level)
{
    const int N = record->numSpace;
    double sum =
        0.5 * (record->alpha[level][0] * record->n[0] + record->alpha[level][N] * record->n[N]);
    for (int i = 1; i < N; i++) sum += record->alpha[level][i] * record->n[i];
    return sum * record->dz;
}

// One implicit run over a column; the record and the solver released together.
struct implicit_run {
    parameter record;
    implicit_state* state = nullptr;
    int iter = 0;
    char message[512] = "";

    implicit_run(const settings_values& settings, const implicit_options& options)
        : record(make_column(settings))
    {
        state = implicit_start(&record, &options, message, sizeof message);
    }
    ~implicit_run()
    {
        implicit_finish(state);
        free_profiles(&record);
    }
    implicit_run(const implicit_run&) = delete;
    implicit_run& operator=(const implicit_run&) = delete;

    bool step()
    {
        iter++;
        return implicit_step(state, &record, iter, message, sizeof message) == 1;
    }
    // Steps until iteration last; false (with the message) if the solver gives up.
    bool run_to(int last)
    {
        while (iter < last)
            if (!step()) return false;
        return true;
    }
    const double* alpha() const { return record.alpha[iter % 2]; }
    const double* T() const { return record.T[iter % 2]; }
    bool frozen() const { return array_max(T(), record.numSpace) < record.tFreeze; }
    implicit_totals totals() const
    {
        implicit_totals t;
        implicit_totals_get(state, &t);
        return t;
    }
    // The scheme's own liquid in the foam and enthalpy of the inner nodes, over its cells.
    double liquid() const { return totals().liquid; }
    double inner_enthalpy() const { return totals().enthalpy; }
    double seconds() const { return iter * record.dt * record.timeScale; }
};

implicit_options options(int bottom = IMPLICIT_BOTTOM_CLOSED)
{
    implicit_options o = implicit_default_options();
    o.bottom = bottom;
    return o;
}

// A 10 cm column of the given liquid fraction (n = 1e6 per m^2), on cells of foamHeight/numSpace.
settings_values foam(double liquidFraction, int numSpace, double timeInterv)
{
    settings_values s = worked_settings();
    set_setting(&s, "phiD", liquidFraction / value(s, "bubbleD"));
    set_setting(&s, "numSpace", numSpace);
    set_setting(&s, "timeInterv", timeInterv);
    return s;
}

// A column that stays warm: all of it above freezing, so nothing but drainage happens.
settings_values warm(settings_values s)
{
    set_setting(&s, "tempTop", value(s, "tempInitial"));
    set_setting(&s, "tempBottom", value(s, "tempInitial"));
    return s;
}

// Root of a function that changes sign between lo and hi.
template <class F>
double bisect(F f, double lo, double hi)
{
    const bool rising = f(hi) > 0;
    for (int k = 0; k < 200; k++) {
        const double mid = 0.5 * (lo + hi);
        if ((f(mid) > 0) == rising) hi = mid;
        else lo = mid;
    }
    return 0.5 * (lo + hi);
}

// ---- the enthalpy law ----

class EnthalpyLaw : public ::testing::TestWithParam<double> {};

TEST_P(EnthalpyLaw, SlopeIsTheHeatCapacityAndTheInverseIsExact)
{
    parameter p = make_column(worked_settings());
    const double kelvin = GetParam();
    const double T = p.tFreeze + kelvin / p.tScale;

    // The capacity law at this temperature, through calc_cp (it reads level 0 at iter 1).
    for (int i = 0; i <= p.numSpace; i++) p.T[0][i] = T;
    calc_cp(&p, 1);
    const double h = 1e-4 / p.tScale; // a tenth of a millikelvin
    const double slope = (implicit_enthalpy(&p, T + h) - implicit_enthalpy(&p, T - h)) / (2 * h);
    EXPECT_NEAR(slope, p.capacity[0], 2e-6 * p.capacity[0]);

    // From any starting guess in the column's range, back to the same temperature.
    const double E = implicit_enthalpy(&p, T);
    for (double guess : {0.0, p.tFreeze, T, 1.0, 2.0})
        EXPECT_NEAR(implicit_temperature(&p, E, guess), T, 1e-15) << "guess " << guess;
    // From points solved before, near and far, as a node's last state: the same temperature,
    // and the slope there (the exact law's: the capacity law rounds 2 pi).
    for (double kelvinAway : {0.0, 1e-6, -0.01, 0.3, -2.0, 30.0}) {
        const double before = T + kelvinAway / p.tScale;
        const implicit_point last = {before, implicit_enthalpy(&p, before),
                                     implicit_capacity(&p, before)};
        const implicit_point point = implicit_temperature_near(&p, E, last);
        EXPECT_NEAR(point.T, T, 1e-15) << kelvinAway << " K away";
        EXPECT_EQ(point.E, E);
        EXPECT_NEAR(point.slope, implicit_capacity(&p, T), 1e-8 * p.capacity[0])
            << kelvinAway << " K away";
    }
    free_profiles(&p);
}

INSTANTIATE_TEST_SUITE_P(AroundThePeak, EnthalpyLaw,
                         ::testing::Values(-20.0, -3.0, -1.0, -0.3, 0.0, 0.01, 0.5, 1.0, 2.5,
                                           20.0));

TEST(EnthalpyLawTotal, TheWholePeakIsTheLatentHeat)
{
    parameter p = make_column(worked_settings());
    const double below = p.tFreeze - 20 / p.tScale;
    const double above = p.tFreeze + 20 / p.tScale;
    const double jump =
        implicit_enthalpy(&p, above) - implicit_enthalpy(&p, below) - (above - below);
    EXPECT_NEAR(jump, p.latent / (p.cp * p.tScale), 1e-15);
    p.latent = 0;
    EXPECT_EQ(implicit_temperature(&p, 0.75, 0.1), 0.75);
    free_profiles(&p);
}

// ---- the Jacobian and its solver ----

struct jacobian_case {
    const char* name;
    double liquidFraction;
    double gravity; // m/s^2; negative turns the column over, and the upwind side with it
    int bottom;
    double poolCells; // liquid in the pool, in cells at the wet limit
    double lowestWet; // liquid fraction of the lowest node, over the wet limit
};

void PrintTo(const jacobian_case& c, std::ostream* out)
{
    *out << c.name;
}

// A column caught mid-freeze: the top nodes frozen, several on the latent-heat peak, the rest
// warm, the areas falling downwards with a ripple so that the capillary flux changes sign; its
// state y and the Jacobian there.
struct mid_freeze {
    static const int intervals = 24; // of the record; the scheme's grid is finer at the ends
    parameter record;
    implicit_column column;
    implicit_blocks J;
    int N;
    std::vector<double> y;

    explicit mid_freeze(const jacobian_case& c)
    {
        settings_values s = foam(c.liquidFraction, intervals, 1);
        set_setting(&s, "gravity", c.gravity);
        record = make_column(s);
        implicit_column_init(&column, &record, c.bottom, 0.36);
        N = column.numSpace;
        y.resize(implicit_size(N));
        implicit_blocks_init(&J, N);
        const parameter& p = record;
        const double* n = column.n;
        const double wet = 0.36 / n[N];
        for (int i = 0; i <= N; i++) {
            const double z = column.depth[i] / p.height;
            const double a = p.alpha[0][0] * (0.5 + z * z) * (1 + 0.2 * sin(7.0 * i));
            const double T = p.tFreeze + (40 * z - 6 + 0.3 * sin(3.0 * i)) / p.tScale;
            y[1 + 2 * i] = i == N && c.bottom == IMPLICIT_BOTTOM_POOL ? wet * c.lowestWet : a;
            y[2 + 2 * i] = i == 0 || i == N ? T : n[i] * a * implicit_enthalpy(&p, T);
        }
        y[0] = 0.1;
        y[2 * N + 3] = 0.2;
        y[2 * N + 4] = c.poolCells * n[N] * implicit_width(&column, N) * wet; // lowest node's cell
        implicit_jacobian(&column, y.data(), &J);
    }
    ~mid_freeze()
    {
        implicit_blocks_free(&J);
        implicit_column_free(&column);
        free_profiles(&record);
    }
    mid_freeze(const mid_freeze&) = delete;
    mid_freeze& operator=(const mid_freeze&) = delete;
    long size() const { return (long)y.size(); }
};

class Jacobian : public ::testing::TestWithParam<jacobian_case> {};

// The analytic df/dy against central difference quotients of implicit_rhs, entry by entry over
// the whole matrix (so a dependence outside the block shape fails too).
TEST_P(Jacobian, MatchesDifferenceQuotientsOfTheFluxes)
{
    mid_freeze m(GetParam());
    const long size = m.size();
    // Per row, the largest entry: differences of nearly equal fluxes may cancel below it.
    std::vector<double> scale(size, 0);
    for (long row = 0; row < size; row++)
        for (long col = 0; col < size; col++)
            scale[row] = fmax(scale[row], fabs(implicit_blocks_entry(&m.J, row, col)));

    std::vector<double> up(size), down(size), shifted(m.y);
    int compared = 0;
    for (long col = 0; col < size; col++) {
        const double h = 1e-6 * fmax(fabs(m.y[col]), 1e-3 * m.record.alpha[0][m.intervals / 2]);
        shifted[col] = m.y[col] + h;
        implicit_rhs(&m.column, shifted.data(), up.data());
        shifted[col] = m.y[col] - h;
        implicit_rhs(&m.column, shifted.data(), down.data());
        shifted[col] = m.y[col];
        for (long row = 0; row < size; row++) {
            const double quotient = (up[row] - down[row]) / (2 * h);
            EXPECT_NEAR(implicit_blocks_entry(&m.J, row, col), quotient, 1e-6 * scale[row] + 1e-300)
                << "row " << row << ", col " << col;
            if (quotient != 0) compared++;
        }
    }
    // Every node's rows see its own and its neighbours' unknowns.
    EXPECT_GT(compared, (int)(4 * size));
}

// I - gamma J, as the solver forms it for steps from short to far beyond the explicit limit,
// factorised and solved: the solution gives back the right-hand side.
TEST_P(Jacobian, BlockEliminationSolvesTheNewtonSystem)
{
    mid_freeze m(GetParam());
    const long size = m.size();
    std::vector<double> b(size), x(size);
    for (long k = 0; k < size; k++) b[k] = cos(1.0 + 3.0 * k) * (1 + fabs(m.y[k]));
    implicit_blocks M;
    ASSERT_TRUE(implicit_blocks_init(&M, m.N));
    for (double gamma : {1e-3, 1.0, 1e3, 1e6}) {
        implicit_blocks_copy(&M, &m.J);
        implicit_blocks_scale_add_identity(&M, -gamma);
        // The entries of I - gamma J, for the residual; the factorisation keeps them.
        ASSERT_TRUE(implicit_blocks_factor(&M)) << "gamma " << gamma;
        x = b;
        implicit_blocks_solve(&M, x.data());
        double worst = 0, largest = 0;
        for (long row = 0; row < size; row++) {
            double sum = 0, magnitude = 0;
            for (long col = 0; col < size; col++) {
                const double term = implicit_blocks_entry(&M, row, col) * x[col];
                sum += term;
                magnitude += fabs(term);
            }
            worst = fmax(worst, fabs(sum - b[row]) / (magnitude + fabs(b[row])));
            largest = fmax(largest, fabs(x[row]));
        }
        // Elimination without pivoting loses a few digits on the overturned column, no more.
        EXPECT_LT(worst, 1e-10) << "gamma " << gamma;
        EXPECT_TRUE(isfinite(largest)) << "gamma " << gamma;
    }
    implicit_blocks_free(&M);
}

INSTANTIATE_TEST_SUITE_P(
    FrozenHalfway, Jacobian,
    ::testing::Values(jacobian_case{"DryClosed", 0.003, 9.81, IMPLICIT_BOTTOM_CLOSED, 0, 0},
                      jacobian_case{"WetClosed", 0.10, 9.81, IMPLICIT_BOTTOM_CLOSED, 0, 0},
                      jacobian_case{"UpsideDown", 0.10, -9.81, IMPLICIT_BOTTOM_CLOSED, 0, 0},
                      jacobian_case{"PoolShedding", 0.10, 9.81, IMPLICIT_BOTTOM_POOL, 5, 1.01},
                      jacobian_case{"PoolGivingBack", 0.10, 9.81, IMPLICIT_BOTTOM_POOL, 5, 0.99},
                      jacobian_case{"PoolNearlyEmpty", 0.10, 9.81, IMPLICIT_BOTTOM_POOL, 5e-4,
                                    0.99}),
    [](const ::testing::TestParamInfo<jacobian_case>& info) {
        return std::string(info.param.name);
    });

// ---- refusals ----

struct refusal {
    const char* name;
    void (*change)(settings_values&, implicit_options&);
    const char* names; // what the message must name
};

void PrintTo(const refusal& r, std::ostream* out)
{
    *out << r.name;
}

class Refusal : public ::testing::TestWithParam<refusal> {};

TEST_P(Refusal, NamesTheSettingAndStartsNothing)
{
    settings_values s = foam(0.01, 10, 1);
    implicit_options o = options();
    GetParam().change(s, o);
    parameter p = make_column(s);
    char message[512] = "";
    implicit_state* state = implicit_start(&p, &o, message, sizeof message);
    EXPECT_EQ(state, nullptr);
    EXPECT_NE(strstr(message, GetParam().names), nullptr) << message;
    implicit_finish(state);
    free_profiles(&p);
}

INSTANTIATE_TEST_SUITE_P(
    BadSettings, Refusal,
    ::testing::Values(
        refusal{"relTolZero", [](settings_values&, implicit_options& o) { o.relTol = 0; },
                "\"relTol\""},
        refusal{"relTolNaN", [](settings_values&, implicit_options& o) { o.relTol = NAN; },
                "\"relTol\""},
        refusal{"absTolNegative", [](settings_values&, implicit_options& o) { o.absTol = -1; },
                "\"absTol\""},
        refusal{"bottomUnknown", [](settings_values&, implicit_options& o) { o.bottom = 2; },
                "\"bottom\""},
        refusal{"wetLimitAboveOne", [](settings_values&, implicit_options& o) { o.wetLimit = 1.5; },
                "\"wetLimit\""},
        refusal{"noSpace",
                [](settings_values& s, implicit_options&) { set_setting(&s, "numSpace", 0); },
                "\"numSpace\""},
        refusal{"noStep",
                [](settings_values& s, implicit_options&) { set_setting(&s, "timeInterv", 0); },
                "\"timeInterv\""},
        refusal{"negativeCount",
                [](settings_values& s, implicit_options&) { set_setting(&s, "bubbleD", -1); },
                "\"bubbleA\""},
        refusal{"negativeArea",
                [](settings_values& s, implicit_options&) { set_setting(&s, "phiD", -1e-9); },
                "\"phiA\""},
        refusal{"noLiquid",
                [](settings_values& s, implicit_options&) { set_setting(&s, "phiD", 0); },
                "no liquid"},
        refusal{"noPeakWidth",
                [](settings_values& s, implicit_options&) { set_setting(&s, "cW", 0); }, "\"cW\""}),
    [](const ::testing::TestParamInfo<refusal>& info) { return std::string(info.param.name); });

TEST(SolverFailure, SaysSoAndWhatToChange)
{
    // Asking for far more than double precision can give: the solver stops at once.
    implicit_options o = options();
    o.relTol = 1e-300;
    o.absTol = 1e-300;
    implicit_run run(foam(0.01, 20, 1), o);
    ASSERT_NE(run.state, nullptr) << run.message;
    EXPECT_FALSE(run.run_to(5));
    printf("%s\n", run.message);
    EXPECT_NE(strstr(run.message, "gave up"), nullptr) << run.message;
    EXPECT_NE(strstr(run.message, "\"timeInterv\""), nullptr) << run.message;
    EXPECT_NE(strstr(run.message, "\"relTol\""), nullptr) << run.message;
}

// ---- whole runs: conservation, positivity, complete freezing ----

struct whole_run {
    const char* name;
    double liquidFraction;
    int numSpace;
    double timeInterv;
    int bottom;
};

void PrintTo(const whole_run& r, std::ostream* out)
{
    *out << r.name;
}

class WholeRun : public ::testing::TestWithParam<whole_run> {};

TEST_P(WholeRun, FreezesThroughConservingLiquidAndEnthalpy)
{
    const whole_run c = GetParam();
    implicit_run run(foam(c.liquidFraction, c.numSpace, c.timeInterv), options(c.bottom));
    ASSERT_NE(run.state, nullptr) << run.message;
    const double liquid = run.liquid();
    // A uniform column starts with its liquid fraction times its height, not one cell more.
    EXPECT_NEAR(liquid, c.liquidFraction * run.record.height, 1e-12 * liquid);
    EXPECT_NEAR(total_liquid(&run.record, 0), liquid, 1e-12 * liquid);
    const double enthalpy = run.inner_enthalpy();
    double enthalpyScale = 0; // the largest change of enthalpy the balance must account for
    double worstLiquid = 0, worstHeat = 0, smallestArea = 1;
    const int limit = (int)(12 * 3600 / c.timeInterv);
    while (!run.frozen() && run.iter < limit) {
        ASSERT_TRUE(run.step()) << run.message;
        const implicit_totals t = run.totals();
        worstLiquid = fmax(worstLiquid, fabs(t.liquid + t.pool - liquid));
        // The record's cells hold the same liquid as the scheme's.
        worstLiquid =
            fmax(worstLiquid, fabs(total_liquid(&run.record, run.iter % 2) + t.pool - liquid));
        const double change = run.inner_enthalpy() - enthalpy;
        enthalpyScale = fmax(enthalpyScale, fabs(change));
        worstHeat = fmax(worstHeat, fabs(change - t.heatIn));
        for (int i = 0; i <= c.numSpace; i++) smallestArea = fmin(smallestArea, run.alpha()[i]);
    }
    EXPECT_TRUE(run.frozen()) << "not frozen after " << run.seconds() << " s";
    printf("%s: frozen after %.0f s; liquid off by %.2e, heat balance off by %.2e (relative)\n",
           c.name, run.seconds(), worstLiquid / liquid, worstHeat / enthalpyScale);
    EXPECT_EQ(run.record.frontTop, c.numSpace);
    EXPECT_EQ(run.record.frontBottom, 0);
    EXPECT_GE(smallestArea, 0);
    EXPECT_LE(worstLiquid, 1e-12 * liquid);
    EXPECT_LE(worstHeat, 1e-9 * enthalpyScale);
    if (c.bottom == IMPLICIT_BOTTOM_POOL) {
        EXPECT_GT(run.totals().pool, 0);
        engine_wet wet; // the pool's surface node, held at the wet limit, left out
        ASSERT_TRUE(implicit_wet(run.state, &wet));
        EXPECT_LE(wet.wettest, 0.36 * (1 + 1e-3));
    } else {
        EXPECT_EQ(run.totals().pool, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, WholeRun,
    ::testing::Values(whole_run{"DryClosed", 0.003, 100, 10, IMPLICIT_BOTTOM_CLOSED},
                      whole_run{"TenPercentPool", 0.10, 100, 10, IMPLICIT_BOTTOM_POOL},
                      whole_run{"TwentyPercentPool", 0.20, 100, 10, IMPLICIT_BOTTOM_POOL},
                      whole_run{"TenPercentClosed", 0.10, 100, 10, IMPLICIT_BOTTOM_CLOSED},
                      whole_run{"TwentyPercentClosed", 0.20, 100, 10, IMPLICIT_BOTTOM_CLOSED}),
    [](const ::testing::TestParamInfo<whole_run>& info) { return std::string(info.param.name); });

// ---- the freezing instant and the dense output ----

// Runs until frozen; the located instant in s (negative when none was located).
double located_freezing(implicit_run& run)
{
    while (!run.frozen() && run.iter < 100000)
        if (!run.step()) return NAN;
    return implicit_freeze_time(run.state);
}

TEST(FreezingInstant, IsLocatedInsideTheLastIterationAsAFineStepFindsIt)
{
    implicit_options fine = options();
    fine.relTol = 1e-9;
    implicit_run reference(foam(0.001, 60, 1), fine);
    ASSERT_NE(reference.state, nullptr) << reference.message;
    const double exact = located_freezing(reference);
    ASSERT_GT(exact, (reference.iter - 1) * 1.0) << reference.message;
    ASSERT_LE(exact, reference.iter * 1.0);
    // Steps of ten minutes: the instant falls inside the last one, where the step's end was
    // up to 600 s late, and agrees with the fine steps to well under a second.
    for (double interval : {60.0, 600.0}) {
        implicit_run run(foam(0.001, 60, interval), options());
        ASSERT_NE(run.state, nullptr) << run.message;
        const double at = located_freezing(run);
        EXPECT_GT(at, (run.iter - 1) * interval) << interval;
        EXPECT_LE(at, run.iter * interval) << interval;
        EXPECT_NEAR(at, exact, 0.5) << interval;
        printf("freezing located at %.3f s with steps of %g s (fine steps: %.3f s; the end of the "
               "step: %.0f s)\n",
               at, interval, exact, run.seconds());
    }
    // Before the column freezes, no instant.
    implicit_run warmRun(warm(foam(0.05, 40, 60)), options());
    ASSERT_TRUE(warmRun.run_to(10)) << warmRun.message;
    EXPECT_LT(implicit_freeze_time(warmRun.state), 0);
}

TEST(DenseOutput, GivesTheStateAtTheEndOfTheStepAndNearIt)
{
    implicit_run run(foam(0.10, 50, 60), options(IMPLICIT_BOTTOM_POOL));
    ASSERT_NE(run.state, nullptr) << run.message;
    ASSERT_TRUE(run.run_to(30)) << run.message; // mid-freeze, the liquid still draining
    const int N = run.record.numSpace;
    std::vector<double> alpha(N + 1), T(N + 1), alphaNear(N + 1), TNear(N + 1);
    ASSERT_TRUE(implicit_sample(run.state, &run.record, run.seconds(), alpha.data(), T.data()));
    for (int i = 0; i <= N; i++) {
        EXPECT_NEAR(alpha[i], run.alpha()[i], 1e-12 * run.alpha()[i]) << i;
        EXPECT_NEAR(T[i], run.T()[i], 1e-12 * run.T()[i]) << i;
    }
    // A millisecond earlier: within the solver's last step, and nearly the same state.
    ASSERT_TRUE(implicit_sample(run.state, &run.record, run.seconds() - 1e-3, alphaNear.data(),
                                TNear.data()));
    for (int i = 0; i <= N; i++) {
        EXPECT_NEAR(alphaNear[i], alpha[i], 1e-5 * alpha[i]) << i;
        EXPECT_NEAR(TNear[i], T[i], 1e-5 * T[i]) << i;
    }
    // Long before the last step: the solver no longer holds that state.
    EXPECT_FALSE(implicit_sample(run.state, &run.record, 60, alpha.data(), T.data()));
}

// ---- resting drainage profiles ----

// Largest relative distance of the record's areas from the profile whose integral is
// primitive(z): each record node holds the mean of its cell (half cells at the ends).
template <class F>
double profile_error(const implicit_run& run, F primitive)
{
    const int N = run.record.numSpace;
    const double dz = run.record.dz;
    double worst = 0;
    for (int i = 0; i <= N; i++) {
        const double lo = i == 0 ? 0 : (i - 0.5) * dz;
        const double hi = i == N ? run.record.height : (i + 0.5) * dz;
        const double mean = (primitive(hi) - primitive(lo)) / (hi - lo);
        worst = fmax(worst, fabs(run.alpha()[i] - mean) / mean);
    }
    return worst;
}

// A warm 5 mm column left to drain for a day: at rest, Q = 0 everywhere.
settings_values resting_column(double liquidFraction, int numSpace)
{
    settings_values s = warm(foam(liquidFraction, numSpace, 600));
    set_setting(&s, "foamHeight", 0.005);
    return s;
}

TEST(RestingProfile, ClosedColumnReachesOneOverSquareAndConvergesAtSecondOrder)
{
    double previous = INFINITY;
    for (int numSpace : {40, 80, 160}) {
        implicit_run run(resting_column(0.05, numSpace), options());
        ASSERT_NE(run.state, nullptr) << run.message;
        const double liquid = total_liquid(&run.record, 0);
        ASSERT_TRUE(run.run_to(144)) << run.message;
        // alpha = 1/(c - g z)^2 with c set by the column's liquid (n is uniform).
        const double g = run.record.gravity, n = run.record.n[0];
        const double h = run.record.height;
        auto held = [&](double c) { return n / g * (1 / (c - g * h) - 1 / c) - liquid; };
        const double c = bisect(held, g * h * (1 + 1e-12) + 1e-9, g * h + 1e6);
        const double error = profile_error(run, [&](double z) { return 1 / (g * (c - g * z)); });
        // The wet layer at the bottom resolved on every grid: a fraction of a per cent, and less
        // than half of it on cells half as wide.
        EXPECT_LT(error, 0.005) << numSpace;
        EXPECT_LT(error, 0.5 * previous) << numSpace;
        previous = error;
        printf("resting profile, %s bottom, %d intervals: largest relative error %.4f\n", "closed",
               numSpace, error);
    }
}

TEST(RestingProfile, PoolHoldsTheWetLimitAtTheBottomAndTakesTheRest)
{
    double previous = INFINITY;
    for (int numSpace : {40, 80, 160}) {
        implicit_run run(resting_column(0.2, numSpace), options(IMPLICIT_BOTTOM_POOL));
        ASSERT_NE(run.state, nullptr) << run.message;
        const double liquid = total_liquid(&run.record, 0);
        ASSERT_TRUE(run.run_to(144)) << run.message;
        const double g = run.record.gravity, h = run.record.height, n = run.record.n[numSpace];
        const double wet = 0.36 / n;
        const double error =
            profile_error(run, [&](double z) { return 1 / (g * (1 / sqrt(wet) + g * (h - z))); });
        EXPECT_LT(error, 0.005) << numSpace;
        EXPECT_LT(error, 0.5 * previous) << numSpace;
        previous = error;
        printf("resting profile, %s bottom, %d intervals: largest relative error %.4f\n", "pool",
               numSpace, error);
        const double foamLiquid = run.liquid();
        EXPECT_NEAR(run.totals().pool, liquid - foamLiquid, 1e-12 * liquid);
        EXPECT_GT(run.totals().pool, 0);
    }
}

// ---- the order of convergence ----

// Where the solution is smooth (a 2 cm column without drainage, so no wet layer and no drainage
// front), the time to full freezing converges at second order: observed from each three grids.
TEST(Convergence, SmoothFreezingIsSecondOrder)
{
    std::vector<double> times;
    for (int numSpace : {20, 40, 80, 160}) {
        settings_values s = foam(0.05, numSpace, 10);
        set_setting(&s, "gravity", 0);
        set_setting(&s, "foamHeight", 0.02);
        set_setting(&s, "maxIter", 0);
        const implicit_options o = options();
        engine_result result;
        times.push_back(engine_freezing_time(&s, &engine_implicit, &o, &result));
        ASSERT_EQ(result.status, ENGINE_DONE) << result.message;
    }
    for (size_t k = 0; k + 2 < times.size(); k++) {
        const double order = log2((times[k] - times[k + 1]) / (times[k + 1] - times[k + 2]));
        printf("smooth freezing, grids %d/%d/%d: observed order %.2f\n", 20 << k, 40 << k, 80 << k,
               order);
        EXPECT_GT(order, 1.8);
    }
}

// ---- the error estimate ----

// The smooth column of the convergence test on a given grid.
settings_values smooth_column(int numSpace)
{
    settings_values s = foam(0.05, numSpace, 10);
    set_setting(&s, "gravity", 0);
    set_setting(&s, "foamHeight", 0.02);
    set_setting(&s, "maxIter", 0);
    return s;
}

TEST(ErrorEstimate, BracketsTheTrueErrorWhereTheConvergedValueIsKnown)
{
    const implicit_options o = options();
    engine_result result;
    const settings_values fine = smooth_column(640), run = smooth_column(160);
    engine_grid_run converged;
    ASSERT_TRUE(engine_solve_grid(&fine, &engine_implicit, &o, &converged, &result))
        << result.message;
    const double reference = converged.time;
    engine_estimate e;
    ASSERT_TRUE(engine_estimate_error(&run, &engine_implicit, &o, NAN, &e)) << e.why;
    EXPECT_EQ(e.grids[1], 80);
    EXPECT_EQ(e.grids[2], 40);
    const double trueError = fabs(e.times[0] - reference) / reference;
    printf("estimate from %d/%d/%d: order %.2f, error %.3g (true %.3g), converged %.4f s "
           "(reference %.4f s)\n",
           e.grids[2], e.grids[1], e.grids[0], e.order, e.error, trueError, e.converged, reference);
    EXPECT_GT(e.order, 1.5);
    EXPECT_LT(e.order, 3);
    // The estimate within a factor of two of the true error, and the converged value between the
    // run's own and twice the correction beyond it.
    EXPECT_GT(trueError, 0.5 * e.error);
    EXPECT_LT(trueError, 2 * e.error);
    EXPECT_GT((reference - e.times[0]) / (e.converged - e.times[0]), 0);
    EXPECT_LT((reference - e.times[0]) / (e.converged - e.times[0]), 2);
    // The fronts at a quarter, half and three quarters of the freezing time: the largest estimated
    // error of the two within a factor of three of the largest true one.
    engine_grid_run own;
    ASSERT_TRUE(engine_solve_grid(&run, &engine_implicit, &o, &own, &result)) << result.message;
    EXPECT_EQ(own.time, e.times[0]);
    double frontsTrue = 0;
    for (int k = 0; k < ENGINE_FRONT_SHARES; k++) {
        EXPECT_LT(own.upper[k], own.lower[k]);
        frontsTrue = fmax(frontsTrue, fabs(own.upper[k] - converged.upper[k]));
        frontsTrue = fmax(frontsTrue, fabs(own.lower[k] - converged.lower[k]));
    }
    printf("fronts: estimated error %.3g mm (true %.3g mm)\n", 1e3 * e.frontsError,
           1e3 * frontsTrue);
    EXPECT_FALSE(e.frontsFromCoarser);
    EXPECT_GT(e.frontsError, frontsTrue / 3);
    EXPECT_LT(e.frontsError, 3 * frontsTrue);
    // Grids that do not halve exactly (150, 76, 38: as even as 150): the order from the grids'
    // true ratios.
    const settings_values uneven = smooth_column(150);
    engine_estimate u;
    ASSERT_TRUE(engine_estimate_error(&uneven, &engine_implicit, &o, NAN, &u)) << u.why;
    EXPECT_EQ(u.grids[1], 76);
    EXPECT_EQ(u.grids[2], 38);
    EXPECT_GT(fabs(u.times[0] - reference) / reference, 0.5 * u.error);
    EXPECT_LT(fabs(u.times[0] - reference) / reference, 2 * u.error);
    // Given the run's own time, the same estimate without solving the fine grid again; its fronts
    // then from the coarser grids alone, still within a factor of three.
    engine_estimate again;
    ASSERT_TRUE(engine_estimate_error(&run, &engine_implicit, &o, e.times[0], &again));
    EXPECT_EQ(again.converged, e.converged);
    EXPECT_TRUE(again.frontsFromCoarser);
    EXPECT_GT(again.frontsError, frontsTrue / 3);
    EXPECT_LT(again.frontsError, 3 * frontsTrue);
}

// The 10 cm columns of docs/convergence.md, whose times to full freezing converge to 18386 s (dry,
// closed bottom) and 15294 s (5 % liquid, pool): the values of 800 and 1600 intervals.
struct known_column {
    double liquidFraction;
    int bottom;
    int numSpace; // of the run
    double converged;
};

settings_values convergence_column(const known_column& c, int numSpace)
{
    settings_values s = worked_settings();
    set_setting(&s, "plotFreq", 1e9);
    set_setting(&s, "printFreq", 1e9);
    set_setting(&s, "maxIter", 0);
    set_setting(&s, "numSpace", numSpace);
    set_setting(&s, "timeInterv", 10);
    set_setting(&s, "thermCond", 0.6);
    set_setting(&s, "cp", 4180);
    set_setting(&s, "phiD", c.liquidFraction / 1e6); // 1e6 Plateau borders per m^2
    return s;
}

// Wet and dry columns with drainage, where the grids are not yet in the range of one order: the
// estimate within a factor of three of the true error where the order is sane, and above it
// where the grids show none (the dry column's 100 intervals are closer than its 50 suggest).
TEST(ErrorEstimate, BracketsTheTrueErrorOfDrainingColumns)
{
    const known_column cases[] = {
        {0.001, IMPLICIT_BOTTOM_CLOSED, 200, 18386}, // grids 50/100/200, order 3.5
        {0.05, IMPLICIT_BOTTOM_POOL, 100, 15294},    // grids 25/50/100, order 1.7
        {0.001, IMPLICIT_BOTTOM_CLOSED, 100, 18386}, // grids 25/50/100, no sane order
    };
    for (const known_column& c : cases) {
        const settings_values s = convergence_column(c, c.numSpace);
        const implicit_options o = options(c.bottom);
        engine_estimate e;
        ASSERT_TRUE(engine_estimate_error(&s, &engine_implicit, &o, NAN, &e)) << e.why;
        const double trueError = fabs(e.times[0] - c.converged) / c.converged;
        printf("%.1f %% liquid on %d: grids %d/%d/%d, order %.2f%s, estimated error %.3g %% (true "
               "%.3g %%)\n",
               100 * c.liquidFraction, c.numSpace, e.grids[2], e.grids[1], e.grids[0], e.order,
               e.conservative ? " (conservative)" : "", 100 * e.error, 100 * trueError);
        if (e.conservative) {
            EXPECT_GT(e.error, trueError) << c.numSpace;
            EXPECT_NE(strstr(e.why, "on the safe side"), nullptr) << e.why;
        } else {
            EXPECT_GT(e.error, trueError / 3) << c.numSpace;
            EXPECT_LT(e.error, 3 * trueError) << c.numSpace;
        }
        EXPECT_EQ(e.conservative, &c == &cases[2]);
    }
}

TEST(ErrorEstimate, SaysWhyItCannotBeMade)
{
    const implicit_options o = options();
    engine_estimate e;
    const settings_values coarse = smooth_column(10);
    EXPECT_FALSE(engine_estimate_error(&coarse, &engine_implicit, &o, NAN, &e));
    EXPECT_NE(strstr(e.why, "too coarse to divide by 2 twice"), nullptr) << e.why;
    // The coarse runs end at the iteration limit before the column froze.
    settings_values limited = smooth_column(40);
    set_setting(&limited, "maxIter", 5);
    EXPECT_FALSE(engine_estimate_error(&limited, &engine_implicit, &o, 1677.0, &e));
    EXPECT_NE(strstr(e.why, "the coarse run on 20 intervals failed"), nullptr) << e.why;
    EXPECT_TRUE(isnan(e.error));
}

// ---- the Stefan problem ----

// Depth of the upper front: where T crosses tFreeze, between the nodes that straddle it.
double upper_front(const implicit_run& run)
{
    // On the scheme's own nodes, finer than the record's near the ends where the front starts.
    const implicit_column* column = implicit_column_of(run.state);
    const double* T = column->T;
    const double tf = run.record.tFreeze;
    for (int i = 0; i < column->numSpace; i++)
        if (T[i] <= tf && T[i + 1] > tf)
            return column->depth[i] + (tf - T[i]) / (T[i + 1] - T[i]) * column->spacing[i + 1];
    return NAN;
}

TEST(Stefan, WithoutGravityTheFrontsFollowTheNeumannSolution)
{
    settings_values s = foam(0.01, 100, 1);
    set_setting(&s, "gravity", 0);
    // Neumann: s(t) = 2 lambda sqrt(kappa t) with
    //   exp(-l^2) (dTs / erf l - dTl / erfc l) = L l sqrt(pi)   (scaled, capacity 1 in both phases)
    parameter p = make_column(s);
    const double latent = p.latent / (p.cp * p.tScale);
    const double cold = p.tFreeze - p.tTop, hot = p.tInitial - p.tFreeze;
    const double kappa = 1 / p.heatNumber;
    const double lambda = bisect(
        [&](double l) {
            return exp(-l * l) * (cold / erf(l) - hot / erfc(l)) - latent * l * sqrt(M_PI);
        },
        1e-6, 3.0);
    free_profiles(&p);

    const int minutes[] = {5, 10, 20}; // the middle of the column still within 0.1 K of tempInitial
    std::vector<double> errors[2];
    int grid = 0;
    for (int numSpace : {100, 200}) {
        set_setting(&s, "numSpace", numSpace);
        implicit_run run(s, options());
        ASSERT_NE(run.state, nullptr) << run.message;
        for (int m : minutes) {
            ASSERT_TRUE(run.run_to(60 * m)) << run.message;
            const double t = run.iter * run.record.dt;
            const double exact = 2 * lambda * sqrt(kappa * t);
            const double error = fabs(upper_front(run) - exact) / exact;
            EXPECT_LT(error, 0.03) << numSpace << " nodes, " << m << " min";
            printf("Stefan front, %d intervals, %d min: relative error %.4f\n", numSpace, m, error);
            errors[grid].push_back(error);
            // Both fronts alike: the column is symmetric.
            EXPECT_EQ(run.record.frontTop, numSpace - run.record.frontBottom);
        }
        grid++;
    }
    // Both grids give the same fronts: what is left against the sharp front is the latent-heat
    // peak's width (about 0.8 % at cW = 1 K), not the grid.
    for (size_t k = 0; k < errors[0].size(); k++)
        EXPECT_NEAR(errors[1][k], errors[0][k], 1e-3) << minutes[k] << " min";
}

// ---- against the explicit scheme where that one is stable ----

// The unfrozen nodes nearest each end, on the profile smoothed by (1 2 1)/4: the explicit
// scheme's conduction couples every second node, and the ripple this leaves between odd and
// even nodes near a cold end would otherwise decide its fronts.
struct fronts {
    int top, bottom;
};

fronts smoothed_fronts(const double* T, int N, double tFreeze)
{
    std::vector<double> smooth(T, T + N + 1);
    for (int i = 1; i < N; i++) smooth[i] = (T[i - 1] + 2 * T[i] + T[i + 1]) / 4;
    fronts f = {N, 0};
    for (int i = 0; i <= N; i++)
        if (smooth[i] > tFreeze) {
            f.top = i;
            break;
        }
    for (int i = N; i >= 0; i--)
        if (smooth[i] > tFreeze) {
            f.bottom = i;
            break;
        }
    return f;
}

TEST(AgainstExplicit, DryColumnFrontsAgreeWithinOnePercentOfTheHeight)
{
    settings_values s = foam(0.001, 100, 0.01); // the default foam, explicit step 0.01 s
    parameter explicitRun = make_column(s);
    settings_values coarse = s;
    set_setting(&coarse, "timeInterv", 1);
    implicit_run implicitRun(coarse, options());
    ASSERT_NE(implicitRun.state, nullptr) << implicitRun.message;

    int iter = 0;
    for (int minutes : {10, 30, 60, 90}) {
        const int seconds = 60 * minutes;
        explicit_iterations(&explicitRun, iter + 1, seconds * 100);
        iter = seconds * 100;
        ASSERT_TRUE(implicitRun.run_to(seconds)) << implicitRun.message;
        const fronts e =
            smoothed_fronts(explicitRun.T[iter % 2], explicitRun.numSpace, explicitRun.tFreeze);
        const fronts i =
            smoothed_fronts(implicitRun.T(), explicitRun.numSpace, explicitRun.tFreeze);
        EXPECT_LE(abs(e.top - i.top), 1) << minutes << " min";
        EXPECT_LE(abs(e.bottom - i.bottom), 1) << minutes << " min";

        // Liquid profiles: the same drainage up to the two schemes' first-order errors, which
        // are largest in the wet layer at the bottom.
        double difference = 0, total = 0;
        for (int k = 0; k <= explicitRun.numSpace; k++) {
            const double liquid = explicitRun.alpha[iter % 2][k] * explicitRun.n[k];
            difference += fabs(liquid - implicitRun.alpha()[k] * implicitRun.record.n[k]);
            total += liquid;
        }
        EXPECT_LT(difference, 0.2 * total) << minutes << " min";
    }
    free_profiles(&explicitRun);
}

// ---- through the run engine ----

// The events of a run as observers hear them, with the pool the scheme reports.
struct hearing {
    std::vector<std::string> events;
    std::vector<double> pools;
};

int heard_refresh(void* c, const parameter*, int iter)
{
    ((hearing*)c)->events.push_back("refresh " + std::to_string(iter));
    return 1;
}
void heard_figures(void* c, const engine_figures* figures)
{
    ((hearing*)c)->events.push_back("figures");
    ((hearing*)c)->pools.push_back(figures->pool);
}
void heard_end(void* c, const parameter*, int iter)
{
    ((hearing*)c)->events.push_back("end " + std::to_string(iter));
}

TEST(ThroughTheEngine, AWetColumnFreezesWithTheSchemeFiguresBeforeEveryRefresh)
{
    settings_values s = foam(0.10, 100, 10);
    set_setting(&s, "maxIter", 0);
    set_setting(&s, "plotFreq", 60);
    char path[] = "/tmp/foamfreeze-implicit-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const implicit_options o = options(IMPLICIT_BOTTOM_POOL);
    char note[256];
    implicit_describe(&o, note, sizeof note);
    engine_report report = {path, NULL, note, 0};
    hearing heard;
    engine_observer listener = {};
    listener.context = &heard;
    listener.refresh = heard_refresh;
    listener.figures = heard_figures;
    listener.end = heard_end;
    const engine_observer observers[] = {listener, engine_report_observer(&report)};
    const engine_job job = {&s, &engine_implicit, &o, observers, 2, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE) << result.message;
    EXPECT_TRUE(engine_report_close(&report));

    // Frozen within six hours at 10 s a step; figures come right before each refresh.
    EXPECT_GT(result.iter, 100);
    EXPECT_LT(result.iter, 6 * 360);
    ASSERT_GE(heard.events.size(), 3u);
    EXPECT_EQ(heard.events.back(), "end " + std::to_string(result.iter));
    for (size_t k = 0; k < heard.events.size(); k++) {
        if (heard.events[k].rfind("refresh", 0) == 0) {
            EXPECT_TRUE(k > 0 && heard.events[k - 1] == "figures") << k;
        }
    }
    // The pool ends some millimetres deep: the liquid above the wet limit ran off.
    EXPECT_GT(heard.pools.back(), 0.005);
    EXPECT_LT(heard.pools.back(), 0.010);

    // The header as always, then the one line on the scheme.
    FILE* f = fopen(path, "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    for (int c; (c = fgetc(f)) != EOF;) text += (char)c;
    fclose(f);
    unlink(path);
    const std::string line = "\n#scheme implicit (finite volumes, CVODE BDF with error control): "
                             "relTol 1e-06, absTol 1e-09, bottom pool, wetLimit 0.36\n";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.rfind("\ne                          = ", at), text.rfind("\ne ", at));
    EXPECT_EQ(text.find("#time passed"),
              at + line.size() + 3); // the snapshot opens with blank lines
}

// Says "stop" once the run has gone on for a given wall time; counts the run's ends.
struct stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double after; // s
    int ends = 0;
};

int stopwatch_keep_going(void* c)
{
    const stopwatch* w = (const stopwatch*)c;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - w->start).count()
           < w->after;
}
void stopwatch_end(void* c, const parameter*, int)
{
    ((stopwatch*)c)->ends++;
}

TEST(ThroughTheEngine, AStopIsHeardWithinASecondInsideALongStep)
{
    // One step of a whole freezing on 20000 intervals: many seconds of solving.
    settings_values s = foam(0.10, 20000, 20000);
    set_setting(&s, "maxIter", 0);
    const implicit_options o = options(IMPLICIT_BOTTOM_POOL);
    stopwatch w;
    w.after = 0.3;
    engine_observer listener = {};
    listener.context = &w;
    listener.keep_going = stopwatch_keep_going;
    listener.end = stopwatch_end;
    const engine_job job = {&s, &engine_implicit, &o, &listener, 1, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE) << result.message;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - w.start).count();
    EXPECT_LT(wall, w.after + 1.0);
    EXPECT_EQ(result.iter, 1);
    EXPECT_EQ(w.ends, 1); // through the end sequence, as any stopped run
}

TEST(ThroughTheEngine, RefusedOptionsStartNothing)
{
    implicit_options o = options();
    o.wetLimit = 0;
    hearing heard;
    engine_observer listener = {};
    listener.context = &heard;
    listener.refresh = heard_refresh;
    const settings_values s = foam(0.01, 20, 1);
    const engine_job job = {&s, &engine_implicit, &o, &listener, 1, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_BAD_SETTINGS);
    EXPECT_NE(strstr(result.message, "\"wetLimit\""), nullptr) << result.message;
    EXPECT_TRUE(heard.events.empty());
}

} // namespace

// Every saved instant the engine gives: its time and the record's temperatures.
struct instants_seen {
    std::vector<double> times;
    std::vector<std::vector<double>> T;
};
void seen_instant(void* c, const parameter* p, int, double time, const double*, const double* T)
{
    instants_seen* seen = (instants_seen*)c;
    seen->times.push_back(time);
    seen->T.emplace_back(T, T + p->numSpace + 1);
}

instants_seen instants_of(double timeInterv, double saveEvery)
{
    settings_values s = foam(0.001, 50, timeInterv);
    set_setting(&s, "maxIter", 0);
    const implicit_options o = options();
    instants_seen seen;
    engine_observer listener = {};
    listener.context = &seen;
    listener.instant = seen_instant;
    const engine_job job = {&s, &engine_implicit, &o, &listener, 1, saveEvery};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE) << result.message;
    return seen;
}

TEST(ThroughTheEngine, InstantsWithinLongStepsComeFromTheSolversInterpolation)
{
    // Ten-minute steps, an instant every 100 s: each instant its own state, the same as with
    // steps of 10 s that end on it, to the solver's tolerance.
    const instants_seen longSteps = instants_of(600, 100);
    const instants_seen shortSteps = instants_of(10, 100);
    ASSERT_GT(longSteps.times.size(), 100u);
    size_t compared = 0;
    for (size_t k = 0; k + 1 < longSteps.times.size(); k++) {
        EXPECT_EQ(longSteps.times[k], 100.0 * (double)k) << k;
        if (k >= shortSteps.times.size() || shortSteps.times[k] != longSteps.times[k]) continue;
        double worst = 0;
        for (size_t i = 0; i < longSteps.T[k].size(); i++)
            worst = fmax(worst, fabs(longSteps.T[k][i] - shortSteps.T[k][i]));
        // relTol 1e-6 per step: the global error stays within a few tens of it (T about 1).
        EXPECT_LT(worst, 3e-5) << "instant at " << longSteps.times[k] << " s";
        compared++;
    }
    EXPECT_GT(compared, 100u);
    // Instants within the first internal step of a long step as well: neighbouring instants of
    // one step differ (the fallback to the step's end would make them equal).
    EXPECT_NE(longSteps.T[1][1], longSteps.T[2][1]);
}

// The watch's liquid figures of a wet column with a pool, run by the implicit scheme.
engine_watch watch_wet_column(int numSpace)
{
    settings_values s = foam(0.10, numSpace, 10);
    set_setting(&s, "maxIter", 0);
    set_setting(&s, "tempTop", 253.15);
    set_setting(&s, "tempBottom", 253.15);
    set_setting(&s, "maxTime", 600);
    const implicit_options o = options(IMPLICIT_BOTTOM_POOL);
    engine_watch w = {};
    w.wetLimit = o.wetLimit;
    w.timeInterv = 10;
    w.poolBottom = 1;
    const engine_observer observer = engine_watch_observer(&w);
    const engine_job job = {&s, &engine_implicit, &o, &observer, 1, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE) << result.message;
    return w;
}

TEST(ThroughTheEngine, TheWatchSeesTheOverWetLayerOnTheSchemesOwnGrid)
{
    // Above the pool the scheme's finest cells hold more liquid than volume for a while; the
    // record's millimetre cells average that away, the watch must not.
    const engine_watch w = watch_wet_column(100);
    EXPECT_GT(w.wetMax, 1.0);
    EXPECT_NEAR(w.wetMaxDepth, 0.1, 0.001); // right above the pool
    EXPECT_GE(w.wetMaxTime, 10);
    EXPECT_LE(w.wetMaxTime, 60);
    EXPECT_EQ(w.overfullTime, w.wetSince) << "more than volume from the first wet step on";
    EXPECT_GT(w.overfullFraction, 1.0);
    EXPECT_GT(w.wetThicknessMax, 0);
    EXPECT_LT(w.wetThicknessMax, 0.005);
}
