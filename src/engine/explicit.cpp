// The explicit scheme: one iteration is the six kernels in their order, each reading the old
// level and writing the new one as model.h states.
#include <stdio.h>

#include "../model/model.h"
#include "engine.h"

namespace {

int explicit_start(void**, parameter* record, const void*, char* message, size_t size)
{
    const double* area = record->alpha[0];
    for (int i = 1; i < record->numSpace; i++)
        if (engine_explicit_refuses_area(area[i], i, record->numSpace)) {
            snprintf(message, size,
                     "the initial Plateau-border area from \"phiA\"..\"phiE\" is 0 m^2 at node %d "
                     "(%g m from the top), where there are Plateau borders; the heat step of the "
                     "explicit scheme divides by it there, so it must be positive",
                     i, i * record->dz * record->lengthScale);
            return 0;
        }
    return 1;
}

int explicit_step(void*, parameter* record, int iter, char*, size_t)
{
    calc_eta(record, iter);
    calc_cp(record, iter);
    det_freezing_front(record, iter);
    calc_Q(record, iter);
    diff_temp(record, iter);
    diff_alpha(record, iter);
    return 1;
}

} // namespace

// The heat step divides by the area at every inner node, where there are Plateau borders.
extern "C" int engine_explicit_refuses_area(double area, int node, int numSpace)
{
    return area == 0 && node > 0 && node < numSpace;
}

extern "C" const engine_stepper engine_explicit = {"explicit", explicit_start, explicit_step, NULL,
                                                   NULL,       NULL,           NULL,          NULL};
