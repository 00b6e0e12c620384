// What a run needs before it may start, and whether each step left a sound state. Every
// check of the start runs before anything is created under "fileName", so a refused run
// leaves no trace.
#include "run.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

enum rule { ANY, POSITIVE, NONZERO };

struct real_setting {
    const char* name;
    const char* unit;
    rule must;
};

const real_setting real_settings[] = {
    {"tempInitial", "K", ANY},    {"tempFreeze", "K", ANY},     {"tempBottom", "K", ANY},
    {"tempTop", "K", ANY},        {"foamHeight", "m", POSITIVE}, {"gravity", "m/s^2", ANY},
    {"density", "kg/m^3", POSITIVE}, {"thermCond", "W/m/K", POSITIVE},
    {"surfTens", "N/m", POSITIVE}, {"timeInterv", "s", POSITIVE}, {"bubbleA", "1/m^2", ANY},
    {"bubbleB", "1/m^2", ANY},    {"bubbleC", "1/m^2", ANY},    {"bubbleD", "1/m^2", ANY},
    {"bubbleE", "", ANY},         {"phiA", "m^2", ANY},          {"phiB", "m^2", ANY},
    {"phiC", "m^2", ANY},         {"phiD", "m^2", ANY},          {"phiE", "", ANY},
    {"etaMax", "Ns/m^2", ANY},    {"etaMin", "Ns/m^2", POSITIVE}, {"etaC", "K", NONZERO},
    {"latent", "J/K", ANY},       {"cW", "K", NONZERO},          {"cp", "J/K", NONZERO},
};

const char* const count_settings[] = {"numSpace", "plotFreq", "printFreq"};

int field(JNIEnv* env, jclass cls, const char* name, const char* signature, jfieldID* id)
{
    *id = env->GetFieldID(cls, name, signature);
    return *id != NULL; // NoSuchFieldError is pending otherwise
}

int check_real(JNIEnv* env, const real_setting& s, double value)
{
    if (!isfinite(value))
        return throw_java(env, illegal, "\"%s\" is %g; it must be a finite number", s.name, value);
    if (s.must == POSITIVE && !(value > 0))
        return throw_java(env, illegal, "\"%s\" is %g %s; it must be positive", s.name, value,
                          s.unit);
    if (s.must == NONZERO && value == 0)
        return throw_java(env, illegal, "\"%s\" is 0 %s; it must not be zero", s.name, s.unit);
    return 1;
}

// numSpace, plotFreq and printFreq, in that order.
int check_counts(JNIEnv* env, const int* counts)
{
    for (int k = 0; k < 3; k++)
        if (counts[k] < 1)
            return throw_java(env, illegal, "\"%s\" is %d; it must be at least 1",
                              count_settings[k], counts[k]);
    return 1;
}

int check_values(JNIEnv* env, jobject settings, jclass cls, int* numSpace)
{
    double temp[4];
    for (int k = 0; k < (int)(sizeof real_settings / sizeof real_settings[0]); k++) {
        jfieldID id;
        if (!field(env, cls, real_settings[k].name, "D", &id)) return 0;
        const double value = env->GetDoubleField(settings, id);
        if (!check_real(env, real_settings[k], value)) return 0;
        if (k < 4) temp[k] = value;
    }
    const double largest = maxOfT(temp[0], temp[3], temp[2], temp[1]);
    if (!(largest > 0))
        return throw_java(env, illegal,
                          "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and "
                          "\"tempFreeze\" is %g K; it must be positive (absolute temperature)",
                          largest);

    int counts[3];
    for (int k = 0; k < 3; k++) {
        jfieldID id;
        if (!field(env, cls, count_settings[k], "I", &id)) return 0;
        counts[k] = env->GetIntField(settings, id);
    }
    if (!check_counts(env, counts)) return 0;
    *numSpace = counts[0];

    jfieldID id;
    if (!field(env, cls, "maxIter", "J", &id)) return 0;
    const jlong maxIter = env->GetLongField(settings, id);
    if (maxIter < INT32_MIN || maxIter > INT32_MAX)
        return throw_java(env, illegal,
                          "\"maxIter\" is %lld; it must lie between %ld and %ld (0: no limit)",
                          (long long)maxIter, (long)INT32_MIN, (long)INT32_MAX);
    return 1;
}

int check_lengths(JNIEnv* env, const jdoubleArray* arrays, int numSpace)
{
    for (int k = 0; k < DISPLAY_ARRAYS; k++) {
        const long length = env->GetArrayLength(arrays[k]);
        const long needed = display_length(k, numSpace);
        if (length < needed)
            return throw_java(env, illegal,
                              "\"%s\" has length %ld; it needs at least %ld (\"numSpace\" is %d)",
                              display_names[k], length, needed, numSpace);
    }
    return 1;
}

int scale_is_sound(double value)
{
    return value > 0 && value <= DBL_MAX;
}

} // namespace

extern "C" int check_arguments(JNIEnv* env, jobject settings, jobject firstPanel,
                               jobject secondPanel, const jdoubleArray* arrays)
{
    const char* const npe = "java/lang/NullPointerException";
    if (settings == NULL) return throw_java(env, npe, "\"settings\" is null");
    if (firstPanel == NULL) return throw_java(env, npe, "\"firstPanel\" is null");
    if (secondPanel == NULL) return throw_java(env, npe, "\"secondPanel\" is null");
    for (int k = 0; k < DISPLAY_ARRAYS; k++)
        if (arrays[k] == NULL) return throw_java(env, npe, "\"%s\" is null", display_names[k]);
    return 1;
}

extern "C" int check_settings(JNIEnv* env, jobject settings, const jdoubleArray* arrays)
{
    jclass cls = env->GetObjectClass(settings);
    int numSpace = 0;
    const int ok = check_values(env, settings, cls, &numSpace);
    env->DeleteLocalRef(cls);
    return ok && check_lengths(env, arrays, numSpace);
}

extern "C" int check_record(JNIEnv* env, const parameter* r, const jdoubleArray* arrays)
{
    // The intake reads the settings once more: what the run relies on for its memory and its
    // periods is checked again on what it read, in case another thread changed a field meanwhile.
    const int counts[3] = {r->numSpace, r->plotFreq, r->printFreq};
    if (!check_counts(env, counts) || !check_lengths(env, arrays, r->numSpace)) return 0;
    if (!profiles_complete(r))
        return throw_java(env, "java/lang/OutOfMemoryError",
                          "no memory for the profiles of %ld nodes (\"numSpace\" is %d)",
                          (long)r->numSpace + 1, r->numSpace);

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
        if (!scale_is_sound(s.value))
            return throw_java(env, illegal,
                              "%s is %g; the settings must give a finite, nonzero value", s.what,
                              s.value);

    const int last = r->numSpace;
    const double metres = r->dz * r->lengthScale;
    for (int i = 0; i <= last; i++) {
        const double count = r->n[i];
        if (count == 0 || !isfinite(count))
            return throw_java(env, illegal,
                              "the initial Plateau-border count from \"bubbleA\"..\"bubbleE\" is "
                              "%g at node %d (%g m from the top, on the grid of \"foamHeight\", "
                              "\"numSpace\", \"surfTens\", \"density\"); it must be finite and "
                              "nonzero",
                              count / (r->lengthScale * r->lengthScale), i, i * metres);
        const double area = r->alpha[0][i];
        if (!(area >= 0) || !isfinite(area))
            return throw_java(env, illegal,
                              "the initial Plateau-border area from \"phiA\"..\"phiE\" is %g m^2 "
                              "at node %d (%g m from the top, on the grid of \"foamHeight\", "
                              "\"numSpace\", \"surfTens\", \"density\"); it must be finite and not "
                              "negative",
                              area * r->lengthScale * r->lengthScale, i, i * metres);
    }
    return 1;
}

extern "C" int step_is_sound(const parameter* record, int iter)
{
    const double* a = record->alpha[iter % 2];
    const double* t = record->T[iter % 2];
    const int last = record->numSpace;
    // Branch-free and two nodes at a time, so the scan costs little next to the step itself.
    int i = 0;
    int sound = 1;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d largest = _mm_set1_pd(DBL_MAX);
    __m128d good = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (; i + 2 <= last + 1; i += 2) {
        const __m128d va = _mm_loadu_pd(a + i);
        const __m128d vt = _mm_loadu_pd(t + i);
        const __m128d area = _mm_and_pd(_mm_cmpge_pd(va, zero), _mm_cmple_pd(va, largest));
        good = _mm_and_pd(good, _mm_and_pd(area, _mm_cmpeq_pd(_mm_sub_pd(vt, vt), zero)));
    }
    sound = _mm_movemask_pd(good) == 3;
#endif
    for (; i <= last; i++)
        sound &= (a[i] >= 0.0) & (a[i] <= DBL_MAX) & (t[i] - t[i] == 0.0);
    return sound;
}

extern "C" int throw_unsound_step(JNIEnv* env, const parameter* record, int iter,
                                  double timeInterv)
{
    const double* a = record->alpha[iter % 2];
    const double* t = record->T[iter % 2];
    int node = 0;
    const char* what = "Plateau-border area";
    double value = a[0];
    for (int i = 0; i <= record->numSpace; i++) {
        if (!(a[i] >= 0.0 && a[i] <= DBL_MAX)) {
            node = i;
            value = a[i] * record->lengthScale * record->lengthScale;
            what = "Plateau-border area";
            break;
        }
        if (!(t[i] - t[i] == 0.0)) {
            node = i;
            value = t[i] * record->tScale;
            what = "temperature";
            break;
        }
    }
    return throw_java(env, "java/lang/ArithmeticException",
                      "iteration %d: the %s at node %d became %g; the explicit step is unstable, "
                      "use a smaller \"timeInterv\" (now %g s)",
                      iter, what, node, value, timeInterv);
}
