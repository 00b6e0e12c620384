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

const int smallest_grid = 4;      // intervals of the coarsest solution
const double lowest_order = 0.5;  // observed orders outside these say the grids are not yet
const double highest_order = 5.0; // in the range where the error falls as a power of dz

// How much more the time moves from the coarsest to the middle grid than from the middle to the
// finest one, for an error that falls as dz^p: grids of n[0] > n[1] > n[2] intervals.
double moves(const int* n, double p)
{
    const double h0 = pow(1.0 / n[0], p), h1 = pow(1.0 / n[1], p), h2 = pow(1.0 / n[2], p);
    return (h2 - h1) / (h1 - h0);
}

// The whole number nearest to x that is even when N is, odd when N is.
int alike(long long N, double x)
{
    const int parity = (int)(N % 2);
    return 2 * (int)floor((x - parity) / 2 + 0.5) + parity;
}

} // namespace

extern "C" int engine_estimate_error(const settings_values* settings, const engine_stepper* stepper,
                                     const void* options, double fineTime,
                                     engine_estimate* estimate)
{
    memset(estimate, 0, sizeof *estimate);
    estimate->order = estimate->converged = estimate->error = NAN;
    const long long N = settings->whole[SETTING_NUM_SPACE];
    // Half and a quarter as many intervals, to the nearest number as even or odd as N: whether a
    // node sits in the middle of the column decides where the last warm node is.
    estimate->grids[0] = (int)N;
    estimate->grids[1] = alike(N, N / 2.0);
    estimate->grids[2] = alike(N, N / 4.0);
    if (estimate->grids[2] < smallest_grid || estimate->grids[2] >= estimate->grids[1])
        return cannot(estimate,
                      "a grid of %lld intervals is too coarse to halve twice: the estimate needs "
                      "at least %d",
                      N, 4 * smallest_grid);
    engine_result result;
    estimate->times[0] =
        isfinite(fineTime) ? fineTime : engine_freezing_time(settings, stepper, options, &result);
    if (!isfinite(estimate->times[0]))
        return cannot(estimate, "the run on %d intervals did not freeze: %s", estimate->grids[0],
                      result.message);
    for (int k = 1; k < 3; k++) {
        const settings_values s = coarser(settings, stepper, estimate->grids[k]);
        estimate->times[k] = engine_freezing_time(&s, stepper, options, &result);
        if (!isfinite(estimate->times[k]))
            return cannot(estimate, "the coarse run on %d intervals failed: %s", estimate->grids[k],
                          result.message);
    }
    const double* t = estimate->times;
    const int* n = estimate->grids;
    const double fine = t[0] - t[1], coarse = t[1] - t[2];
    if (fine == 0 && coarse == 0) {
        estimate->converged = t[0];
        estimate->error = 0;
        estimate->made = 1;
        return 1;
    }
    const double ratio = coarse / fine;
    if (!(fine != 0 && ratio >= moves(n, lowest_order) && ratio <= moves(n, highest_order)))
        return cannot(estimate,
                      "the orders disagree: from %d to %d intervals the time moves by %+.4g s, "
                      "from %d to %d by %+.4g s, which no order from %g to %g gives",
                      n[2], n[1], -coarse, n[1], n[0], -fine, lowest_order, highest_order);
    // moves() grows with p: the observed order by bisection.
    double lo = lowest_order, hi = highest_order;
    for (int k = 0; k < 100; k++) {
        const double mid = 0.5 * (lo + hi);
        if (moves(n, mid) < ratio) lo = mid;
        else hi = mid;
    }
    estimate->order = 0.5 * (lo + hi);
    const double correction = fine / (pow((double)n[0] / n[1], estimate->order) - 1);
    estimate->converged = t[0] + correction;
    estimate->error = fabs(correction / estimate->converged);
    estimate->made = 1;
    return 1;
}
