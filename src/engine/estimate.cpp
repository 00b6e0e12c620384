// The freezing time of a run without outputs, and its error estimated from two coarser grids.
// A stepper wrapped around the job's own watches the warmest node after every iteration.
#include "estimate.h"

#include <math.h>
#include <stdarg.h>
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
                                      NULL,    NULL,        NULL,       NULL};

} // namespace

extern "C" double engine_freezing_time(const settings_values* settings,
                                       const engine_stepper* stepper, const void* options,
                                       engine_result* result)
{
    timed t = {stepper ? stepper : &engine_explicit, options, NULL, -1};
    engine_stepper named = timed_stepper;
    named.name = t.inner->name;
    const engine_job job = {settings, &named, &t, NULL, 0};
    if (engine_run(&job, result) != ENGINE_DONE) return NAN;
    if (t.frozenAt < 0 && result->iter == 0) return 0; // frozen before it started
    if (t.frozenAt < 0) {
        snprintf(result->message, sizeof result->message,
                 "the column did not freeze within the run's limits");
        return NAN;
    }
    return t.frozenAt;
}

namespace {

// The settings of the same column on a grid `ratio` times coarser. The explicit scheme keeps
// dt / dz^2, so that the coarse run is as stable as the fine one and its error falls as dz^2.
settings_values coarser(const settings_values* settings, const engine_stepper* stepper, int ratio)
{
    settings_values s = *settings;
    s.whole[SETTING_NUM_SPACE] = settings->whole[SETTING_NUM_SPACE] / ratio;
    if (stepper == NULL || stepper == &engine_explicit) {
        const int square = ratio * ratio;
        s.real[SETTING_TIME_INTERV] = settings->real[SETTING_TIME_INTERV] * square;
        s.whole[SETTING_MAX_ITER] = (settings->whole[SETTING_MAX_ITER] + square - 1) / square;
    }
    return s;
}

int cannot(engine_estimate* estimate, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(estimate->why, sizeof estimate->why, format, args);
    va_end(args);
    estimate->made = 0;
    return 0;
}

const int smallest_grid = 4;      // intervals of the coarsest solution
const double lowest_order = 0.5;  // observed orders outside these say the grids are not yet
const double highest_order = 5.0; // in the range where the error falls as a power of dz

} // namespace

extern "C" int engine_estimate_error(const settings_values* settings, const engine_stepper* stepper,
                                     const void* options, double fineTime,
                                     engine_estimate* estimate)
{
    memset(estimate, 0, sizeof *estimate);
    estimate->order = estimate->converged = estimate->error = NAN;
    const long long N = settings->whole[SETTING_NUM_SPACE];
    if (N % 4 != 0 || N / 4 < smallest_grid)
        return cannot(estimate,
                      "a grid of %lld intervals does not halve twice into grids of at least %d "
                      "intervals; use a multiple of 4 of at least %d",
                      N, smallest_grid, 4 * smallest_grid);
    for (int k = 0; k < 3; k++) estimate->grids[k] = (int)(N >> k);
    engine_result result;
    estimate->times[0] =
        isfinite(fineTime) ? fineTime : engine_freezing_time(settings, stepper, options, &result);
    if (!isfinite(estimate->times[0]))
        return cannot(estimate, "the run on %d intervals did not freeze: %s", estimate->grids[0],
                      result.message);
    for (int k = 1; k < 3; k++) {
        const settings_values s = coarser(settings, stepper, 1 << k);
        estimate->times[k] = engine_freezing_time(&s, stepper, options, &result);
        if (!isfinite(estimate->times[k]))
            return cannot(estimate, "the coarse run on %d intervals failed: %s", estimate->grids[k],
                          result.message);
    }
    const double* t = estimate->times;
    const double fine = t[0] - t[1], coarse = t[1] - t[2];
    if (fine == 0 && coarse == 0) {
        estimate->converged = t[0];
        estimate->error = 0;
        estimate->made = 1;
        return 1;
    }
    if (!(fine != 0 && coarse / fine > 0))
        return cannot(estimate,
                      "the orders disagree: from %d to %d intervals the time moves by %+.4g s, "
                      "from %d to %d by %+.4g s",
                      estimate->grids[2], estimate->grids[1], -coarse, estimate->grids[1],
                      estimate->grids[0], -fine);
    estimate->order = log2(coarse / fine);
    if (!(estimate->order >= lowest_order && estimate->order <= highest_order))
        return cannot(estimate,
                      "the orders disagree: the grids %d/%d/%d give an observed order of %.2f, "
                      "outside %g to %g",
                      estimate->grids[2], estimate->grids[1], estimate->grids[0], estimate->order,
                      lowest_order, highest_order);
    const double correction = fine / (pow(2.0, estimate->order) - 1);
    estimate->converged = t[0] + correction;
    estimate->error = fabs(correction / estimate->converged);
    estimate->made = 1;
    return 1;
}
