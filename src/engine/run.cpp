// One run: build and check the record, start the stepper and the observers, then the loop.
//
// Each pass tests (column not frozen, observers keep going, iteration limit not passed, time
// limit not reached), then runs one iteration, refreshes every plotFreq and snapshots every
// printFreq iterations, and holds while an observer asks it to. A period counts from the first
// iteration: (iter - 1) % period == 0, which for periods of 2 and more is iter % period == 1,
// and makes a period of 1 mean every iteration. After every sound step the observers see the new
// level, and the saved instants that fell within the step are given. End: fronts, the located
// freezing, the last instant, refresh and snapshot once more. Everything the run made is
// released on one path however it ends.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../model/model.h"
#include "engine.h"

namespace {

struct observers {
    const engine_observer* list;
    int count;
};

int keep_going(const observers& o)
{
    for (int k = 0; k < o.count; k++)
        if (o.list[k].keep_going && !o.list[k].keep_going(o.list[k].context)) return 0;
    return 1;
}

int any_keep_going(const void* o)
{
    return keep_going(*(const observers*)o);
}

void hold(const observers& o)
{
    for (int k = 0; k < o.count; k++)
        if (o.list[k].hold) o.list[k].hold(o.list[k].context);
}

int refresh(const observers& o, const engine_stepper* stepper, const void* state,
            const parameter* record, int iter)
{
    if (stepper->figures) {
        engine_figures figures = {};
        stepper->figures(state, record, &figures);
        for (int k = 0; k < o.count; k++)
            if (o.list[k].figures) o.list[k].figures(o.list[k].context, &figures);
    }
    for (int k = 0; k < o.count; k++)
        if (o.list[k].refresh && !o.list[k].refresh(o.list[k].context, record, iter)) return 0;
    return 1;
}

void step(const observers& o, const engine_stepper* stepper, const void* state,
          const parameter* record, int iter)
{
    engine_wet wet;
    if (stepper->wet && stepper->wet(state, &wet))
        for (int k = 0; k < o.count; k++)
            if (o.list[k].wet) o.list[k].wet(o.list[k].context, &wet, iter);
    for (int k = 0; k < o.count; k++)
        if (o.list[k].step) o.list[k].step(o.list[k].context, record, iter);
}

// The saved instants: time 0, every `every` seconds, the end. A scheme with dense output gives
// the state at the instant itself; otherwise the nearer of the two latest iterations is taken,
// once however many instants fall nearest to it.
struct instants {
    double step;  // timeInterv as entered, s
    double every; // s
    double next;  // number of the next instant, at next * every (a double: no overflow)
    int lastIter; // iteration of the latest instant given; -1 before the first
    double lastTime;
    double* alpha; // room for a sampled state, when the scheme has dense output
    double* T;
    const engine_stepper* stepper; // for its figures at each instant
    const void* state;
};

void give(const observers& o, const parameter* p, int iter, double time, const double* alpha,
          const double* T, instants* s)
{
    if (s->stepper->figures) {
        engine_figures figures = {};
        s->stepper->figures(s->state, p, &figures);
        for (int k = 0; k < o.count; k++)
            if (o.list[k].figures) o.list[k].figures(o.list[k].context, &figures);
    }
    for (int k = 0; k < o.count; k++)
        if (o.list[k].instant) o.list[k].instant(o.list[k].context, p, iter, time, alpha, T);
    s->lastIter = iter;
    s->lastTime = time;
}

void give_iteration(const observers& o, const parameter* p, int iter, instants* s)
{
    if (iter == s->lastIter) return;
    const int L = level_new(iter);
    give(o, p, iter, (double)iter * s->step, p->alpha[L], p->T[L], s);
}

// The instants that fall within the step that ended at iteration iter. Without dense output
// they all fall to iteration iter - 1 or iter, so only the first and the last of them are looked
// at, however many there are.
void give_due(const observers& o, const engine_stepper* stepper, void* state, const parameter* p,
              int iter, instants* s)
{
    const double now = (double)iter * s->step;
    double last = floor(now / s->every); // the number of the last instant due
    if (last < 4e15) {                   // counted exactly: settle the rounding of the division
        while (last > 0 && last * s->every > now) last--;
        while ((last + 1) * s->every <= now) last++;
    }
    // At most a thousand sampled instants a step, and the last: any more are passed over.
    const double sampled = s->next + 1000;
    for (double k = s->next; k <= last;) {
        const double at = k * s->every;
        if (s->alpha != NULL && stepper->sample(state, p, at, s->alpha, s->T))
            give(o, p, iter, at, s->alpha, s->T, s);
        else
            give_iteration(o, p, at - (double)(iter - 1) * s->step < now - at ? iter - 1 : iter, s);
        if (k == last) break;
        k = s->alpha == NULL || k + 1 >= sampled ? last : k + 1;
    }
    s->next = last + 1;
}

// Once the loop ended frozen: the time the warmest node reached tFreeze, located by the scheme
// or between the last two iterations, and the node that froze last.
void tell_frozen(const observers& o, const engine_stepper* stepper, const void* state,
                 const parameter* p, int iter, double stepSeconds)
{
    if (iter == 0 || !(array_max(p->T[level_new(iter)], p->numSpace) < p->tFreeze)) return;
    const double before = array_max(p->T[level_old(iter)], p->numSpace);
    const double after = array_max(p->T[level_new(iter)], p->numSpace);
    double time = ((double)(iter - 1) + (before - p->tFreeze) / (before - after)) * stepSeconds;
    const double* warm = p->T[level_old(iter)];
    double* seen = NULL; // the column at the located instant, where the scheme can show it
    if (stepper->freeze_time) {
        const double located = stepper->freeze_time(state);
        if (located >= 0) time = located;
        const size_t nodes = (size_t)p->numSpace + 1;
        if (located >= 0 && stepper->sample
            && (seen = (double*)malloc(2 * nodes * sizeof(double))) != NULL
            && stepper->sample((void*)state, p, located, seen, seen + nodes))
            warm = seen + nodes;
    }
    // Where the fronts met: the node that was warmest as the column froze through.
    const double depth =
        scan_pos_largest(warm, p->numSpace) * p->height * p->lengthScale / (double)p->numSpace;
    free(seen);
    for (int k = 0; k < o.count; k++)
        if (o.list[k].froze) o.list[k].froze(o.list[k].context, time, depth);
}

void snapshot(const observers& o, const parameter* record, int iter)
{
    for (int k = 0; k < o.count; k++)
        if (o.list[k].snapshot) o.list[k].snapshot(o.list[k].context, record, iter);
}

engine_status start(const observers& o, const parameter* record, engine_result* result)
{
    for (int k = 0; k < o.count; k++) {
        if (!o.list[k].start) continue;
        const engine_status status =
            o.list[k].start(o.list[k].context, record, result->message, sizeof result->message);
        if (status != ENGINE_DONE) return status;
    }
    for (int k = 0; k < o.count; k++)
        if (o.list[k].begin) o.list[k].begin(o.list[k].context, record);
    return ENGINE_DONE;
}

void end(const observers& o, const parameter* record, int iter, const engine_result* result)
{
    for (int k = 0; k < o.count; k++)
        if (o.list[k].end) o.list[k].end(o.list[k].context, record, iter);
    if (result->status != ENGINE_FAILED) return;
    for (int k = 0; k < o.count; k++)
        if (o.list[k].failure) o.list[k].failure(o.list[k].context, record, iter, result->message);
}

engine_status check(const parameter* record, engine_result* result)
{
    switch (intake_check_record(record, result->message, sizeof result->message)) {
    case INTAKE_SOUND: return ENGINE_DONE;
    case INTAKE_NO_MEMORY: return ENGINE_NO_MEMORY;
    default: return ENGINE_BAD_SETTINGS;
    }
}

// The loop and the end sequence over a started run; returns the status it ended with.
engine_status loop(const engine_stepper* stepper, void* state, parameter* p, const observers& o,
                   instants* saved, engine_result* result)
{
    int iter = 0;
    give_iteration(o, p, 0, saved);
    saved->next = 1;
    engine_status status = ENGINE_DONE;
    // The tests in their order, each named by the end it makes.
    for (;;) {
        if (!(array_max(p->T[level_new(iter)], p->numSpace) >= p->tFreeze)) {
            result->end = ENGINE_END_FROZEN;
            break;
        }
        if (!keep_going(o)) {
            result->end = ENGINE_END_STOPPED;
            break;
        }
        if (p->maxIter != 0 && iter > p->maxIter) {
            result->end = ENGINE_END_ITERATION_LIMIT;
            break;
        }
        if (p->timeLimit > 0 && iter >= p->timeLimit) {
            result->end = ENGINE_END_TIME_LIMIT;
            break;
        }
        if (iter >= INT32_MAX) { // the counter has 32 bits: a run without limit ends there
            result->end = ENGINE_END_COUNTER;
            break;
        }
        iter++;
        if (!stepper->step(state, p, iter, result->message, sizeof result->message)) {
            status = ENGINE_FAILED;
            result->end = ENGINE_END_FAILED;
            break;
        }
        if (!step_is_sound(p, iter)) {
            describe_unsound_step(p, iter, stepper->name, result->message, sizeof result->message);
            status = ENGINE_FAILED;
            result->end = ENGINE_END_FAILED;
            break;
        }
        step(o, stepper, state, p, iter);
        if ((double)saved->next * saved->every <= (double)iter * saved->step)
            give_due(o, stepper, state, p, iter, saved);
        if ((iter - 1) % p->plotFreq == 0 && iter != 1 && !refresh(o, stepper, state, p, iter)) {
            result->iter = iter;
            result->end = ENGINE_END_ABORTED;
            return ENGINE_ABORTED;
        }
        if ((iter - 1) % p->printFreq == 0) snapshot(o, p, iter);
        hold(o);
    }
    result->iter = iter;

    det_freezing_front(p, iter);
    if (status == ENGINE_DONE) tell_frozen(o, stepper, state, p, iter, saved->step);
    if (!(saved->lastIter == iter && saved->lastTime == (double)iter * saved->step))
        give(o, p, iter, (double)iter * saved->step, p->alpha[level_new(iter)],
             p->T[level_new(iter)], saved);
    if (!refresh(o, stepper, state, p, iter)) {
        result->end = ENGINE_END_ABORTED;
        return ENGINE_ABORTED;
    }
    snapshot(o, p, iter);
    result->status = status;
    end(o, p, iter, result);
    return status;
}

} // namespace

extern "C" engine_status engine_run(const engine_job* job, engine_result* result)
{
    result->iter = 0;
    result->end = ENGINE_END_NONE;
    result->message[0] = '\0';
    const engine_stepper* stepper = job->stepper ? job->stepper : &engine_explicit;
    const observers o = {job->observers, job->observerCount};

    // A grid too large for the machine is refused before any of it is allocated.
    parameter record = parameter{};
    engine_status status = ENGINE_DONE;
    if (!settings_check_memory(job->settings->whole[SETTING_NUM_SPACE], result->message,
                               sizeof result->message))
        status = ENGINE_BAD_SETTINGS;
    else {
        intake_build(&record, job->settings);
        status = check(&record, result);
    }
    void* state = NULL;
    int started = 0;
    if (status == ENGINE_DONE) {
        started = !stepper->start
                  || stepper->start(&state, &record, job->options, result->message,
                                    sizeof result->message);
        if (!started) status = ENGINE_BAD_SETTINGS;
        else if (stepper->watch) stepper->watch(state, any_keep_going, &o);
    }
    instants saved = {};
    if (status == ENGINE_DONE) {
        saved.step = job->settings->real[SETTING_TIME_INTERV];
        saved.every =
            job->saveEvery > 0 ? job->saveEvery : engine_default_save_every(&record, saved.step);
        saved.lastIter = -1;
        saved.stepper = stepper;
        saved.state = state;
        if (stepper->schedule) stepper->schedule(state, saved.every);
        if (stepper->sample) {
            const size_t bytes = profile_bytes(record.numSpace);
            saved.alpha = (double*)malloc(bytes);
            saved.T = (double*)malloc(bytes);
            if (saved.alpha == NULL || saved.T == NULL) {
                snprintf(result->message, sizeof result->message,
                         "no memory for the saved instants of %d intervals", record.numSpace);
                status = ENGINE_NO_MEMORY;
            }
        }
    }
    if (status == ENGINE_DONE) {
        // The properties of the initial state, so that a run ending before its first
        // iteration reports only computed values.
        calc_eta_of(&record, record.T[0], record.eta);
        calc_cp_of(&record, record.T[0], record.capacity);
        status = start(o, &record, result);
    }
    if (status == ENGINE_DONE) status = loop(stepper, state, &record, o, &saved, result);
    free(saved.alpha);
    free(saved.T);

    if (started && stepper->finish) stepper->finish(state);
    free_profiles(&record);
    result->status = status;
    return status;
}
