// The freezing time of a run without outputs, and its error estimated from two coarser grids.
// A stepper wrapped around the job's own watches the warmest node after every iteration.
#include "estimate.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "../model/model.h"

namespace {

struct timed {
    const engine_stepper* inner;
    const void* options;
    void* state;
    double frozenAt; // s; negative until the column froze
};

int timed_start(void** state, parameter* record, const void* options, char* message, size_t size)
{
    timed* t = (timed*)options;
    *state = t;
    return !t->inner->start || t->inner->start(&t->state, record, t->options, message, size);
}

int timed_step(void* state, parameter* record, int iter, char* message, size_t size)
{
    timed* t = (timed*)state;
    const double before = array_max(record->T[level_new(iter - 1)], record->numSpace);
    if (!t->inner->step(t->state, record, iter, message, size)) return 0;
    const double after = array_max(record->T[level_new(iter)], record->numSpace);
    if (t->frozenAt < 0 && after < record->tFreeze) {
        const double located = t->inner->freeze_time ? t->inner->freeze_time(t->state) : -1;
        const double share = before > after ? (before - record->tFreeze) / (before - after) : 1;
        t->frozenAt = located >= 0
                          ? located
                          : (iter - 1 + fmin(fmax(share, 0), 1)) * record->dt * record->timeScale;
    }
    return 1;
}

void timed_finish(void* state)
{
    timed* t = (timed*)state;
    if (t->inner->finish) t->inner->finish(t->state);
}

const engine_stepper timed_stepper = {"timed", timed_start, timed_step, timed_finish,
                                      NULL,    NULL,        NULL};

} // namespace

extern "C" double engine_freezing_time(const settings_values* settings,
                                       const engine_stepper* stepper, const void* options,
                                       engine_result* result)
{
    timed t = {stepper ? stepper : &engine_explicit, options, NULL, -1};
    engine_stepper named = timed_stepper;
    named.name = t.inner->name;
    const engine_job job = {settings, &named, &t, NULL, 0, 0};
    if (engine_run(&job, result) != ENGINE_DONE) return NAN;
    if (t.frozenAt < 0 && result->iter == 0) return 0; // frozen before it started
    if (t.frozenAt < 0) {
        snprintf(result->message, sizeof result->message,
                 "the column did not freeze within the run's limits");
        return NAN;
    }
    return t.frozenAt;
}
