#include "case.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

extern "C" int step_is_sound(const parameter* record, int iter);

void bench_record(parameter* r, const bench_settings& s)
{
    memset(r, 0, sizeof *r);
    r->tScale = maxOfT(s.tempInitial, s.tempTop, s.tempBottom, s.tempFreeze);
    r->tInitial = s.tempInitial / r->tScale;
    r->tTop = s.tempTop / r->tScale;
    r->tBottom = s.tempBottom / r->tScale;
    r->tFreeze = s.tempFreeze / r->tScale;
    r->etaMax = s.etaMax;
    r->etaMin = s.etaMin;
    r->etaWidth = s.etaC / r->tScale;
    r->latent = s.latent;
    r->cW = s.cW;
    r->cp = s.cp;
    r->gravity = s.gravity;
    r->density = s.density;
    r->thermCond = s.thermCond;
    r->surfTens = s.surfTens;

    const float plateau = (float)(sqrt(3.0) - 1.570795);
    const float factor = 50 * 3.0f;
    r->timeScale = (factor * r->etaMin) / sqrt(plateau * r->surfTens * r->density);
    r->lengthScale = sqrt(plateau * r->surfTens / r->density);
    r->heatNumber = r->lengthScale * r->lengthScale * r->density * r->cp / r->timeScale
                    / r->thermCond;

    r->height = s.foamHeight / r->lengthScale;
    r->numSpace = s.numSpace;
    r->dz = r->height / (double)r->numSpace;
    r->maxIter = (int)s.maxIter;
    r->dt = s.timeInterv / r->timeScale;
    r->plotFreq = s.plotFreq;
    r->printFreq = s.printFreq;

    const double area = r->lengthScale * r->lengthScale;
    for (int k = 0; k < 4; k++) r->bubble[k] = s.bubble[k] * area;
    r->bubble[4] = s.bubble[4];
    for (int k = 0; k < 4; k++) r->phi[k] = s.phi[k] / area;
    r->phi[4] = s.phi[4];

    init_alpha(r);
    init_T(r);
    init_n(r);
    const size_t bytes = profile_bytes(r->numSpace);
    r->eta = (double*)malloc(bytes);
    r->capacity = (double*)malloc(bytes);
    r->Q = (double*)malloc(bytes);
    r->frontTop = 0;
    r->frontBottom = r->numSpace;
    calc_eta(r, 0);
    calc_cp(r, 0);
}

int bench_iteration(parameter* p, int iter)
{
    calc_eta(p, iter);
    calc_cp(p, iter);
    det_freezing_front(p, iter);
    calc_Q(p, iter);
    diff_temp(p, iter);
    diff_alpha(p, iter);
    return step_is_sound(p, iter) && array_max(p->T[iter % 2], p->numSpace) >= p->tFreeze;
}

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

} // namespace

void bench_state(parameter* record, int numSpace, int* iterDone)
{
    bench_settings s;
    parameter base;
    bench_record(&base, s);
    int iter = 0;
    // 40000 steps (400 s): both ends frozen a few nodes deep, a few nodes within a kelvin of
    // freezing, the middle still warm, and the drainage far enough on to be well inside
    // its stable range for the thousand steps a benchmark runs before it restores the state.
    while (iter < bench_base_iterations) {
        iter++;
        if (!bench_iteration(&base, iter)) break;
    }

    s.numSpace = numSpace;
    s.timeInterv = s.timeInterv * (100.0 / numSpace) * (100.0 / numSpace);
    bench_record(record, s);
    const int level = iter % 2;
    for (int l = 0; l < 2; l++) {
        resample(record->alpha[l], numSpace, base.alpha[level], base.numSpace);
        resample(record->T[l], numSpace, base.T[level], base.numSpace);
    }
    // Keep the order of levels: the next iteration (iter + 1) reads level iter % 2.
    record->frontTop = base.frontTop * numSpace / base.numSpace;
    record->frontBottom = base.frontBottom * numSpace / base.numSpace;
    calc_eta(record, iter + 1);
    calc_cp(record, iter + 1);
    free_profiles(&base);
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
