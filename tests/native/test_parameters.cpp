// Initial profiles and the temperature scale.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <ostream>
#include <string>

#include "fixtures.h"

namespace {

struct MaxCase {
    double a, b, c, d, expected;
};

TEST(MaxOfT, TakesTheFirstOfEqualLargestAndSkipsLaterNaN)
{
    const double nan = NAN;
    const MaxCase cases[] = {
        {1, 3, 3, 2, 3},     {5, 1, 2, 3, 5},   {-4, -2, -3, -1, -1},
        {1, nan, 2, 0.5, 2}, {4, 1, nan, 3, 4}, {1, 2, 3, nan, 3},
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

TEST(SettingsTable, RowsFollowTheirIndicesAndAreFoundByKey)
{
    const struct {
        int index;
        const char* key;
    } fixed[] = {
        {SETTING_TEMP_INITIAL, "tempInitial"},
        {SETTING_TEMP_TOP, "tempTop"},
        {SETTING_NUM_SPACE, "numSpace"},
        {SETTING_MAX_ITER, "maxIter"},
        {SETTING_BUBBLE_A, "bubbleA"},
        {SETTING_BUBBLE_E, "bubbleE"},
        {SETTING_PHI_A, "phiA"},
        {SETTING_PHI_E, "phiE"},
        {SETTING_ETA_MIN, "etaMin"},
        {SETTING_CP, "cp"},
    };
    for (const auto& f : fixed) EXPECT_STREQ(settings_table[f.index].key, f.key);
    for (int k = 0; k < SETTINGS_COUNT; k++) EXPECT_EQ(settings_find(settings_table[k].key), k);
    EXPECT_EQ(settings_find("fileName"), -1);
}

// The public table: every row complete, grouped in group order, its default legal by its own
// rule and written as its value.
TEST(PublicTable, EveryRowIsCompleteAndItsDefaultObeysItsRule)
{
    int group = 0;
    for (int k = 0; k < ff_settings_count(); k++) {
        const ff_setting* s = ff_settings_row(k);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->key);
        EXPECT_EQ(ff_settings_find(s->key), k);
        EXPECT_NE(s->label[0], '\0');
        EXPECT_NE(s->help[0], '\0');
        EXPECT_NE(strstr(s->schemes, "implicit"), nullptr);
        while (group < ff_settings_group_count() && strcmp(ff_settings_group(group), s->group) != 0)
            group++;
        EXPECT_LT(group, ff_settings_group_count()) << "group out of order: " << s->group;
        if (s->type == FF_REAL || s->type == FF_WHOLE) {
            EXPECT_EQ(strtod(s->defaultText, NULL), s->defaultValue);
        }
        if (s->type == FF_CHOICE) {
            const size_t first = strcspn(s->choices, "|");
            EXPECT_EQ(std::string(s->defaultText), std::string(s->choices, first));
        }
        const int intake = settings_find(s->key);
        if (intake >= 0) {
            settings_values v = {};
            v.real[intake] = s->defaultValue;
            v.whole[intake] = (long long)s->defaultValue;
            char message[256];
            EXPECT_TRUE(setting_check(intake, &v, message, sizeof message)) << message;
            EXPECT_STREQ(settings_table[intake].unit, s->unit);
        }
    }
    EXPECT_EQ(ff_settings_row(ff_settings_count()), nullptr);
    EXPECT_EQ(ff_settings_find("threadStop"), -1);
    // The scheme rows' defaults are those the engine falls back on.
    const scheme_values d = scheme_settings_defaults();
    EXPECT_EQ(d.real[SCHEME_SETTING_REL_TOL], 1e-6);
    EXPECT_EQ(d.real[SCHEME_SETTING_WET_LIMIT], 0.36);
    EXPECT_EQ(d.choice[SCHEME_SETTING_SCHEME], SCHEME_EXPLICIT);
}

// The plain intake gives the worked example without a JVM, bit for bit as the formulas say.
TEST(Intake, WorkedExampleFromPlainValues)
{
    const settings_values v = worked_settings();
    parameter p;
    intake_build(&p, &v);
    ASSERT_TRUE(profiles_complete(&p));
    char message[256];
    EXPECT_EQ(intake_check_record(&p, message, sizeof message), INTAKE_SOUND);
    const double c = 0.1612558066844940185546875;
    EXPECT_EQ(p.timeScale, 150 * 0.001 / sqrt(c * 0.03 * 1000));
    EXPECT_EQ(p.lengthScale, sqrt(c * 0.03 / 1000));
    EXPECT_NEAR(p.heatNumber, 567.484, 0.0005);
    EXPECT_NEAR(p.dt, 0.146631, 0.0000005);
    EXPECT_EQ(p.dz, p.height / 100);
    EXPECT_EQ(p.tScale, 293.15);
    EXPECT_EQ(p.etaWidth, 1.0 / 293.15);
    EXPECT_EQ(p.bubble[3], 1e6 * (p.lengthScale * p.lengthScale));
    EXPECT_EQ(p.phi[3], 3e-9 / (p.lengthScale * p.lengthScale));
    EXPECT_EQ(p.maxIter, 20);
    EXPECT_EQ(p.plotFreq, 10);
    EXPECT_EQ(p.frontBottom, 100);
    free_profiles(&p);
}

struct rule_case {
    const char* key;
    double value;
    const char* message; // "" when the value is allowed
};

void PrintTo(const rule_case& c, std::ostream* os)
{
    *os << c.key << " " << c.value;
}

class Rules : public ::testing::TestWithParam<rule_case> {};

TEST_P(Rules, EachRuleAllowsOrNamesTheSettingAndUnit)
{
    const rule_case c = GetParam();
    settings_values v = worked_settings();
    set_setting(&v, c.key, c.value);
    char message[256] = "";
    const int ok = setting_check(settings_find(c.key), &v, message, sizeof message);
    EXPECT_EQ(ok, c.message[0] == '\0');
    EXPECT_STREQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsTable, Rules,
    ::testing::Values(
        rule_case{"gravity", -9.81, ""},
        rule_case{"gravity", NAN, "\"gravity\" is nan; it must be a finite number"},
        rule_case{"density", 0, "\"density\" is 0 kg/m^3; it must be positive"},
        rule_case{"cp", 0, "\"cp\" is 0 J/(kg K); it must not be zero"}, rule_case{"cp", -1, ""},
        rule_case{"thermCond", -0.5, "\"thermCond\" is -0.5 W/(m K); it must be positive"},
        rule_case{"etaMin", 0, "\"etaMin\" is 0 N s/m^2; it must be positive"},
        rule_case{"numSpace", 1, ""},
        rule_case{"plotFreq", 0, "\"plotFreq\" is 0; it must be at least 1"},
        rule_case{"maxIter", -2147483648.0, ""}, rule_case{"maxIter", 0, ""},
        rule_case{"maxTime", 0, ""}, rule_case{"maxTime", 3600, ""},
        rule_case{"maxTime", -1, "\"maxTime\" is -1 s; it must not be negative (0: no limit)"},
        rule_case{"maxIter", 2147483648.0,
                  "\"maxIter\" is 2147483648; it must lie between -2147483648 and "
                  "2147483647 (0: no limit)"}));

TEST(SettingsTable, AGridTooLargeForTheMachineIsRefusedWithTheMemoryItNeeds)
{
    char message[256] = "";
    EXPECT_TRUE(settings_check_memory(150, message, sizeof message));
    EXPECT_FALSE(settings_check_memory(2147483647, message, sizeof message));
    EXPECT_NE(std::string(message).find("\"numSpace\" is 2147483647: the profiles of 2147483648 "
                                        "nodes need 128.0 GiB"),
              std::string::npos)
        << message;
}

TEST(Intake, TheTimeLimitIsTheIterationsThatReachIt)
{
    const struct {
        double maxTime, timeInterv;
        int limit;
    } cases[] = {{0, 0.01, 0},
                 {0.05, 0.01, 5},
                 {0.051, 0.01, 6},
                 {0.001, 0.01, 1},
                 {1e300, 1e-3, 2147483647}};
    for (const auto& c : cases) {
        settings_values v = worked_settings();
        set_setting(&v, "maxTime", c.maxTime);
        set_setting(&v, "timeInterv", c.timeInterv);
        parameter p;
        intake_build(&p, &v);
        EXPECT_EQ(p.timeLimit, c.limit) << c.maxTime << " s in steps of " << c.timeInterv;
        free_profiles(&p);
    }
}

TEST(SettingsTable, TheTemperatureScaleMustBePositive)
{
    settings_values v = worked_settings();
    char message[256] = "";
    EXPECT_TRUE(settings_check_temperatures(&v, message, sizeof message));
    for (const char* key : {"tempInitial", "tempTop", "tempBottom", "tempFreeze"})
        set_setting(&v, key, -3);
    EXPECT_FALSE(settings_check_temperatures(&v, message, sizeof message));
    EXPECT_NE(std::string(message).find("\"tempFreeze\" is -3 K; it must be positive"),
              std::string::npos)
        << message;
}

// ---- the scheme settings ----

TEST(SchemeSettings, DefaultsAreTheExplicitSchemeOnAClosedColumn)
{
    const scheme_values v = scheme_settings_defaults();
    EXPECT_EQ(v.choice[SCHEME_SETTING_SCHEME], SCHEME_EXPLICIT);
    EXPECT_EQ(v.choice[SCHEME_SETTING_BOTTOM], BOTTOM_CLOSED);
    EXPECT_EQ(v.real[SCHEME_SETTING_REL_TOL], 1e-6);
    EXPECT_EQ(v.real[SCHEME_SETTING_WET_LIMIT], 0.36);
    EXPECT_EQ(v.real[SCHEME_SETTING_ACCURACY], 0.01);
    char message[256] = "";
    EXPECT_TRUE(scheme_settings_check(&v, message, sizeof message)) << message;
}

TEST(SchemeSettings, WordsAreFoundOnlyWhole)
{
    EXPECT_EQ(scheme_settings_choice(SCHEME_SETTING_SCHEME, "implicit"), SCHEME_IMPLICIT);
    EXPECT_EQ(scheme_settings_choice(SCHEME_SETTING_SCHEME, "explicit"), SCHEME_EXPLICIT);
    EXPECT_EQ(scheme_settings_choice(SCHEME_SETTING_BOTTOM, "pool"), BOTTOM_POOL);
    for (const char* odd : {"", "impl", "implicit|", "explicit|implicit", "Implicit", "pool "})
        EXPECT_EQ(scheme_settings_choice(SCHEME_SETTING_SCHEME, odd), -1) << odd;
    EXPECT_EQ(scheme_settings_choice(SCHEME_SETTING_REL_TOL, "implicit"), -1);
    char word[16];
    scheme_settings_word(SCHEME_SETTING_BOTTOM, BOTTOM_POOL, word, sizeof word);
    EXPECT_STREQ(word, "pool");
    scheme_settings_word(SCHEME_SETTING_BOTTOM, 2, word, sizeof word);
    EXPECT_STREQ(word, "");
    char words[64];
    scheme_settings_words(SCHEME_SETTING_SCHEME, words, sizeof words);
    EXPECT_STREQ(words, "explicit or implicit");
}

struct scheme_case {
    const char* name;
    int scheme, bottom;
    double relTol, wetLimit;
    const char* message; // "" when allowed
    double accuracy = 0.01;
};

void PrintTo(const scheme_case& c, std::ostream* os)
{
    *os << c.name;
}

class SchemeRules : public ::testing::TestWithParam<scheme_case> {};

TEST_P(SchemeRules, AllowOrNameTheSettings)
{
    const scheme_case c = GetParam();
    scheme_values v = scheme_settings_defaults();
    v.choice[SCHEME_SETTING_SCHEME] = c.scheme;
    v.choice[SCHEME_SETTING_BOTTOM] = c.bottom;
    v.real[SCHEME_SETTING_REL_TOL] = c.relTol;
    v.real[SCHEME_SETTING_WET_LIMIT] = c.wetLimit;
    v.real[SCHEME_SETTING_ACCURACY] = c.accuracy;
    char message[256] = "";
    EXPECT_EQ(scheme_settings_check(&v, message, sizeof message), c.message[0] == '\0');
    EXPECT_STREQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    SchemeSettings, SchemeRules,
    ::testing::Values(
        scheme_case{"implicitPool", SCHEME_IMPLICIT, BOTTOM_POOL, 1e-4, 0.3, ""},
        scheme_case{"explicitPool", SCHEME_EXPLICIT, BOTTOM_POOL, 1e-6, 0.36,
                    "\"bottom\" is pool, which only the implicit scheme offers; set \"scheme\" "
                    "to implicit or \"bottom\" to closed"},
        scheme_case{"unknownScheme", 2, BOTTOM_CLOSED, 1e-6, 0.36,
                    "\"scheme\" must be explicit or implicit"},
        scheme_case{"unknownBottom", SCHEME_IMPLICIT, -1, 1e-6, 0.36,
                    "\"bottom\" must be closed or pool"},
        scheme_case{"relTolOne", SCHEME_IMPLICIT, BOTTOM_CLOSED, 1, 0.36,
                    "\"relTol\" is 1; it must lie between 0 and 1 (default 1e-06)"},
        scheme_case{"wetLimitNaN", SCHEME_IMPLICIT, BOTTOM_CLOSED, 1e-6, NAN,
                    "\"wetLimit\" is nan; it must lie between 0 and 1 (default 0.36)"},
        scheme_case{"noEstimate", SCHEME_EXPLICIT, BOTTOM_CLOSED, 1e-6, 0.36, "", 0},
        scheme_case{"accuracyNegative", SCHEME_IMPLICIT, BOTTOM_CLOSED, 1e-6, 0.36,
                    "\"accuracy\" is -0.1; it must not be negative (default 0.01, 0: none)", -0.1},
        scheme_case{"accuracyInfinite", SCHEME_EXPLICIT, BOTTOM_CLOSED, 1e-6, 0.36,
                    "\"accuracy\" is inf; it must be a finite number (default 0.01, 0: none)",
                    INFINITY}),
    [](const ::testing::TestParamInfo<scheme_case>& info) { return std::string(info.param.name); });

} // namespace
