// The public interface: check over the rules of the table and the rules between values, the
// numbers as messages write them, and the advice.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/api.h"
#include "fixtures.h"
#include "foamfreeze.h"

namespace {

using settings = api_settings;

struct check_case {
    const char* changes;
    const char* key;      // the first problem's setting; "" for none
    int warning;          // of that problem
    const char* fragment; // in its message
};

void PrintTo(const check_case& c, std::ostream* os)
{
    *os << "\"" << c.changes << "\"";
}

class Check : public ::testing::TestWithParam<check_case> {};

TEST_P(Check, NamesTheSettingToBlame)
{
    const check_case& c = GetParam();
    settings s(c.changes);
    ff_problems p;
    const int errors = ff_check(&s.values, &p);
    if (c.key[0] == '\0') {
        EXPECT_EQ(p.count, 0) << (p.count ? p.problem[0].message : "");
        return;
    }
    ASSERT_GE(p.count, 1);
    EXPECT_STREQ(p.problem[0].key, c.key) << p.problem[0].message;
    EXPECT_EQ(p.problem[0].warning, c.warning);
    EXPECT_EQ(errors, c.warning ? 0 : errors);
    EXPECT_NE(strstr(p.problem[0].message, c.fragment), nullptr) << p.problem[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Check,
    ::testing::Values(
        check_case{"", "", 0, ""},
        check_case{"foamHeight=0", "foamHeight", 0,
                   "\"foamHeight\" (m) is 0; it must be a finite number > 0"},
        check_case{"scheme=other", "scheme", 0,
                   "\"scheme\" is \"other\"; it must be explicit or implicit"},
        check_case{"bottom=pool", "bottom", 0, "only the implicit scheme offers"},
        check_case{"tempTop=283.15 tempBottom=283.15", "tempTop", 0, "both cooling"},
        // An end at or above freezing never freezes through: refused without a limit.
        check_case{"tempBottom=283.15", "tempBottom", 0, "cannot freeze through"},
        check_case{"tempBottom=273.15", "tempBottom", 0, "cannot freeze through"},
        check_case{"tempBottom=273.15 maxTime=600", "", 0, ""},
        check_case{"maxTime=1e12", "maxTime", 0, "that is 2e13 iterations"},
        check_case{"gravity=-9.81", "gravity", 0, "it must be >= 0"},
        check_case{"gravity=0", "", 0, ""}, check_case{"phiD=5e-6", "phiD", 0, "is 5 at node 0"},
        check_case{"phiD=6e-7", "phiD", 1, "at the start the liquid fraction is 0.600"},
        check_case{"scheme=implicit relTol=1e-300", "relTol", 0, "double precision"},
        check_case{"scheme=implicit bottom=pool wetLimit=1e-16", "wetLimit", 0, "bottom=pool"},
        check_case{"foamHeight=1e300", "foamHeight", 0, "\"foamHeight\" (m) is 1e300"},
        check_case{"tempFreeze=-5", "tempFreeze", 0, "temperatures are in kelvin"},
        check_case{"tempFreeze=5 tempTop=1 tempBottom=1 tempInitial=20", "tempFreeze", 1,
                   "temperatures are in kelvin"}));

TEST(Check, ReportsEveryBrokenRuleAtOnce)
{
    settings s("foamHeight=-1 density=0 numSpace=0 scheme=x");
    ff_problems p;
    EXPECT_EQ(ff_check(&s.values, &p), 4);
    std::vector<std::string> keys;
    for (int k = 0; k < p.count; k++) keys.push_back(p.problem[k].key);
    EXPECT_EQ(keys, (std::vector<std::string>{"scheme", "numSpace", "foamHeight", "density"}));
    EXPECT_STREQ(p.problem[2].value, "-1");
}

TEST(NumberText, ShortAndExact)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"},
                 {1e6, "1000000"},
                 {293.15, "293.15"},
                 {1e-9, "1e-9"},
                 {1.5e-9, "1.5E-9"},
                 {1e-6, "1e-6"},
                 {12345678.9, "12345678.9"},
                 {2.5e10, "2.5E10"},
                 {1e10, "1e10"},
                 {-0.05, "-0.05"},
                 {0.0, "0"},
                 {-0.0, "-0.0"},
                 {NAN, "NaN"},
                 {-INFINITY, "-Infinity"},
                 {1e300, "1e300"},
                 {0.001, "0.001"},
                 {0.0005, "5e-4"},
                 {123.0, "123"}};
    char text[64];
    for (const auto& c : cases) EXPECT_STREQ(ff_number_text(c.value, text, sizeof text), c.text);
}

TEST(Advise, TheImplicitSchemeHasNoLimits)
{
    settings s("scheme=implicit");
    ff_advice a;
    ff_advise(&s.values, &a);
    EXPECT_EQ(a.warningCount, 0);
    EXPECT_TRUE(isinf(a.maxTimeInterv));
    EXPECT_NE(strstr(a.summary, "implicit scheme: steps adapt to relTol 1e-6"), nullptr);
}

// Values no check passed still give advice, not an exception out of the interface.
TEST(Advise, AGridOfNoIntervalIsAWarningOnNumSpace)
{
    settings s("numSpace=-4");
    ff_advice a;
    ff_advise(&s.values, &a);
    ASSERT_EQ(a.warningCount, 1);
    EXPECT_STREQ(a.warning[0].key, "numSpace");
    EXPECT_NE(strstr(a.warning[0].message, "at least one interval"), nullptr)
        << a.warning[0].message;
    char out[512];
    ff_advise_explain(&s.values, "iteration 3: unstable, use a smaller timeInterv", out,
                      sizeof out);
    EXPECT_NE(strstr(out, "iteration 3: unstable; the cause: "), nullptr) << out;
}

TEST(Advise, AutoChoosesAStableGridAndStep)
{
    settings s("");
    ff_auto chosen;
    ASSERT_TRUE(ff_advise_auto(&s.values, 1, 1, &chosen)) << chosen.problem.message;
    EXPECT_EQ(chosen.lines, 2);
    ff_advice a;
    ff_advise(&s.values, &a);
    EXPECT_EQ(a.warningCount, 0) << a.warning[0].message;
    EXPECT_LE(s.values.real[ff_settings_find("timeInterv")], 0.5 * a.maxTimeInterv);
}

// The explicit scheme's odd-even zig-zag, measured on whole runs: the default column zig-zags on
// its 150 intervals and up to 260, not on 280; twice its liquid up to 460, not on 500; a 2 cm
// column up to 30, not on 40. The advice names it, and auto chooses a grid beyond it.
TEST(Advise, TheZigzagIsForeseenAndAutoAvoidsIt)
{
    struct column {
        const char* changes;
        int grid;
    } cases[] = {{"", 290},
                 {"phiD=2e-9 numSpace=250 timeInterv=0.02", 570},
                 {"foamHeight=0.02 numSpace=10 timeInterv=2", 60}};
    for (const column& c : cases) {
        settings s(c.changes);
        ff_advice a;
        ff_advise(&s.values, &a);
        EXPECT_NE(strstr(a.summary, "odd-even zig-zag is to be expected"), nullptr) << a.summary;
        EXPECT_EQ(a.warningCount, 0) << "a foreseen zig-zag is no instability";
        ff_auto chosen;
        ASSERT_TRUE(ff_advise_auto(&s.values, 1, 1, &chosen)) << chosen.problem.message;
        EXPECT_EQ(s.values.whole[ff_settings_find("numSpace")], c.grid) << c.changes;
        EXPECT_NE(strstr(chosen.line[0], "free of the odd-even zig-zag"), nullptr)
            << chosen.line[0];
        ff_advise(&s.values, &a);
        EXPECT_EQ(strstr(a.summary, "zig-zag"), nullptr) << a.summary;
    }
}

// numSpace = auto for accuracy on the 5 % closed column of the wet-foam example: 100 intervals
// are estimated 1 % off, 200 meet 0.5 %; without accuracy the first choice stays. The estimates
// keep their runs: the doubling solves only its new grid, the run's estimate at the grid chosen
// solves nothing again, and a kept run gives what solving it afresh gives, to the bit.
TEST(Advise, AutoRefinesTheImplicitGridUntilTheEstimateMeetsAccuracy)
{
    const std::string column = "scheme=implicit phiD=5e-8 thermCond=0.6 cp=4180 timeInterv=10 "
                               "maxIter=0 tempInitial=293.15 tempTop=253.15 tempBottom=253.15 ";
    settings s(column + "accuracy=0.005");
    ff_auto chosen;
    api_estimate_forget();
    ASSERT_TRUE(ff_advise_auto(&s.values, 1, 0, &chosen)) << chosen.problem.message;
    EXPECT_EQ(s.values.whole[ff_settings_find("numSpace")], 200) << chosen.line[0];
    EXPECT_NE(strstr(chosen.line[0], "within accuracy 0.005; 100 was "), nullptr) << chosen.line[0];
    EXPECT_EQ(api_estimate_kept(), 4u) << "25, 50, 100 and 200 intervals, each solved once";
    ff_estimate kept, fresh;
    ASSERT_TRUE(ff_estimate_error(&s.values, 15082.5, &kept)) << kept.why;
    EXPECT_EQ(api_estimate_kept(), 4u);
    api_estimate_forget();
    ASSERT_TRUE(ff_estimate_error(&s.values, 15082.5, &fresh)) << fresh.why;
    EXPECT_EQ(api_estimate_kept(), 3u);
    EXPECT_EQ(memcmp(kept.times, fresh.times, sizeof kept.times), 0);
    EXPECT_EQ(kept.converged, fresh.converged);
    EXPECT_EQ(kept.frontsError, fresh.frontsError);
    EXPECT_FALSE(kept.frontsFromCoarser);
    EXPECT_GT(kept.frontsError, 0);
    EXPECT_EQ(kept.times[0], 15082.5) << "the run's own time is the one estimated";
    settings off(column + "accuracy=0");
    ASSERT_TRUE(ff_advise_auto(&off.values, 1, 0, &chosen)) << chosen.problem.message;
    EXPECT_EQ(off.values.whole[ff_settings_find("numSpace")], 100) << chosen.line[0];
}

// The default column's explicit run (150 intervals, frozen after 18374.59 s): its coarser grids
// of 50 and 16 intervals have no stable step, so it is measured against the implicit scheme's
// converged value, which lies within its stated uncertainty of the column's converged 18386.0 s
// (measured once: the implicit on 400, 800 and 1600 intervals, 18385.6 to 18386.5 s). A 2 cm
// column, whose coarser explicit grids run, keeps the explicit estimate from them.
TEST(Estimate, AnExplicitRunWhoseCoarserGridsCannotRunIsMeasuredAgainstTheImplicit)
{
    settings column("");
    ff_estimate e;
    ASSERT_TRUE(ff_estimate_error(&column.values, 18374.59, &e)) << e.why;
    EXPECT_TRUE(e.fromImplicit);
    EXPECT_LE(fabs(e.converged - 18386.0), e.uncertainty * e.converged)
        << e.converged << " s within " << 100 * e.uncertainty << " %";
    EXPECT_LT(e.uncertainty, 0.1 * fmax(0.01, e.error));
    EXPECT_NEAR(e.error, fabs(18374.59 - e.converged) / e.converged, 1e-15);
    EXPECT_TRUE(isnan(e.frontsError)) << "the fronts' estimate is not made";
    settings shallow("foamHeight=0.02 numSpace=120 timeInterv=0.01");
    ASSERT_TRUE(ff_estimate_error(&shallow.values, 1256.25, &e)) << e.why;
    EXPECT_FALSE(e.fromImplicit);
    EXPECT_EQ(e.grids[1], 40);
    EXPECT_TRUE(isnan(e.uncertainty));
}

// The fronts of a wide peak against the sharp similarity solution: +1.28 % at cW = 1 K and
// +0.15 % at 0.1 K for ends at 263.15 K and an initial 283.15 K (said only from 0.5 % on).
TEST(Advise, TheLatentPeakSaysHowFarTheFrontsMaySitFromASharpFront)
{
    const std::string ends = "tempTop=263.15 tempBottom=263.15 tempInitial=283.15 ";
    char line[512];
    settings wide(ends + "cW=1");
    EXPECT_NEAR(ff_advise_peak(&wide.values, line, sizeof line), 0.0128, 0.0003);
    EXPECT_NE(strstr(line, "+1.28 % deeper than a sharp front's"), nullptr) << line;
    EXPECT_NE(strstr(line, "a smaller cW needs a finer grid"), nullptr) << line;
    settings narrow(ends + "cW=0.1");
    EXPECT_NEAR(ff_advise_peak(&narrow.values, line, sizeof line), 0.0015, 0.0002);
    EXPECT_STREQ(line, "");
}

} // namespace
