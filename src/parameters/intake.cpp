// Building the record from the entered settings: the scales, every setting in dimensionless
// form as its row of the settings table says, the initial and the work profiles.
//
// Scales: C = sqrt(3) - 1.570795 (single precision), timeScale = 150 etaMin / sqrt(C surfTens density),
// lengthScale = sqrt(C surfTens / density), tScale = the largest of the four temperatures.
#include "parameters.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

extern "C" double maxOfT(double a, double b, double c, double d)
{
    double m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    if (d > m) m = d;
    return m;
}

namespace {

void store_scales(parameter* r, const double* v)
{
    r->tScale = maxOfT(v[SETTING_TEMP_INITIAL], v[SETTING_TEMP_TOP], v[SETTING_TEMP_BOTTOM],
                       v[SETTING_TEMP_FREEZE]);
    const double etaMin = v[SETTING_ETA_MIN];
    const double surfTens = v[SETTING_SURF_TENS];
    const double density = v[SETTING_DENSITY];

    // The Plateau-border constant is held in single precision; the subtrahend is 1.570795, not pi/2.
    const float plateau = (float)(sqrt(3.0) - 1.570795);
    const float factor = 50 * 3.0f;
    r->timeScale = (factor * etaMin) / sqrt(plateau * surfTens * density);
    r->lengthScale = sqrt(plateau * surfTens / density);
    r->heatNumber = r->lengthScale * r->lengthScale * density * v[SETTING_CP] / r->timeScale
                    / v[SETTING_THERM_COND];
}

double scaled(setting_scaling scaling, double value, const parameter* r, double area)
{
    switch (scaling) {
    case SCALED_AS_ENTERED: return value;
    case SCALED_BY_TEMPERATURE: return value / r->tScale;
    case SCALED_BY_LENGTH: return value / r->lengthScale;
    case SCALED_BY_TIME: return value / r->timeScale;
    case SCALED_PER_AREA: return value * area;
    case SCALED_BY_AREA: return value / area;
    }
    return value;
}

// The fewest iterations whose simulated time k timeInterv reaches the limit; 0 for none. The
// quotient may round up past a whole number (0.07 / 0.01 is 7.000000000000001), so the count
// below it is tried too.
int time_limit(double maxTime, double timeInterv)
{
    if (!(maxTime > 0) || !(timeInterv > 0)) return 0;
    const double steps = ceil(maxTime / timeInterv);
    if (steps >= (double)INT32_MAX) return INT32_MAX;
    if (steps > 1 && (steps - 1) * timeInterv >= maxTime) return (int)steps - 1;
    return steps < 1 ? 1 : (int)steps;
}

// A scale the steps divide by or multiply with: a finite number large enough to compute with.
int scale_is_sound(double value)
{
    return value >= DBL_MIN && value <= DBL_MAX;
}

void describe_unsound(char* message, size_t size, const char* what, double value)
{
    if (value != 0 && fabs(value) < DBL_MIN)
        snprintf(message, size,
                 "%s is %g, too small to compute with; the settings must give a finite value of "
                 "at least %g",
                 what, value, DBL_MIN);
    else
        snprintf(message, size, "%s is %g; the settings must give a finite, nonzero value", what,
                 value);
}

} // namespace

extern "C" void intake_scales(parameter* record, const settings_values* values)
{
    // No profile: whatever stops the intake, the record can be freed.
    *record = parameter{};
    store_scales(record, values->real);

    const double area = record->lengthScale * record->lengthScale;
    char* base = (char*)static_cast<foam_constants*>(record);
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        const setting& s = settings_table[k];
        if (setting_is_whole(k)) *(int*)(base + s.offset) = (int)values->whole[k];
        else *(double*)(base + s.offset) = scaled(s.scaling, values->real[k], record, area);
    }
    record->dz = record->height / (double)record->numSpace;
    record->timeLimit =
        time_limit(values->real[SETTING_MAX_TIME], values->real[SETTING_TIME_INTERV]);
}

extern "C" void intake_build(parameter* record, const settings_values* values)
{
    intake_scales(record, values);
    init_alpha(record);
    init_T(record);
    init_n(record);

    const size_t bytes = profile_bytes(record->numSpace);
    record->eta = bytes ? (double*)malloc(bytes) : NULL;
    record->capacity = bytes ? (double*)malloc(bytes) : NULL;
    record->Q = bytes ? (double*)malloc(bytes) : NULL;

    record->frontTop = 0;
    record->frontBottom = record->numSpace;
}

extern "C" int intake_check_record(const parameter* r, char* message, size_t size)
{
    // The grid and the periods as the record holds them, by the rules of their rows.
    settings_values counts = {};
    counts.whole[SETTING_NUM_SPACE] = r->numSpace;
    counts.whole[SETTING_PLOT_FREQ] = r->plotFreq;
    counts.whole[SETTING_PRINT_FREQ] = r->printFreq;
    const int rows[] = {SETTING_NUM_SPACE, SETTING_PLOT_FREQ, SETTING_PRINT_FREQ};
    for (int k : rows)
        if (!setting_check(k, &counts, message, size)) return INTAKE_BAD_SETTINGS;
    if (!profiles_complete(r)) {
        snprintf(message, size, "no memory for the profiles of %ld nodes (\"numSpace\" is %d)",
                 (long)r->numSpace + 1, r->numSpace);
        return INTAKE_NO_MEMORY;
    }

    const struct {
        double value;
        const char* what;
    } scales[] = {
        {r->timeScale, "the time scale from \"etaMin\", \"surfTens\" and \"density\""},
        {r->lengthScale, "the length scale from \"surfTens\" and \"density\""},
        {r->heatNumber, "the heat number from \"etaMin\", \"surfTens\", \"density\", \"cp\" "
                        "and \"thermCond\""},
        {r->dz, "the scaled grid spacing from \"foamHeight\", \"numSpace\", \"surfTens\" and "
                "\"density\""},
        {r->dt, "the scaled time step from \"timeInterv\", \"etaMin\", \"surfTens\" and "
                "\"density\""},
        {fabs(r->etaWidth), "the scaled viscosity width from \"etaC\" and the largest temperature "
                            "(\"tempInitial\", \"tempTop\", \"tempBottom\", \"tempFreeze\")"},
    };
    for (const auto& s : scales)
        if (!scale_is_sound(s.value)) {
            describe_unsound(message, size, s.what, s.value);
            return INTAKE_BAD_SETTINGS;
        }
    // What the steps multiply with, derived from the scales: none may overflow.
    const struct {
        double value;
        const char* what;
    } factors[] = {
        {r->dt / r->dz, "the time step per grid spacing from \"timeInterv\", \"etaMin\", "
                        "\"foamHeight\", \"numSpace\", \"surfTens\" and \"density\""},
        {(1 / r->heatNumber) / r->dz, "the conduction factor from \"etaMin\", \"surfTens\", "
                                      "\"density\", \"cp\", \"thermCond\", \"foamHeight\" and "
                                      "\"numSpace\""},
        {r->etaMax / r->etaMin - 1, "the rise of the viscosity \"etaMax\"/\"etaMin\" - 1"},
        {r->latent / r->cp / r->cW / sqrt(6.28318),
         "the peak of the heat capacity from \"latent\", \"cp\" and \"cW\""},
    };
    for (const auto& f : factors)
        if (!isfinite(f.value)) {
            snprintf(message, size, "%s is %g; the settings must give a finite value", f.what,
                     f.value);
            return INTAKE_BAD_SETTINGS;
        }

    const int last = r->numSpace;
    const double metres = r->dz * r->lengthScale;
    for (int i = 0; i <= last; i++) {
        const double count = r->n[i];
        if (count == 0 || !isfinite(count)) {
            snprintf(message, size,
                     "the initial Plateau-border count from \"bubbleA\"..\"bubbleE\" is %g at node "
                     "%d (%g m from the top, on the grid of \"foamHeight\", \"numSpace\", "
                     "\"surfTens\", \"density\"); it must be finite and nonzero",
                     count / (r->lengthScale * r->lengthScale), i, i * metres);
            return INTAKE_BAD_SETTINGS;
        }
        const double area = r->alpha[0][i];
        if (!(area >= 0) || !isfinite(area)) {
            snprintf(message, size,
                     "the initial Plateau-border area from \"phiA\"..\"phiE\" is %g m^2 at node %d "
                     "(%g m from the top, on the grid of \"foamHeight\", \"numSpace\", "
                     "\"surfTens\", \"density\"); it must be finite and not negative",
                     area * r->lengthScale * r->lengthScale, i, i * metres);
            return INTAKE_BAD_SETTINGS;
        }
    }
    return INTAKE_SOUND;
}
