// Viscosity and apparent heat capacity from the temperature of the previous step.
//
//   eta      = (etaMax/etaMin - 1) / (1 + exp((T - tFreeze)/etaWidth)) + 1
//   capacity = (latent/cp) exp(-x^2/2) / cW / sqrt(6.28318) + 1,  x = (T - tFreeze) tScale / cW
#include "model.h"

#include <math.h>

extern "C" void calc_eta(parameter* record, int iter)
{
    const double* __restrict told = record->T[(iter + 1) % 2];
    double* __restrict eta = record->eta;
    const int last = record->numSpace;
    const double tFreeze = record->tFreeze;
    const double width = record->etaWidth;
    const double rise = record->etaMax / record->etaMin - 1;
    for (int i = 0; i <= last; i++) {
        const double s = (told[i] - tFreeze) / width;
        eta[i] = rise / (1 + exp(s)) + 1;
    }
}

extern "C" void calc_cp(parameter* record, int iter)
{
    const double* __restrict told = record->T[(iter + 1) % 2];
    double* __restrict capacity = record->capacity;
    const int last = record->numSpace;
    const double tFreeze = record->tFreeze;
    const double tScale = record->tScale;
    const double width = record->cW;
    const double root = sqrt(6.28318);
    const double peak = record->latent / record->cp;
    for (int i = 0; i <= last; i++) {
        const double x = (told[i] - tFreeze) * tScale / width;
        double g = exp(-pow(x, 2.0) / 2) / width;
        g = g / root;
        capacity[i] = peak * g + 1;
    }
}
