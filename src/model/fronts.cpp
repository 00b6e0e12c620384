// The two freezing fronts: frontTop is the first unfrozen node below the frozen top layer,
// frontBottom the last unfrozen node above the frozen bottom layer. A node at or below
// tFreeze counts as frozen; the deepest transition of each kind wins.
#include "model.h"

using namespace foamfreeze_lanes;

extern "C" void det_freezing_front(parameter* record, int iter)
{
    const double* t = record->T[level_new(iter)];
    const int last = record->numSpace;
    const double tFreeze = record->tFreeze;

    if (!(array_min(t, last) < tFreeze)) {
        record->frontTop = 0;
        record->frontBottom = last;
        return;
    }
    if (!(array_max(t, last) > tFreeze)) {
        record->frontTop = last;
        record->frontBottom = 0;
        return;
    }
    // A register of pairs at a time; only a group that holds a transition is looked at node by node.
    // Both tests are kept separate: a NaN node is neither frozen nor above.
    int top = record->frontTop;
    int bottom = record->frontBottom;
    const lanes f = lanes{} + tFreeze;
    int i = 0;
    for (; i + width <= last; i += width) {
        lanes here, next;
        LOAD_LANES(here, t + i);
        LOAD_LANES(next, t + i + 1);
        const masks change = ((here <= f) & (next > f)) | ((here > f) & (next <= f));
        long long any = 0;
        for (int k = 0; k < width; k++) any |= change[k];
        if (any == 0) continue;
        for (int k = i; k < i + width; k++) {
            if (t[k] <= tFreeze && t[k + 1] > tFreeze) top = k + 1;
            if (t[k] > tFreeze && t[k + 1] <= tFreeze) bottom = k;
        }
    }
    for (; i < last; i++) {
        if (t[i] <= tFreeze && t[i + 1] > tFreeze) top = i + 1;
        if (t[i] > tFreeze && t[i + 1] <= tFreeze) bottom = i;
    }
    record->frontTop = top;
    record->frontBottom = bottom;
}
