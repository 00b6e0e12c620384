// The freezing time and fronts of a run without outputs, and their errors estimated from two
// coarser grids. A stepper wrapped around the job's own watches the warmest node and the fronts
// after every iteration.
#include "estimate.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "../model/model.h"

namespace {

// A point of a run's fronts, m below the top, at simulated time s.
struct fronts_at {
    double time, upper, lower;
};

struct timed {
    const engine_stepper* inner;
    const void* options;
    void* state;
    double frozenAt; // s; negative until the column froze
    // The fronts after the iterations, no closer than `spacing` s apart: enough to interpolate
    // them at any share of the freezing time, little memory for the explicit scheme's steps.
    std::vector<fronts_at> path;
    double spacing;
};

void note_fronts(timed* t, const parameter* record, int iter)
{
    const double time = iter * record->dt * record->timeScale;
    if (!t->path.empty() && time < t->path.back().time + t->spacing) return;
    engine_column c;
    engine_measure_column(record, record->alpha[level_new(iter)], record->T[level_new(iter)], &c);
    t->path.push_back({time, c.upper, c.lower});
}

int timed_start(void** state, parameter* record, const void* options, char* message, size_t size)
{
    timed* t = (timed*)options;
    *state = t;
    t->spacing = engine_default_save_every(record, record->dt * record->timeScale) / 8;
    note_fronts(t, record, 0);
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
    if (t->frozenAt < 0) note_fronts(t, record, iter);
    return 1;
}

void timed_finish(void* state)
{
    timed* t = (timed*)state;
    if (t->inner->finish) t->inner->finish(t->state);
}

const engine_stepper timed_stepper = {"timed", timed_start, timed_step, timed_finish, NULL,
                                      NULL,    NULL,        NULL,       NULL,         NULL};

// The fronts at time s, linearly between the two points of the path around it (the last one
// for a time past it).
void fronts_at_time(const std::vector<fronts_at>& path, double time, double* upper, double* lower)
{
    size_t k = 1;
    while (k < path.size() && path[k].time < time) k++;
    if (k >= path.size()) {
        *upper = path.back().upper;
        *lower = path.back().lower;
        return;
    }
    const fronts_at &a = path[k - 1], &b = path[k];
    const double w = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1;
    *upper = a.upper + w * (b.upper - a.upper);
    *lower = a.lower + w * (b.lower - a.lower);
}

} // namespace

extern "C" void engine_grid_run_none(engine_grid_run* run)
{
    run->time = NAN;
    for (int k = 0; k < ENGINE_FRONT_SHARES; k++) run->upper[k] = run->lower[k] = NAN;
}

extern "C" int engine_solve_grid(const settings_values* settings, const engine_stepper* stepper,
                                 const void* options, engine_grid_run* run, engine_result* result)
{
    engine_grid_run_none(run);
    timed t;
    t.inner = stepper ? stepper : &engine_explicit;
    t.options = options;
    t.state = NULL;
    t.frozenAt = -1;
    t.spacing = 0;
    engine_stepper named = timed_stepper;
    named.name = t.inner->name;
    const engine_job job = {settings, &named, &t, NULL, 0, 0};
    if (engine_run(&job, result) != ENGINE_DONE) return 0;
    if (t.frozenAt < 0 && result->iter == 0) t.frozenAt = 0; // frozen before it started
    if (t.frozenAt < 0) {
        snprintf(result->message, sizeof result->message,
                 "the column did not freeze within the run's limits");
        return 0;
    }
    run->time = t.frozenAt;
    for (int k = 0; k < ENGINE_FRONT_SHARES; k++)
        fronts_at_time(t.path, run->time * (k + 1) / (ENGINE_FRONT_SHARES + 1), &run->upper[k],
                       &run->lower[k]);
    return 1;
}

extern "C" double engine_freezing_time(const settings_values* settings,
                                       const engine_stepper* stepper, const void* options,
                                       engine_result* result)
{
    engine_grid_run run;
    engine_solve_grid(settings, stepper, options, &run, result);
    return run.time;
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
    estimate->order = estimate->converged = estimate->error = estimate->frontsError = NAN;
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
    engine_grid_run runs[3];
    engine_result result;
    engine_grid_run_none(&runs[0]);
    if (!isfinite(fineTime) && !engine_solve_grid(settings, stepper, options, &runs[0], &result))
        return cannot(estimate, "the run on %d intervals did not freeze: %s", estimate->grids[0],
                      result.message);
    for (int k = 1; k < 3; k++)
        if (!engine_solve_grid(&coarse[k - 1], stepper, options, &runs[k], &result))
            return cannot(estimate, "the coarse run on %d intervals failed: %s", estimate->grids[k],
                          result.message);
    return engine_estimate_runs(runs, fineTime, estimate);
}

namespace {

// The observed order of moves from grids n[2] to n[1] (coarseMove) and n[1] to n[0] (fine), in
// *order; 0 where it lies outside lowest_order to highest_order.
int observed_order(const int* n, double fine, double coarseMove, double* order)
{
    const double ratio = coarseMove / fine;
    if (!(fine != 0 && ratio >= moves(n, lowest_order) && ratio <= moves(n, highest_order)))
        return 0;
    // moves() grows with p: the order by bisection.
    double lo = lowest_order, hi = highest_order;
    for (int k = 0; k < 100; k++) {
        const double mid = 0.5 * (lo + hi);
        if (moves(n, mid) < ratio) lo = mid;
        else hi = mid;
    }
    *order = 0.5 * (lo + hi);
    return 1;
}

// The estimated error of a quantity of grid n[0] that is q[0..2] on the three grids (q[0] NAN
// where the run was not solved again), for an error falling as dz^p: the move from n[1] to n[0]
// extrapolated, and never less than the coarser grids' move scaled down to n[0], so that a
// quantity whose last move happens to vanish is not taken as exact.
double extrapolated_error(const int* n, const double* q, double p)
{
    const double r0 = pow((double)n[0] / n[1], p), r1 = pow((double)n[1] / n[2], p);
    const double fromCoarser = fabs(q[1] - q[2]) / (r1 - 1) / r0;
    return isfinite(q[0]) ? fmax(fabs(q[0] - q[1]) / (r0 - 1), fromCoarser) : fromCoarser;
}

} // namespace

extern "C" int engine_estimate_runs(const engine_grid_run* runs, double fineTime,
                                    engine_estimate* estimate)
{
    estimate->made = estimate->conservative = 0;
    estimate->order = estimate->converged = estimate->error = estimate->frontsError = NAN;
    estimate->frontsFromCoarser = !isfinite(runs[0].time);
    estimate->why[0] = '\0';
    const int* n = estimate->grids;
    // The moves are those of the estimate's own runs; the run's own time is what it corrects.
    const double t0 = isfinite(runs[0].time) ? runs[0].time : fineTime;
    for (int k = 0; k < 3; k++) estimate->times[k] = runs[k].time;
    estimate->times[0] = isfinite(fineTime) ? fineTime : t0;
    if (!isfinite(t0) || !isfinite(runs[1].time) || !isfinite(runs[2].time))
        return cannot(estimate, "the runs on %d/%d/%d intervals gave no times to full freezing",
                      n[2], n[1], n[0]);
    const double fine = t0 - runs[1].time, coarseMove = runs[1].time - runs[2].time;
    estimate->made = 1;
    if (fine == 0 && coarseMove == 0) {
        // Nothing moves: no order to observe, and no error.
    } else if (!observed_order(n, fine, coarseMove, &estimate->order)) {
        estimate->order = 1;
        estimate->conservative = 1;
        snprintf(estimate->why, sizeof estimate->why,
                 "the grids show no order from %g to %g (from %d to %d intervals the time moves "
                 "by %+.4g s, from %d to %d by %+.4g s): the estimate is the whole move from %d "
                 "intervals, on the safe side",
                 lowest_order, highest_order, n[2], n[1], -coarseMove, n[1], n[0], -fine, n[1]);
    }
    const double correction =
        fine == 0 ? 0 : fine / (pow((double)n[0] / n[1], estimate->order) - 1);
    const double p = isfinite(estimate->order) ? estimate->order : 1; // for the fronts
    estimate->converged = estimate->times[0] + correction;
    estimate->error = fabs(correction / estimate->converged);
    double worst = 0;
    for (int k = 0; k < ENGINE_FRONT_SHARES; k++) {
        const double upper[3] = {runs[0].upper[k], runs[1].upper[k], runs[2].upper[k]};
        const double lower[3] = {runs[0].lower[k], runs[1].lower[k], runs[2].lower[k]};
        worst = fmax(worst, extrapolated_error(n, upper, p));
        worst = fmax(worst, extrapolated_error(n, lower, p));
    }
    estimate->frontsError = worst;
    return 1;
}
