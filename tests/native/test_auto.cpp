// numSpace = auto for accuracy on the explicit scheme, on a 2 cm column (cheap: its first
// choice, 60 intervals, freezes in 31 371 steps of 0.04 s).
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "foamfreeze.h"

namespace {

using settings = api_settings;

const std::string column = "foamHeight=0.02 ";
// The 2 cm column's time to full freezing, converged: 1257.784 s on 576 intervals and 1257.950 s
// on 1152 (steps of 0.00046875 s and a quarter of it, the same dt/dz^2), extrapolated with order
// 1 to 2 (the series 72/144/288/576/1152 shows no cleaner order): 1258.0 to 1258.1 s.
const double converged = 1258.1;

bool has(const char* text, const char* part)
{
    return strstr(text, part) != nullptr;
}

// Without accuracy auto keeps its first choice; with it the grid doubles until the time to full
// freezing meets accuracy against the converged time, and the step is chosen again for the grid.
TEST(AutoForAccuracy, TheExplicitColumnFreezesWithinAccuracyOfItsConvergedTime)
{
    struct accuracy_case {
        const char* accuracy;
        int grid;
        double step;
        bool checked; // the line gives the estimate
    } cases[] = {{"accuracy=0", 60, 0.04, false},
                 {"accuracy=0.01", 60, 0.04, true},
                 {"accuracy=0.002", 120, 0.01, true}};
    for (const accuracy_case& c : cases) {
        settings s(column + c.accuracy);
        ff_auto chosen;
        ASSERT_TRUE(ff_advise_auto(&s.values, 1, 1, &chosen)) << chosen.problem.message;
        EXPECT_EQ(s.grid(), c.grid) << chosen.line[0];
        EXPECT_EQ(s.step(), c.step) << chosen.line[1];
        // The step is the one the advice suggests for the grid chosen, and its line says so.
        ff_advice advice;
        ff_advise(&s.values, &advice);
        EXPECT_EQ(s.step(), advice.suggestedTimeInterv) << chosen.line[1];
        EXPECT_EQ(advice.warningCount, 0) << advice.warning[0].message;
        char stepLine[64];
        snprintf(stepLine, sizeof stepLine, "timeInterv = auto: %g s (", c.step);
        EXPECT_TRUE(has(chosen.line[1], stepLine)) << chosen.line[1];
        EXPECT_EQ(has(chosen.line[0], "within accuracy"), c.checked) << chosen.line[0];
        if (c.grid == 60) continue;
        EXPECT_TRUE(has(chosen.line[0], "60 was 0.25 %; a run of 125625 steps on 121 nodes, 8 "
                                        "times the work on 60; the first choice, 60: the "
                                        "coarsest grid free of the odd-even zig-zag"))
            << chosen.line[0];
        ff_estimate e;
        ASSERT_TRUE(ff_estimate_error(&s.values, NAN, &e)) << e.why;
        EXPECT_LE(fabs(e.times[0] - converged) / converged, 0.002) << e.times[0];
    }
}

// Where auto stops short of accuracy it keeps the last grid it checked, with its step, and says
// why: a given step the next grid cannot take, or a next grid whose run does not freeze.
TEST(AutoForAccuracy, AStopKeepsTheLastGridCheckedAndSaysWhy)
{
    struct stop_case {
        const char* changes;
        int step; // timeInterv = auto
        const char* why;
    } cases[] = {
        {"accuracy=0.001 timeInterv=0.04", 0,
         "(its time to full freezing is estimated 0.25 % off, above accuracy 0.001, but 120 is "
         "not stable at timeInterv 0.04 s (timeInterv = auto chooses a step for each grid): give "
         "numSpace, a larger accuracy or scheme = implicit; 60 was 0.25 %; the first choice, 60: "},
        {"accuracy=0.001 maxIter=40000", 1,
         "but 120 could not be checked: the run on 120 intervals did not freeze: the column did "
         "not freeze within the run's limits"},
    };
    for (const stop_case& c : cases) {
        settings s(column + c.changes);
        ff_auto chosen;
        ASSERT_TRUE(ff_advise_auto(&s.values, 1, c.step, &chosen)) << chosen.problem.message;
        EXPECT_EQ(s.grid(), 60) << chosen.line[0];
        EXPECT_EQ(s.step(), 0.04) << c.changes;
        EXPECT_TRUE(has(chosen.line[0], c.why)) << chosen.line[0];
        if (c.step) {
            EXPECT_TRUE(has(chosen.line[1], "timeInterv = auto: 0.04 s")) << chosen.line[1];
        }
    }
}

// The default column's auto grid, 290 intervals, is too coarse for the estimate's coarser grids
// (a ninth of it is below the coarsest stable grid): auto keeps it, runs nothing, and says from
// how fine a grid the estimate can be made and what that costs.
TEST(AutoForAccuracy, AGridWhoseCoarserGridsAreUnstableIsKeptAndSaysWhereTheEstimateStarts)
{
    settings s("");
    ff_auto chosen;
    ASSERT_TRUE(ff_advise_auto(&s.values, 1, 1, &chosen)) << chosen.problem.message;
    EXPECT_EQ(s.grid(), 290) << chosen.line[0];
    EXPECT_EQ(s.step(), 0.01) << chosen.line[1];
    EXPECT_TRUE(has(chosen.line[0], "the accuracy could not be checked: no error estimate: the "
                                    "coarser grid of 32 intervals has no stable explicit step"))
        << chosen.line[0];
    EXPECT_TRUE(has(chosen.line[0], "; the estimate can be made from about 760 intervals on (9 "
                                    "times the coarsest stable grid, 84), about 18 times the work "
                                    "on 290)"))
        << chosen.line[0];
}

} // namespace
