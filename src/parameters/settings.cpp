// The one table of the settings a run is built from: every key with its type, unit, default,
// rule, group, label, help and schemes (the public table of foamfreeze.h), and where the engine
// takes each value. The intake's and the scheme's views are derived from it when compiling.
#include "parameters.h"

#include <array>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr const char* ALL = "explicit|implicit";
constexpr const char* IMPLICIT = "implicit";
constexpr const char* SCHEME = "Scheme";
constexpr const char* GRID = "Grid and time step";
constexpr const char* TEMPERATURES = "Temperatures";
constexpr const char* LIQUID = "Liquid and foam";
constexpr const char* VISCOSITY = "Viscosity";
constexpr const char* HEAT = "Heat capacity";
constexpr const char* COUNT_PROFILE = "Initial Plateau-border count n(z)";
constexpr const char* AREA_PROFILE = "Initial Plateau-border area A(z)";
constexpr const char* PERIODS = "Report and display";
constexpr const char* GROUPS[] = {SCHEME, GRID,          TEMPERATURES, LIQUID, VISCOSITY,
                                  HEAT,   COUNT_PROFILE, AREA_PROFILE, PERIODS};

} // namespace

// A row the intake reads (index in settings_table), a scheme row (index in scheme_settings_table)
// and the report's name. The default is written once: its text is the literal itself.
#define REAL_ROW(index, key, unit, rule, scaling, field, value, group, label, help, optional)      \
    {                                                                                              \
        {key, FF_REAL, "D", unit, #value, value, rule, group, label, help, ALL, ""}, index, -1,    \
            scaling, offsetof(foam_constants, field), optional                                     \
    }
#define REAL(index, key, unit, rule, scaling, field, value, group, label, help)                    \
    REAL_ROW(index, key, unit, rule, scaling, field, value, group, label, help, 0)
// A real setting added after the described ones: a settings object may lack it (it reads 0).
#define LATER_REAL(index, key, unit, rule, scaling, field, value, group, label, help)              \
    REAL_ROW(index, key, unit, rule, scaling, field, value, group, label, help, 1)
#define WHOLE(index, key, signature, rule, field, value, group, label, help)                       \
    {                                                                                              \
        {key, FF_WHOLE, signature, "", #value, value, rule, group, label, help, ALL, ""}, index,   \
            -1, SCALED_AS_ENTERED, offsetof(foam_constants, field), 0                              \
    }
#define SCHEME_REAL(index, key, value, label, help)                                                \
    {                                                                                              \
        {                                                                                          \
            key,    FF_REAL, "D",  "",       #value, value, FF_RULE_FRACTION,                      \
            SCHEME, label,   help, IMPLICIT, ""},                                                  \
            -1, index, SCALED_AS_ENTERED, 0, 0                                                     \
    }
#define CHOICE(index, key, first, others, label, help)                                             \
    {                                                                                              \
        {key,  FF_CHOICE, "Ljava/lang/String;", "", first, 0, FF_RULE_CHOICE, SCHEME, label,       \
         help, ALL,       first "|" others},                                                       \
            -1, index, SCALED_AS_ENTERED, 0, 0                                                     \
    }

// Every setting of a run, in form order. The defaults are a 10 cm column of a dry water-based
// surfactant foam at 20 °C, cooled to -20 °C at both ends; it freezes completely after about six
// simulated hours.
extern "C" constexpr setting_row settings_rows[SETTING_ROWS] = {
    CHOICE(SCHEME_SETTING_SCHEME, "scheme", "explicit", "implicit", "scheme",
           "explicit: fixed steps, exactly the model's formulas (dry foams); implicit: adaptive "
           "steps with error control (wet foams)"),
    SCHEME_REAL(SCHEME_SETTING_REL_TOL, "relTol", 1e-6, "relative tolerance",
                "relative error allowed per step of the implicit scheme"),
    CHOICE(SCHEME_SETTING_BOTTOM, "bottom", "closed", "pool", "bottom",
           "closed: nothing leaves the column; pool: the foam stands on its own liquid (implicit "
           "scheme)"),
    SCHEME_REAL(SCHEME_SETTING_WET_LIMIT, "wetLimit", 0.36, "wet limit",
                "liquid fraction above which the bubbles no longer touch; a pool holds the lowest "
                "node there"),
    {{"accuracy", FF_REAL, "D", "", "0.01", 0.01, FF_RULE_NONNEGATIVE, SCHEME, "accuracy",
      "relative error wanted of the time to full freezing, estimated from two coarser grids (a "
      "half and a quarter of the intervals; a third and a ninth for the explicit scheme, or where "
      "those have no stable step, against the implicit scheme's converged value); 0: no estimate",
      IMPLICIT, ""},
     -1,
     SCHEME_SETTING_ACCURACY,
     SCALED_AS_ENTERED,
     0,
     0},

    WHOLE(SETTING_NUM_SPACE, "numSpace", "I", FF_RULE_COUNT, numSpace, 150, GRID, "space intervals",
          "number of grid intervals over the column height"),
    REAL(SETTING_TIME_INTERV, "timeInterv", "s", FF_RULE_POSITIVE, SCALED_BY_TIME, dt, 0.05, GRID,
         "time step", "length of one time step; the largest step of the implicit scheme"),
    WHOLE(SETTING_MAX_ITER, "maxIter", "J", FF_RULE_LIMIT, maxIter, 0, GRID, "iteration limit",
          "the run ends after maxIter + 1 iterations; 0: run until frozen"),
    LATER_REAL(SETTING_MAX_TIME, "maxTime", "s", FF_RULE_NONNEGATIVE, SCALED_AS_ENTERED, maxTime, 0,
               GRID, "time limit",
               "the run ends once this much time is simulated; 0: run until frozen"),

    REAL(SETTING_TEMP_INITIAL, "tempInitial", "K", FF_RULE_ANY, SCALED_BY_TEMPERATURE, tInitial,
         293.15, TEMPERATURES, "initial temperature",
         "temperature of the whole column at the start"),
    REAL(SETTING_TEMP_TOP, "tempTop", "K", FF_RULE_ANY, SCALED_BY_TEMPERATURE, tTop, 253.15,
         TEMPERATURES, "top cooling temperature", "temperature held at the top of the column"),
    REAL(SETTING_TEMP_BOTTOM, "tempBottom", "K", FF_RULE_ANY, SCALED_BY_TEMPERATURE, tBottom,
         253.15, TEMPERATURES, "bottom cooling temperature",
         "temperature held at the bottom of the column"),
    REAL(SETTING_TEMP_FREEZE, "tempFreeze", "K", FF_RULE_ANY, SCALED_BY_TEMPERATURE, tFreeze,
         273.15, TEMPERATURES, "freezing temperature", "the liquid freezes below it"),

    REAL(SETTING_FOAM_HEIGHT, "foamHeight", "m", FF_RULE_POSITIVE, SCALED_BY_LENGTH, height, 0.1,
         LIQUID, "foam height", "height of the foam column"),
    REAL(SETTING_GRAVITY, "gravity", "m/s^2", FF_RULE_ANY, SCALED_AS_ENTERED, gravity, 9.81, LIQUID,
         "gravity", "acceleration of gravity; drives the drainage"),
    REAL(SETTING_DENSITY, "density", "kg/m^3", FF_RULE_POSITIVE, SCALED_AS_ENTERED, density, 1000,
         LIQUID, "liquid density", "density of the liquid"),
    REAL(SETTING_SURF_TENS, "surfTens", "N/m", FF_RULE_POSITIVE, SCALED_AS_ENTERED, surfTens, 0.03,
         LIQUID, "surface tension",
         "surface tension of the liquid; drives the capillary spreading"),
    REAL(SETTING_THERM_COND, "thermCond", "W/(m K)", FF_RULE_POSITIVE, SCALED_AS_ENTERED, thermCond,
         0.6, LIQUID, "thermal conductivity", "thermal conductivity of the liquid"),

    REAL(SETTING_ETA_MIN, "etaMin", "N s/m^2", FF_RULE_POSITIVE, SCALED_AS_ENTERED, etaMin, 0.001,
         VISCOSITY, "viscosity of the liquid", "viscosity well above the freezing temperature"),
    REAL(SETTING_ETA_MAX, "etaMax", "N s/m^2", FF_RULE_ANY, SCALED_AS_ENTERED, etaMax, 1, VISCOSITY,
         "viscosity when frozen", "viscosity well below the freezing temperature"),
    REAL(SETTING_ETA_C, "etaC", "K", FF_RULE_NONZERO, SCALED_BY_TEMPERATURE, etaWidth, 1, VISCOSITY,
         "width of the viscosity step",
         "temperature width of the rise of the viscosity around freezing"),

    REAL(SETTING_CP, "cp", "J/(kg K)", FF_RULE_NONZERO, SCALED_AS_ENTERED, cp, 4180, HEAT,
         "heat capacity", "specific heat capacity away from freezing"),
    REAL(SETTING_LATENT, "latent", "J/kg", FF_RULE_ANY, SCALED_AS_ENTERED, latent, 334000, HEAT,
         "latent heat", "latent heat of freezing, carried by a peak of the heat capacity"),
    REAL(SETTING_CW, "cW", "K", FF_RULE_NONZERO, SCALED_AS_ENTERED, cW, 1, HEAT,
         "width of the latent-heat peak",
         "standard deviation of the heat-capacity peak around freezing"),

    // n(z) = a x^3 + b x^2 + c x + d, x = scaled depth - e
    REAL(SETTING_BUBBLE_A, "bubbleA", "1/m^2", FF_RULE_ANY, SCALED_PER_AREA, bubble[0], 0,
         COUNT_PROFILE, "a (cubic)", "cubic coefficient of the Plateau borders per unit area"),
    REAL(SETTING_BUBBLE_A + 1, "bubbleB", "1/m^2", FF_RULE_ANY, SCALED_PER_AREA, bubble[1], 0,
         COUNT_PROFILE, "b (quadratic)",
         "quadratic coefficient of the Plateau borders per unit area"),
    REAL(SETTING_BUBBLE_A + 2, "bubbleC", "1/m^2", FF_RULE_ANY, SCALED_PER_AREA, bubble[2], 0,
         COUNT_PROFILE, "c (linear)", "linear coefficient of the Plateau borders per unit area"),
    REAL(SETTING_BUBBLE_A + 3, "bubbleD", "1/m^2", FF_RULE_ANY, SCALED_PER_AREA, bubble[3], 1000000,
         COUNT_PROFILE, "d (constant)", "Plateau borders per unit area (about 1/bubble size^2)"),
    REAL(SETTING_BUBBLE_E, "bubbleE", "", FF_RULE_ANY, SCALED_AS_ENTERED, bubble[4], 0,
         COUNT_PROFILE, "e (shift)", "shift of the scaled depth axis for the count profile"),

    // A(z), the same cubic form
    REAL(SETTING_PHI_A, "phiA", "m^2", FF_RULE_ANY, SCALED_BY_AREA, phi[0], 0, AREA_PROFILE,
         "a (cubic)", "cubic coefficient of the Plateau-border cross-section area"),
    REAL(SETTING_PHI_A + 1, "phiB", "m^2", FF_RULE_ANY, SCALED_BY_AREA, phi[1], 0, AREA_PROFILE,
         "b (quadratic)", "quadratic coefficient of the Plateau-border cross-section area"),
    REAL(SETTING_PHI_A + 2, "phiC", "m^2", FF_RULE_ANY, SCALED_BY_AREA, phi[2], 0, AREA_PROFILE,
         "c (linear)", "linear coefficient of the Plateau-border cross-section area"),
    REAL(SETTING_PHI_A + 3, "phiD", "m^2", FF_RULE_ANY, SCALED_BY_AREA, phi[3], 1e-9, AREA_PROFILE,
         "d (constant)", "Plateau-border cross-section area; liquid fraction = n * area"),
    REAL(SETTING_PHI_E, "phiE", "", FF_RULE_ANY, SCALED_AS_ENTERED, phi[4], 0, AREA_PROFILE,
         "e (shift)", "shift of the scaled depth axis for the area profile"),

    // Read from the scheme's part of a settings object, so that older callers run without it.
    {{"saveEvery", FF_REAL, "D", "s", "0", 0, FF_RULE_NONNEGATIVE, PERIODS, "save period",
      "simulated seconds between the saved instants of the tables, plots, viewer and fronts "
      "history, whatever the step; 0: about 200 instants over the expected freezing time",
      ALL, ""},
     -1,
     SCHEME_SETTING_SAVE_EVERY,
     SCALED_AS_ENTERED,
     0,
     0},
    WHOLE(SETTING_PLOT_FREQ, "plotFreq", "I", FF_RULE_COUNT, plotFreq, 1000, PERIODS,
          "display period", "iterations between display refreshes"),
    WHOLE(SETTING_PRINT_FREQ, "printFreq", "I", FF_RULE_COUNT, printFreq, 72000, PERIODS,
          "report period", "iterations between report snapshots"),
    {{"fileName", FF_TEXT, "Ljava/lang/String;", "", "report.txt", 0, FF_RULE_NAME, PERIODS,
      "report file", "the text report the run writes", ALL, ""},
     -1,
     -1,
     SCALED_AS_ENTERED,
     0,
     0},
};

namespace {

constexpr bool same_text(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) a++, b++;
    return *a == *b;
}

constexpr std::array<setting, SETTINGS_COUNT> intake_view()
{
    std::array<setting, SETTINGS_COUNT> view{};
    for (const setting_row& r : settings_rows)
        if (r.intake >= 0)
            view[r.intake] = {r.row.key,  r.row.signature, r.row.unit,
                              r.row.rule, r.scaling,       r.offset};
    return view;
}

constexpr std::array<scheme_setting, SCHEME_SETTINGS_COUNT> scheme_view()
{
    std::array<scheme_setting, SCHEME_SETTINGS_COUNT> view{};
    for (const setting_row& r : settings_rows)
        if (r.scheme >= 0)
            view[r.scheme] = {r.row.key,
                              r.row.signature,
                              r.row.unit,
                              r.row.rule,
                              r.row.type == FF_CHOICE ? r.row.choices : nullptr,
                              r.row.defaultValue,
                              same_text(r.row.schemes, IMPLICIT)};
    return view;
}

constexpr std::array<setting, SETTINGS_COUNT> intake_rows = intake_view();
constexpr std::array<scheme_setting, SCHEME_SETTINGS_COUNT> scheme_rows = scheme_view();

// Every index of both views is filled exactly once.
constexpr bool views_complete()
{
    for (const setting& s : intake_rows)
        if (s.key == nullptr) return false;
    for (const scheme_setting& s : scheme_rows)
        if (s.key == nullptr) return false;
    return true;
}
static_assert(views_complete(), "every intake and scheme row has its place in settings_rows");

} // namespace

extern "C" const setting* const settings_table = intake_rows.data();
extern "C" const scheme_setting* const scheme_settings_table = scheme_rows.data();

extern "C" int ff_settings_count(void)
{
    return SETTING_ROWS;
}

extern "C" const ff_setting* ff_settings_row(int index)
{
    return index >= 0 && index < SETTING_ROWS ? &settings_rows[index].row : NULL;
}

extern "C" int ff_settings_find(const char* key)
{
    for (int k = 0; key != NULL && k < SETTING_ROWS; k++)
        if (strcmp(settings_rows[k].row.key, key) == 0) return k;
    return -1;
}

extern "C" int ff_settings_group_count(void)
{
    return (int)(sizeof GROUPS / sizeof GROUPS[0]);
}

extern "C" const char* ff_settings_group(int index)
{
    return index >= 0 && index < ff_settings_group_count() ? GROUPS[index] : NULL;
}

extern "C" int settings_find(const char* key)
{
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (strcmp(settings_table[k].key, key) == 0) return k;
    return -1;
}

extern "C" int setting_is_whole(int index)
{
    return settings_table[index].signature[0] != 'D';
}

extern "C" double setting_default(int index)
{
    for (const setting_row& r : settings_rows)
        if (r.intake == index) return r.row.defaultValue;
    return 0;
}

extern "C" int setting_is_optional(int index)
{
    for (const setting_row& r : settings_rows)
        if (r.intake == index) return r.optional;
    return 0;
}

extern "C" const char* setting_rule_name(setting_rule rule)
{
    return ff_rule_name(rule);
}

extern "C" const char* ff_rule_name(ff_rule rule)
{
    switch (rule) {
    case FF_RULE_ANY: return "ANY";
    case FF_RULE_POSITIVE: return "POSITIVE";
    case FF_RULE_NONZERO: return "NONZERO";
    case FF_RULE_COUNT: return "COUNT";
    case FF_RULE_LIMIT: return "LIMIT";
    case FF_RULE_CHOICE: return "CHOICE";
    case FF_RULE_FRACTION: return "FRACTION";
    case FF_RULE_NONNEGATIVE: return "NONNEGATIVE";
    case FF_RULE_NAME: return "NAME";
    }
    return "";
}

extern "C" const char* ff_rule_allowed(ff_rule rule)
{
    switch (rule) {
    case FF_RULE_ANY: return "a finite number";
    case FF_RULE_POSITIVE: return "a finite number > 0";
    case FF_RULE_NONZERO: return "a finite number, not 0";
    case FF_RULE_COUNT: return "a whole number >= 1";
    case FF_RULE_LIMIT: return "a whole number from -2147483648 to 2147483647 (0: no limit)";
    case FF_RULE_CHOICE: return "one of the listed words";
    case FF_RULE_FRACTION: return "a number > 0 and < 1";
    case FF_RULE_NONNEGATIVE: return "a finite number >= 0 (0: no limit)";
    case FF_RULE_NAME: return "a file name";
    }
    return "";
}

extern "C" int setting_check(int index, const settings_values* values, char* message, size_t size)
{
    const setting& s = settings_table[index];
    if (s.rule == FF_RULE_COUNT) {
        const int count = (int)values->whole[index];
        if (count >= 1) return 1;
        snprintf(message, size, "\"%s\" is %d; it must be at least 1", s.key, count);
        return 0;
    }
    if (s.rule == FF_RULE_LIMIT) {
        const long long limit = values->whole[index];
        if (limit >= INT32_MIN && limit <= INT32_MAX) return 1;
        snprintf(message, size, "\"%s\" is %lld; it must lie between %ld and %ld (0: no limit)",
                 s.key, limit, (long)INT32_MIN, (long)INT32_MAX);
        return 0;
    }
    const double value = values->real[index];
    if (!isfinite(value))
        snprintf(message, size, "\"%s\" is %g; it must be a finite number", s.key, value);
    else if (s.rule == FF_RULE_POSITIVE && !(value > 0))
        snprintf(message, size, "\"%s\" is %g %s; it must be positive", s.key, value, s.unit);
    else if (s.rule == FF_RULE_NONZERO && value == 0)
        snprintf(message, size, "\"%s\" is 0 %s; it must not be zero", s.key, s.unit);
    else if (s.rule == FF_RULE_NONNEGATIVE && !(value >= 0))
        snprintf(message, size, "\"%s\" is %g %s; it must not be negative (0: no limit)", s.key,
                 value, s.unit);
    else return 1;
    return 0;
}

extern "C" int settings_check_temperatures(const settings_values* values, char* message,
                                           size_t size)
{
    const double* v = values->real;
    const double largest = maxOfT(v[SETTING_TEMP_INITIAL], v[SETTING_TEMP_TOP],
                                  v[SETTING_TEMP_BOTTOM], v[SETTING_TEMP_FREEZE]);
    if (largest > 0) return 1;
    snprintf(message, size,
             "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and \"tempFreeze\" is "
             "%g K; it must be positive (absolute temperature)",
             largest);
    return 0;
}

// The profiles of a run: two levels each of area and temperature, the count, the viscosity, the
// heat capacity and the flux.
extern "C" double profiles_bytes_needed(long long numSpace)
{
    return 8.0 * ((double)numSpace + 1) * sizeof(double);
}

extern "C" int settings_check_memory(long long numSpace, char* message, size_t size)
{
    const double needed = profiles_bytes_needed(numSpace);
    if (numSpace >= INT32_MAX) {
        // The loops over the nodes count them in an int.
        snprintf(
            message, size,
            "\"numSpace\" is %lld: the profiles of %lld nodes need %.1f GiB, and the run counts "
            "at most %ld nodes; use fewer intervals",
            numSpace, numSpace + 1, needed / (1024.0 * 1024.0 * 1024.0), (long)INT32_MAX);
        return 0;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0) return 1; // no figure: the allocation decides
    const double machine = (double)pages * (double)page;
    if (needed <= machine) return 1;
    const double gib = 1024.0 * 1024.0 * 1024.0;
    snprintf(
        message, size,
        "\"numSpace\" is %lld: the profiles of %lld nodes need %.1f GiB, more than the %.1f GiB "
        "of this machine; use fewer intervals",
        numSpace, numSpace + 1, needed / gib, machine / gib);
    return 0;
}
