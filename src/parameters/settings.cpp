// The settings a run is built from: one row per field of the settings object, in the order the
// intake looks them up, with its unit, the rule it must obey and how it is scaled. Intake, checks
// and the Java side's own table all follow these rows.
#include "parameters.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define REAL(key, unit, rule, scaling, field)                                                      \
    {                                                                                              \
        key, "D", unit, rule, scaling, offsetof(parameter, field)                                  \
    }

extern "C" const setting settings_table[SETTINGS_COUNT] = {
    REAL("tempInitial", "K", SETTING_ANY, SCALED_BY_TEMPERATURE, tInitial),
    REAL("tempFreeze", "K", SETTING_ANY, SCALED_BY_TEMPERATURE, tFreeze),
    REAL("tempBottom", "K", SETTING_ANY, SCALED_BY_TEMPERATURE, tBottom),
    REAL("tempTop", "K", SETTING_ANY, SCALED_BY_TEMPERATURE, tTop),
    REAL("foamHeight", "m", SETTING_POSITIVE, SCALED_BY_LENGTH, height),
    REAL("gravity", "m/s^2", SETTING_ANY, SCALED_AS_ENTERED, gravity),
    REAL("density", "kg/m^3", SETTING_POSITIVE, SCALED_AS_ENTERED, density),
    REAL("thermCond", "W/(m K)", SETTING_POSITIVE, SCALED_AS_ENTERED, thermCond),
    REAL("surfTens", "N/m", SETTING_POSITIVE, SCALED_AS_ENTERED, surfTens),
    {"numSpace", "I", "", SETTING_COUNT, SCALED_AS_ENTERED, offsetof(parameter, numSpace)},
    REAL("timeInterv", "s", SETTING_POSITIVE, SCALED_BY_TIME, dt),
    {"plotFreq", "I", "", SETTING_COUNT, SCALED_AS_ENTERED, offsetof(parameter, plotFreq)},
    {"printFreq", "I", "", SETTING_COUNT, SCALED_AS_ENTERED, offsetof(parameter, printFreq)},
    {"maxIter", "J", "", SETTING_LIMIT, SCALED_AS_ENTERED, offsetof(parameter, maxIter)},
    REAL("bubbleA", "1/m^2", SETTING_ANY, SCALED_PER_AREA, bubble[0]),
    REAL("bubbleB", "1/m^2", SETTING_ANY, SCALED_PER_AREA, bubble[1]),
    REAL("bubbleC", "1/m^2", SETTING_ANY, SCALED_PER_AREA, bubble[2]),
    REAL("bubbleD", "1/m^2", SETTING_ANY, SCALED_PER_AREA, bubble[3]),
    REAL("bubbleE", "", SETTING_ANY, SCALED_AS_ENTERED, bubble[4]),
    REAL("phiA", "m^2", SETTING_ANY, SCALED_BY_AREA, phi[0]),
    REAL("phiB", "m^2", SETTING_ANY, SCALED_BY_AREA, phi[1]),
    REAL("phiC", "m^2", SETTING_ANY, SCALED_BY_AREA, phi[2]),
    REAL("phiD", "m^2", SETTING_ANY, SCALED_BY_AREA, phi[3]),
    REAL("phiE", "", SETTING_ANY, SCALED_AS_ENTERED, phi[4]),
    REAL("etaMax", "N s/m^2", SETTING_ANY, SCALED_AS_ENTERED, etaMax),
    REAL("etaMin", "N s/m^2", SETTING_POSITIVE, SCALED_AS_ENTERED, etaMin),
    REAL("etaC", "K", SETTING_NONZERO, SCALED_BY_TEMPERATURE, etaWidth),
    REAL("latent", "J/kg", SETTING_ANY, SCALED_AS_ENTERED, latent),
    REAL("cW", "K", SETTING_NONZERO, SCALED_AS_ENTERED, cW),
    REAL("cp", "J/(kg K)", SETTING_NONZERO, SCALED_AS_ENTERED, cp),
    REAL("maxTime", "s", SETTING_NONNEGATIVE, SCALED_AS_ENTERED, maxTime),
};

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

extern "C" int setting_is_optional(int index)
{
    return index == SETTING_MAX_TIME;
}

extern "C" const char* setting_rule_name(setting_rule rule)
{
    switch (rule) {
    case SETTING_ANY: return "ANY";
    case SETTING_POSITIVE: return "POSITIVE";
    case SETTING_NONZERO: return "NONZERO";
    case SETTING_COUNT: return "COUNT";
    case SETTING_LIMIT: return "LIMIT";
    case SETTING_CHOICE: return "CHOICE";
    case SETTING_FRACTION: return "FRACTION";
    case SETTING_NONNEGATIVE: return "NONNEGATIVE";
    }
    return "";
}

extern "C" int setting_check(int index, const settings_values* values, char* message, size_t size)
{
    const setting& s = settings_table[index];
    if (s.rule == SETTING_COUNT) {
        const int count = (int)values->whole[index];
        if (count >= 1) return 1;
        snprintf(message, size, "\"%s\" is %d; it must be at least 1", s.key, count);
        return 0;
    }
    if (s.rule == SETTING_LIMIT) {
        const long long limit = values->whole[index];
        if (limit >= INT32_MIN && limit <= INT32_MAX) return 1;
        snprintf(message, size, "\"%s\" is %lld; it must lie between %ld and %ld (0: no limit)",
                 s.key, limit, (long)INT32_MIN, (long)INT32_MAX);
        return 0;
    }
    const double value = values->real[index];
    if (!isfinite(value))
        snprintf(message, size, "\"%s\" is %g; it must be a finite number", s.key, value);
    else if (s.rule == SETTING_POSITIVE && !(value > 0))
        snprintf(message, size, "\"%s\" is %g %s; it must be positive", s.key, value, s.unit);
    else if (s.rule == SETTING_NONZERO && value == 0)
        snprintf(message, size, "\"%s\" is 0 %s; it must not be zero", s.key, s.unit);
    else if (s.rule == SETTING_NONNEGATIVE && !(value >= 0))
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
