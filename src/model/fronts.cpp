// The two freezing fronts: frontTop is the first unfrozen node below the frozen top layer,
// frontBottom the last unfrozen node above the frozen bottom layer. A node at or below
// tFreeze counts as frozen; the deepest transition of each kind wins.
#include "model.h"

using namespace foamfreeze_lanes;

namespace {

const int group = 4 * width; // nodes tested together before a look node by node

// The described comparisons, node by node, for k from first to end - 1.
void transitions_in(const double* t, int first, int end, double tFreeze, int* top, int* bottom)
{
    for (int k = first; k < end; k++) {
        if (t[k] <= tFreeze && t[k + 1] > tFreeze) *top = k + 1;
        if (t[k] > tFreeze && t[k + 1] <= tFreeze) *bottom = k;
    }
}

// The deepest transitions of t[0..last]; *top and *bottom keep their values when there is none.
// Groups without a transition, nearly all of them, are passed over with vector compares only.
// Both tests are kept separate: a NaN node is neither frozen nor above.
MODEL_CLONES void find_transitions(const double* t, int last, double tFreeze, int* top, int* bottom)
{
    const lanes f = lanes{} + tFreeze;
    int i = 0;
    for (; i + group <= last; i += group) {
        masks change = {};
        for (int k = i; k < i + group; k += width) {
            lanes here, next;
            LOAD_LANES(here, t + k);
            LOAD_LANES(next, t + k + 1);
            change |= ((here <= f) & (next > f)) | ((here > f) & (next <= f));
        }
        long long any = 0;
        for (int k = 0; k < width; k++) any |= change[k];
        if (any != 0) transitions_in(t, i, i + group, tFreeze, top, bottom);
    }
    transitions_in(t, i, last, tFreeze, top, bottom);
}

} // namespace

extern "C" void det_freezing_front_of(const foam_constants* c, const double* t, int* frontTop,
                                      int* frontBottom)
{
    const int last = c->numSpace;
    const double tFreeze = c->tFreeze;

    if (!(array_min(t, last) < tFreeze)) {
        *frontTop = 0;
        *frontBottom = last;
        return;
    }
    if (!(array_max(t, last) > tFreeze)) {
        *frontTop = last;
        *frontBottom = 0;
        return;
    }
    int top = *frontTop;
    int bottom = *frontBottom;
    find_transitions(t, last, tFreeze, &top, &bottom);
    *frontTop = top;
    *frontBottom = bottom;
}

extern "C" void det_freezing_front(parameter* record, int iter)
{
    det_freezing_front_of(record, record->T[level_new(iter)], &record->frontTop,
                          &record->frontBottom);
}

// The crossings of tFreeze in node units, for what a person reads: from each end the first
// unfrozen node is found and the crossing placed between it and its frozen neighbour by linear
// interpolation. A node warmer than tFreeze inside a frozen layer ends the layer there, and a
// frozen node inside the unfrozen core is passed over, so *upper <= *lower always. An unfrozen
// end node puts its front at that end; a column without an unfrozen node gives -1 for both.
extern "C" void front_crossings(const double* t, int last, double tFreeze, double* upper,
                                double* lower)
{
    int top = 0;
    while (top <= last && t[top] <= tFreeze) top++;
    if (top > last) {
        *upper = -1;
        *lower = -1;
        return;
    }
    int bottom = last;
    while (t[bottom] <= tFreeze) bottom--;
    *upper = top == 0 ? 0 : (top - 1) + (tFreeze - t[top - 1]) / (t[top] - t[top - 1]);
    *lower = bottom == last ? last : bottom + (t[bottom] - tFreeze) / (t[bottom] - t[bottom + 1]);
}
