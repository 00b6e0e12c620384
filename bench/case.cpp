#include "case.h"

#include "fixtures.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Linear interpolation of a profile of from + 1 nodes onto to + 1 nodes.
void resample(double* out, int to, const double* in, int from)
{
    for (int j = 0; j <= to; j++) {
        const double x = (double)j * from / to;
        int i = (int)x;
        if (i >= from) i = from - 1;
        const double w = x - i;
        out[j] = in[i] * (1 - w) + in[i + 1] * w;
    }
}

// Keeps a copy of the record as the run leaves it.
struct last_state {
    parameter record;
    int iter;
};

void keep_end(void* context, const parameter* record, int iter)
{
    last_state* last = (last_state*)context;
    bench_clone(&last->record, record);
    last->iter = iter;
}

} // namespace

settings_values bench_settings(int numSpace, long maxIter)
{
    // The worked example of the tests, without refreshes or snapshots in the timed steps.
    settings_values v = worked_settings();
    set_setting(&v, "plotFreq", 1e9);
    set_setting(&v, "printFreq", 1e9);
    set_setting(&v, "numSpace", numSpace);
    set_setting(&v, "maxIter", (double)maxIter);
    return v;
}

settings_values bench_run_settings(int numSpace, long maxIter)
{
    settings_values s = bench_settings(numSpace, maxIter);
    const int k = settings_find("timeInterv");
    s.real[k] = s.real[k] * (100.0 / numSpace) * (100.0 / numSpace);
    return s;
}

int bench_iteration(parameter* p, int iter)
{
    char message[256];
    engine_explicit.step(NULL, p, iter, message, sizeof message);
    return step_is_sound(p, iter) && array_max(p->T[level_new(iter)], p->numSpace) >= p->tFreeze;
}

void bench_state(parameter* record, int numSpace, int* iterDone)
{
    // 40000 steps (400 s): both ends frozen a few nodes deep, a few nodes within a kelvin of
    // freezing, the middle still warm, and the drainage far enough on to be well inside
    // its stable range for the thousand steps a benchmark runs before it restores the state.
    // The loop runs maxIter + 1 iterations.
    const settings_values base_settings = bench_settings(100, bench_base_iterations - 1);
    last_state base = {};
    engine_observer keep = {};
    keep.context = &base;
    keep.end = keep_end;
    const engine_job job = {&base_settings, &engine_explicit, NULL, &keep, 1, 0};
    engine_result result;
    engine_run(&job, &result);
    const int iter = base.iter;

    const settings_values s = bench_run_settings(numSpace, bench_base_iterations - 1);
    intake_build(record, &s);
    const int level = level_new(iter);
    for (int l = 0; l < 2; l++) {
        resample(record->alpha[l], numSpace, base.record.alpha[level], base.record.numSpace);
        resample(record->T[l], numSpace, base.record.T[level], base.record.numSpace);
    }
    // Keep the order of levels: the next iteration (iter + 1) reads level_new(iter).
    record->frontTop = base.record.frontTop * numSpace / base.record.numSpace;
    record->frontBottom = base.record.frontBottom * numSpace / base.record.numSpace;
    calc_eta(record, iter + 1);
    calc_cp(record, iter + 1);
    free_profiles(&base.record);
    *iterDone = iter;
}

void bench_clone(parameter* to, const parameter* from)
{
    *to = *from;
    const size_t bytes = profile_bytes(from->numSpace);
    to->alpha = (double**)malloc(2 * sizeof(double*));
    to->T = (double**)malloc(2 * sizeof(double*));
    for (int l = 0; l < 2; l++) {
        to->alpha[l] = (double*)malloc(bytes);
        to->T[l] = (double*)malloc(bytes);
    }
    to->n = (double*)malloc(bytes);
    to->eta = (double*)malloc(bytes);
    to->capacity = (double*)malloc(bytes);
    to->Q = (double*)malloc(bytes);
    bench_copy_state(to, from);
}

void bench_copy_state(parameter* to, const parameter* from)
{
    const size_t bytes = profile_bytes(from->numSpace);
    for (int l = 0; l < 2; l++) {
        memcpy(to->alpha[l], from->alpha[l], bytes);
        memcpy(to->T[l], from->T[l], bytes);
    }
    memcpy(to->n, from->n, bytes);
    memcpy(to->eta, from->eta, bytes);
    memcpy(to->capacity, from->capacity, bytes);
    memcpy(to->Q, from->Q, bytes);
    to->frontTop = from->frontTop;
    to->frontBottom = from->frontBottom;
}
