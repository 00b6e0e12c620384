// The engine's words for warnings and times: numbers rounded half up on their shortest digits
// (70.35 s is "70.4 s", 273.155 K is "273.16 K"), %.3g switching to an exponent below 1e-4, and
// times in s below two minutes, else in min or h with the seconds beside them.
#include <gtest/gtest.h>
#include <math.h>

#include "../../src/foamfreeze.h"

namespace {

ff_watch blank_watch()
{
    ff_watch w;
    memset(&w, 0, sizeof w);
    w.overfullTime = NAN;
    return w;
}

const char* const foam =
    ": the bubbles no longer touch there and the model no longer describes a foam";
const char* const cure = " (bottom=pool with scheme=implicit lets the liquid run into a pool)";

} // namespace

TEST(Words, WetLimitPassed)
{
    const struct {
        double since, fraction, depth, limit;
        int pool;
        std::string text;
    } cases[] = {
        {70.35, 0.2345, 0.0990, 0.2, 0,
         "after 70.35 s the liquid fraction reached 0.235 at 9.90 cm from the top, above wetLimit "
         "0.2"
             + std::string(foam) + cure},
        {9000, 0.31, 0.12345, 0.25, 1,
         "after 2.50 h (9000 s) the liquid fraction reached 0.310 at 12.35 cm from the top, above "
         "wetLimit 0.25"
             + std::string(foam)},
        {150.5, 0.000099996, 0.005, 1e-4, 0,
         "after 2.5 min (150.5 s) the liquid fraction reached 0.000100 at 0.50 cm from the top, "
         "above wetLimit 1e-4"
             + std::string(foam) + cure},
        {119.9999996, 1.5e-5, 0.1, 0.3, 1,
         "after 120 s the liquid fraction reached 1.50e-05 at 10.00 cm from the top, above "
         "wetLimit "
         "0.3"
             + std::string(foam)},
    };
    char text[1024];
    for (const auto& c : cases) {
        ff_watch w = blank_watch();
        w.wetSince = c.since;
        w.wetSinceFraction = c.fraction;
        w.wetSinceDepth = c.depth;
        w.wetLimit = c.limit;
        w.poolBottom = c.pool;
        EXPECT_EQ(ff_warning_text(FF_WARN_WET_LIMIT, &w, text, sizeof text), c.text);
    }
}

TEST(Words, OverfullAtItsFirstStepOrTheWettest)
{
    const char* const tail = ": more liquid than volume, the foam model does not hold there";
    char text[1024];
    ff_watch w = blank_watch();
    w.wetMax = 1.45, w.wetMaxDepth = 0.099, w.wetMaxTime = 40;
    // Not yet located: the wettest stands for it.
    EXPECT_EQ(ff_warning_text(FF_WARN_OVERFULL, &w, text, sizeof text),
              "liquid fraction 1.45 at 9.90 cm after 40 s" + std::string(tail));
    w.overfullTime = 7199.99, w.overfullFraction = 1.0005, w.overfullDepth = 0.0995;
    EXPECT_EQ(ff_warning_text(FF_WARN_OVERFULL, &w, text, sizeof text),
              "liquid fraction 1.00 at 9.95 cm after 120.0 min (7199.99 s)" + std::string(tail));
    EXPECT_EQ(ff_wettest_text(&w, text, sizeof text),
              "liquid fraction 1.45 at 9.90 cm after 40 s" + std::string(tail));
    w.overfullTime = 3.6e10, w.overfullFraction = 12.5, w.overfullDepth = 0.1;
    EXPECT_EQ(ff_warning_text(FF_WARN_OVERFULL, &w, text, sizeof text),
              "liquid fraction 12.5 at 10.00 cm after 3.6E10 s (3.6E10 s)" + std::string(tail));
}

TEST(Words, ZigZag)
{
    const std::string tail = " K); the temperatures there are not to be trusted: use a finer grid "
                             "(numSpace), a smaller step (timeInterv) or scheme=implicit";
    const struct {
        double time, depth, amplitude, warmest, ceiling;
        std::string text;
    } cases[] = {
        {0.5, 0.0125, 0.0049, 273.155, 268.15,
         "odd-even zig-zag of the explicit scheme from 0.5 s on: at 1.25 cm neighbouring "
         "temperatures alternate by 0.01 K (warmest 273.16 K, the column started or is held at "
         "most at 268.15"
             + tail},
        {3600, 0.04, 1.2345, 290.005, 293.15,
         "odd-even zig-zag of the explicit scheme from 60.0 min (3600 s) on: at 4.00 cm "
         "neighbouring temperatures alternate by 2.47 K (warmest 290.01 K, the column started or "
         "is held at most at 293.15"
             + tail},
    };
    char text[1024];
    for (const auto& c : cases) {
        ff_watch w = blank_watch();
        w.zigzagTime = c.time, w.zigzagDepth = c.depth, w.zigzagAmplitude = c.amplitude;
        w.zigzagWarmest = c.warmest, w.ceiling = c.ceiling;
        EXPECT_EQ(ff_warning_text(FF_WARN_ZIGZAG, &w, text, sizeof text), c.text);
    }
}

TEST(Words, Times)
{
    const struct {
        double seconds;
        const char *duration, *time;
    } cases[] = {{0, "0.0 s", "0 s"},
                 {-0.0, "-0.0 s", "0 s"},
                 {12.5, "12.5 s", "12.5 s"},
                 {70.35, "70.4 s", "70.35 s"},
                 {119.96, "120.0 s", "119.96 s"},
                 {120, "2.0 min", "2.0 min (120 s)"},
                 {7199.99, "120.0 min", "120.0 min (7199.99 s)"},
                 {7200, "2.00 h", "2.00 h (7200 s)"},
                 {-300, "-5.0 min", "-5.0 min (-300 s)"},
                 {3.6e9, "3.6E9 s", "3.6E9 s (3.6E9 s)"},
                 {1e12, "1e12 s", "1e12 s (1e12 s)"},
                 {NAN, "NaN s", "NaN s (0 s)"},
                 {0.05, "0.1 s", "0.05 s"},
                 {1e-7, "0.0 s", "0 s"}};
    char text[128];
    for (const auto& c : cases) {
        EXPECT_STREQ(ff_duration_text(c.seconds, text, sizeof text), c.duration) << c.seconds;
        EXPECT_STREQ(ff_time_text(c.seconds, text, sizeof text), c.time) << c.seconds;
    }
}
