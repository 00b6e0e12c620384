#include "column.h"

#include <math.h>
#include <stdlib.h>

#include "model/model.h"

parameter make_column(const column_settings& s)
{
    parameter p = parameter{};
    p.tScale = maxOfT(s.tempInitial, s.tempTop, s.tempBottom, s.tempFreeze);
    p.tInitial = s.tempInitial / p.tScale;
    p.tTop = s.tempTop / p.tScale;
    p.tBottom = s.tempBottom / p.tScale;
    p.tFreeze = s.tempFreeze / p.tScale;
    p.etaMax = s.etaMax;
    p.etaMin = s.etaMin;
    p.etaWidth = s.etaC / p.tScale;
    p.latent = s.latent;
    p.cW = s.cW;
    p.cp = s.cp;
    p.gravity = s.gravity;
    p.density = s.density;
    p.thermCond = s.thermCond;
    p.surfTens = s.surfTens;
    const float plateau = (float)(sqrt(3.0) - 1.570795);
    const float factor = 50 * 3.0f;
    p.timeScale = (factor * p.etaMin) / sqrt(plateau * p.surfTens * p.density);
    p.lengthScale = sqrt(plateau * p.surfTens / p.density);
    p.heatNumber = p.lengthScale * p.lengthScale * p.density * p.cp / p.timeScale / p.thermCond;
    p.height = s.foamHeight / p.lengthScale;
    p.numSpace = s.numSpace;
    p.dz = p.height / (double)p.numSpace;
    p.maxIter = (int)s.maxIter;
    p.dt = s.timeInterv / p.timeScale;
    p.plotFreq = p.printFreq = 1;
    const double area = p.lengthScale * p.lengthScale;
    for (int k = 0; k < 4; k++) {
        p.bubble[k] = s.bubble[k] * area;
        p.phi[k] = s.phi[k] / area;
    }
    p.bubble[4] = s.bubble[4];
    p.phi[4] = s.phi[4];
    init_alpha(&p);
    init_T(&p);
    init_n(&p);
    const size_t bytes = profile_bytes(p.numSpace);
    p.eta = (double*)malloc(bytes);
    p.capacity = (double*)malloc(bytes);
    p.Q = (double*)calloc(1, bytes);
    p.frontTop = 0;
    p.frontBottom = p.numSpace;
    calc_eta(&p, 2);
    calc_cp(&p, 2);
    return p;
}

void explicit_iterations(parameter* record, int first, int last)
{
    for (int iter = first; iter <= last; iter++) {
        calc_eta(record, iter);
        calc_cp(record, iter);
        det_freezing_front(record, iter);
        calc_Q(record, iter);
        diff_temp(record, iter);
        diff_alpha(record, iter);
    }
}

double total_liquid(const parameter* record, int level)
{
    double sum = 0;
    for (int i = 0; i <= record->numSpace; i++) sum += record->alpha[level][i] * record->n[i];
    return sum * record->dz;
}
