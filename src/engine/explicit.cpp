// The explicit scheme: one iteration is the six kernels in their order, each reading the old
// level and writing the new one as model.h states.
#include "../model/model.h"
#include "engine.h"

namespace {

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

extern "C" const engine_stepper engine_explicit = {"explicit", NULL, explicit_step, NULL, NULL};
