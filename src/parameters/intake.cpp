// Reading the Java settings into the record and scaling them.
//
// Scales: C = sqrt(3) - 1.570795 (single precision), timeScale = 150 etaMin / sqrt(C surfTens density),
// lengthScale = sqrt(C surfTens / density), tScale = the largest of the four temperatures.
#include "parameters.h"

#include <math.h>
#include <stdlib.h>

namespace {

struct settings_field {
    const char* name;
    const char* signature;
};

// Looked up in this order, all before any value is read.
const settings_field settings_fields[] = {
    {"tempInitial", "D"}, {"tempFreeze", "D"}, {"tempBottom", "D"}, {"tempTop", "D"},
    {"foamHeight", "D"},  {"gravity", "D"},    {"density", "D"},    {"thermCond", "D"},
    {"surfTens", "D"},    {"numSpace", "I"},   {"timeInterv", "D"}, {"plotFreq", "I"},
    {"printFreq", "I"},   {"maxIter", "J"},    {"bubbleA", "D"},    {"bubbleB", "D"},
    {"bubbleC", "D"},     {"bubbleD", "D"},    {"bubbleE", "D"},    {"phiA", "D"},
    {"phiB", "D"},        {"phiC", "D"},       {"phiD", "D"},       {"phiE", "D"},
    {"etaMax", "D"},      {"etaMin", "D"},     {"etaC", "D"},       {"latent", "D"},
    {"cW", "D"},          {"cp", "D"},
};

enum settings_index {
    F_TEMP_INITIAL, F_TEMP_FREEZE, F_TEMP_BOTTOM, F_TEMP_TOP, F_FOAM_HEIGHT, F_GRAVITY,
    F_DENSITY, F_THERM_COND, F_SURF_TENS, F_NUM_SPACE, F_TIME_INTERV, F_PLOT_FREQ,
    F_PRINT_FREQ, F_MAX_ITER, F_BUBBLE_A, F_BUBBLE_E = F_BUBBLE_A + 4, F_PHI_A,
    F_PHI_E = F_PHI_A + 4, F_ETA_MAX, F_ETA_MIN, F_ETA_C, F_LATENT, F_CW, F_CP, F_COUNT
};

static_assert(F_COUNT == sizeof settings_fields / sizeof settings_fields[0],
              "every settings field has an index");

} // namespace

extern "C" double maxOfT(double a, double b, double c, double d)
{
    double m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    if (d > m) m = d;
    return m;
}

extern "C" void set_parameters(parameter* record, JNIEnv* env, jobject settings)
{
    // No profile yet: whatever stops the intake, the record can be freed.
    *record = parameter{};

    jclass cls = env->GetObjectClass(settings);
    jfieldID id[F_COUNT];
    for (int k = 0; k < F_COUNT; k++) {
        id[k] = env->GetFieldID(cls, settings_fields[k].name, settings_fields[k].signature);
        if (id[k] == NULL) {
            // NoSuchFieldError is pending: nothing may be read through a failed identity.
            env->DeleteLocalRef(cls);
            record->numSpace = 0;
            return;
        }
    }
    env->DeleteLocalRef(cls);

    const double tempInitial = env->GetDoubleField(settings, id[F_TEMP_INITIAL]);
    const double tempTop = env->GetDoubleField(settings, id[F_TEMP_TOP]);
    const double tempBottom = env->GetDoubleField(settings, id[F_TEMP_BOTTOM]);
    const double tempFreeze = env->GetDoubleField(settings, id[F_TEMP_FREEZE]);

    record->tScale = maxOfT(tempInitial, tempTop, tempBottom, tempFreeze);
    record->tInitial = tempInitial / record->tScale;
    record->tTop = tempTop / record->tScale;
    record->tBottom = tempBottom / record->tScale;
    record->tFreeze = tempFreeze / record->tScale;

    record->etaMax = env->GetDoubleField(settings, id[F_ETA_MAX]);
    record->etaMin = env->GetDoubleField(settings, id[F_ETA_MIN]);
    record->etaWidth = env->GetDoubleField(settings, id[F_ETA_C]) / record->tScale;
    record->latent = env->GetDoubleField(settings, id[F_LATENT]);
    record->cW = env->GetDoubleField(settings, id[F_CW]);
    record->cp = env->GetDoubleField(settings, id[F_CP]);
    record->gravity = env->GetDoubleField(settings, id[F_GRAVITY]);
    record->density = env->GetDoubleField(settings, id[F_DENSITY]);
    record->thermCond = env->GetDoubleField(settings, id[F_THERM_COND]);
    record->surfTens = env->GetDoubleField(settings, id[F_SURF_TENS]);

    // The Plateau-border constant is held in single precision; the subtrahend is 1.570795, not pi/2.
    const float plateau = (float)(sqrt(3.0) - 1.570795);
    const float factor = 50 * 3.0f;
    record->timeScale = (factor * record->etaMin)
                        / sqrt(plateau * record->surfTens * record->density);
    record->lengthScale = sqrt(plateau * record->surfTens / record->density);
    record->heatNumber = record->lengthScale * record->lengthScale * record->density * record->cp
                         / record->timeScale / record->thermCond;

    record->height = env->GetDoubleField(settings, id[F_FOAM_HEIGHT]) / record->lengthScale;
    record->numSpace = env->GetIntField(settings, id[F_NUM_SPACE]);
    record->dz = record->height / (double)record->numSpace;
    record->maxIter = (int)env->GetLongField(settings, id[F_MAX_ITER]);
    record->dt = env->GetDoubleField(settings, id[F_TIME_INTERV]) / record->timeScale;
    record->plotFreq = env->GetIntField(settings, id[F_PLOT_FREQ]);
    record->printFreq = env->GetIntField(settings, id[F_PRINT_FREQ]);

    const double area = record->lengthScale * record->lengthScale;
    for (int k = 0; k < 4; k++)
        record->bubble[k] = env->GetDoubleField(settings, id[F_BUBBLE_A + k]) * area;
    record->bubble[4] = env->GetDoubleField(settings, id[F_BUBBLE_E]);
    for (int k = 0; k < 4; k++)
        record->phi[k] = env->GetDoubleField(settings, id[F_PHI_A + k]) / area;
    record->phi[4] = env->GetDoubleField(settings, id[F_PHI_E]);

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
