// Whether a step left a sound state: every area and temperature of the new level finite, no
// area negative; and, when not, which node went wrong first.
#include "../model/model.h"
#include "engine.h"

#include <float.h>
#include <stdio.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" int step_is_sound(const parameter* record, int iter)
{
    const double* a = record->alpha[level_new(iter)];
    const double* t = record->T[level_new(iter)];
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
    for (; i <= last; i++) sound &= (a[i] >= 0.0) & (a[i] <= DBL_MAX) & (t[i] - t[i] == 0.0);
    return sound;
}

extern "C" void describe_unsound_step(const parameter* record, int iter, const char* scheme,
                                      char* message, size_t size)
{
    const double* a = record->alpha[level_new(iter)];
    const double* t = record->T[level_new(iter)];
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
    snprintf(message, size,
             "iteration %d: the %s at node %d became %g; the %s step is unstable, use a smaller "
             "\"timeInterv\" (now %g s)",
             iter, what, node, value, scheme, record->dt * record->timeScale);
}
