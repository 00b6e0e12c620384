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

const engine_stepper timed_stepper = {"timed", timed_start, timed_step, timed_finish, NULL,
                                      NULL,    NULL,        NULL,       NULL,         NULL};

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

namespace {

// The settings of the same column on `intervals` intervals instead. The explicit scheme keeps
// dt / dz^2, so that the coarse run is as stable as the fine one and its error falls as dz^2.
settings_values coarser(const settings_values* settings, const engine_stepper* stepper,
                        int intervals)
{
    settings_values s = *settings;
    const double ratio = (double)settings->whole[SETTING_NUM_SPACE] / intervals;
    s.whole[SETTING_NUM_SPACE] = intervals;
    if (stepper == NULL || stepper == &engine_explicit) {
        const double square = ratio * ratio;
        s.real[SETTING_TIME_INTERV] = settings->real[SETTING_TIME_INTERV] * square;
        s.whole[SETTING_MAX_ITER] =
            (long long)ceil((double)settings->whole[SETTING_MAX_ITER] / square);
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

const int smallest_grid = 4; // intervals of the coarsest solution
// Observed orders outside these say the grids are not yet where the error falls as one power of
// dz (the implicit scheme shows 1 to 3.5 on wet columns, the explicit 2): the estimate then takes
// the whole move from the coarser grid as the error, which first order would give.
const double lowest_order = 0.8;
const double highest_order = 4.0;

// How much more the time moves from the coarsest to the middle grid than from the middle to the
// finest one, for an error that falls as dz^p: grids of n[0] > n[1] > n[2] intervals.
double moves(const int* n, double p)
{
    const double h0 = pow(1.0 / n[0], p), h1 = pow(1.0 / n[1], p), h2 = pow(1.0 / n[2], p);
    return (h2 - h1) / (h1 - h0);
}

// The coarser grid N / by, where both coarser grids divide N exactly (a clean refinement series:
// the 5 % pool column on 100 intervals is estimated 0.27 % against a true 0.35 % from 25/50/100,
// 0.12 % from 26/50/100); else the nearest as even or odd as N, since whether a node sits in the
// middle of the column decides where the last warm node is (an odd grid under an even one moves
// a smooth column's estimate thirty times off).
int coarse_grid(long long N, int by, int power)
{
    int divisor = 1;
    for (int k = 0; k < power; k++) divisor *= by;
    if (N % (by * by) == 0) return (int)(N / divisor);
    const int parity = (int)(N % 2);
    return 2 * (int)floor((N / (double)divisor - parity) / 2 + 0.5) + parity;
}

// The implicit scheme's coarser runs halve the grid; the explicit scheme's third it, keeping
// dt / dz^2, so that both coarser runs together cost 1/27 + 1/729 of the run (under an eighth).
int refinement(const engine_stepper* stepper)
{
    return stepper == NULL || stepper == &engine_explicit ? 3 : 2;
}

} // namespace

extern "C" int engine_estimate_coarser(const settings_values* settings,
                                       const engine_stepper* stepper, settings_values* coarse,
                                       engine_estimate* estimate)
{
    memset(estimate, 0, sizeof *estimate);
    estimate->order = estimate->converged = estimate->error = NAN;
    const long long N = settings->whole[SETTING_NUM_SPACE];
    const int by = refinement(stepper);
    estimate->grids[0] = (int)N;
    estimate->grids[1] = coarse_grid(N, by, 1);
    estimate->grids[2] = coarse_grid(N, by, 2);
    if (estimate->grids[2] < smallest_grid || estimate->grids[2] >= estimate->grids[1])
        return cannot(estimate,
                      "a grid of %lld intervals is too coarse to divide by %d twice: the estimate "
                      "needs at least %d",
                      N, by, by * by * smallest_grid);
    for (int k = 1; k < 3; k++) coarse[k - 1] = coarser(settings, stepper, estimate->grids[k]);
    return 1;
}

extern "C" int engine_estimate_error(const settings_values* settings, const engine_stepper* stepper,
                                     const void* options, double fineTime,
                                     engine_estimate* estimate)
{
    settings_values coarse[2];
    if (!engine_estimate_coarser(settings, stepper, coarse, estimate)) return 0;
    return engine_estimate_on(settings, coarse, stepper, options, fineTime, estimate);
}

extern "C" int engine_estimate_on(const settings_values* settings, const settings_values* coarse,
                                  const engine_stepper* stepper, const void* options,
                                  double fineTime, engine_estimate* estimate)
{
    memset(estimate, 0, sizeof *estimate);
    estimate->order = estimate->converged = estimate->error = NAN;
    estimate->grids[0] = (int)settings->whole[SETTING_NUM_SPACE];
    for (int k = 1; k < 3; k++) estimate->grids[k] = (int)coarse[k - 1].whole[SETTING_NUM_SPACE];
    engine_result result;
    estimate->times[0] =
        isfinite(fineTime) ? fineTime : engine_freezing_time(settings, stepper, options, &result);
    if (!isfinite(estimate->times[0]))
        return cannot(estimate, "the run on %d intervals did not freeze: %s", estimate->grids[0],
                      result.message);
    for (int k = 1; k < 3; k++) {
        estimate->times[k] = engine_freezing_time(&coarse[k - 1], stepper, options, &result);
        if (!isfinite(estimate->times[k]))
            return cannot(estimate, "the coarse run on %d intervals failed: %s", estimate->grids[k],
                          result.message);
    }
    const double* t = estimate->times;
    const int* n = estimate->grids;
    const double fine = t[0] - t[1], coarseMove = t[1] - t[2];
    estimate->made = 1;
    if (fine == 0 && coarseMove == 0) {
        estimate->converged = t[0];
        estimate->error = 0;
        return 1;
    }
    const double ratio = coarseMove / fine;
    if (fine != 0 && ratio >= moves(n, lowest_order) && ratio <= moves(n, highest_order)) {
        // moves() grows with p: the observed order by bisection.
        double lo = lowest_order, hi = highest_order;
        for (int k = 0; k < 100; k++) {
            const double mid = 0.5 * (lo + hi);
            if (moves(n, mid) < ratio) lo = mid;
            else hi = mid;
        }
        estimate->order = 0.5 * (lo + hi);
    } else {
        estimate->order = 1;
        estimate->conservative = 1;
        snprintf(estimate->why, sizeof estimate->why,
                 "the grids show no order from %g to %g (from %d to %d intervals the time moves "
                 "by %+.4g s, from %d to %d by %+.4g s): the estimate is the whole move from %d "
                 "intervals, on the safe side",
                 lowest_order, highest_order, n[2], n[1], -coarseMove, n[1], n[0], -fine, n[1]);
    }
    const double correction = fine / (pow((double)n[0] / n[1], estimate->order) - 1);
    estimate->converged = t[0] + correction;
    estimate->error = fabs(correction / estimate->converged);
    return 1;
}
