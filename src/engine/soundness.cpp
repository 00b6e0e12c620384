// Whether a step left a sound state: every area and temperature of the new level finite, no
// area negative; and, when not, which node went wrong first.
#include "../model/model.h"
#include "engine.h"

#include <float.h>
#include <stdio.h>

using namespace foamfreeze_lanes;

// Branch-free and a vector register of nodes at a time, so the scan costs little next to the
// step itself.
extern "C" MODEL_CLONES int step_is_sound(const parameter* record, int iter)
{
    const double* a = record->alpha[level_new(iter)];
    const double* t = record->T[level_new(iter)];
    const int last = record->numSpace;
    const lanes zero = lanes{};
    const lanes largest = lanes{} + DBL_MAX;
    masks good = masks{} - 1;
    int i = 0;
    for (; i + width <= last + 1; i += width) {
        lanes va, vt;
        LOAD_LANES(va, a + i);
        LOAD_LANES(vt, t + i);
        good &= (va >= zero) & (va <= largest) & ((vt - vt) == zero);
    }
    int sound = 1;
    for (int k = 0; k < width; k++) sound &= good[k] != 0;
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
