// The two freezing fronts: frontTop is the first unfrozen node below the frozen top layer,
// frontBottom the last unfrozen node above the frozen bottom layer. A node at or below
// tFreeze counts as frozen; the deepest transition of each kind wins.
#include "model.h"

extern "C" void det_freezing_front(parameter* record, int iter)
{
    const double* t = record->T[iter % 2];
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
    for (int i = 0; i < last; i++) {
        if (t[i] <= tFreeze && t[i + 1] > tFreeze) record->frontTop = i + 1;
        if (t[i] > tFreeze && t[i + 1] <= tFreeze) record->frontBottom = i;
    }
}
