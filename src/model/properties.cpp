// Viscosity and apparent heat capacity from the temperature of the previous step.
//
//   eta      = (etaMax/etaMin - 1) / (1 + exp((T - tFreeze)/etaWidth)) + 1
//   capacity = (latent/cp) exp(-x^2/2) / cW / sqrt(6.28318) + 1,  x = (T - tFreeze) tScale / cW
//
// Each kernel works through the column in blocks: the arithmetic before and after exp and pow
// runs in loops the compiler vectorises, exp and pow in the filtered vector routines (vmath),
// which return the C library's own doubles. Every value is the same double as in the formula
// written out node by node with the library's calls.
#include "model.h"

#include <math.h>

namespace {

const int block = 256;

// GCC 12 takes the first count elements of a block array, filled just before, for maybe unset
// in the clones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

MODEL_CLONES void eta_block(const double* __restrict told, double* __restrict eta, int count,
                            double tFreeze, double width, double rise, int path)
{
    double s[block];
    double e[block];
    for (int k = 0; k < count; k++) s[k] = (told[k] - tFreeze) / width;
    vmath_exp_on(path, s, e, count);
    for (int k = 0; k < count; k++) eta[k] = rise / (1 + e[k]) + 1;
}

MODEL_CLONES void cp_block(const double* __restrict told, double* __restrict capacity, int count,
                           double tFreeze, double tScale, double width, double root, double peak,
                           int path)
{
    double x[block];
    double e[block];
    for (int k = 0; k < count; k++) x[k] = (told[k] - tFreeze) * tScale / width;
    vmath_square_on(path, x, e, count);
    for (int k = 0; k < count; k++) x[k] = -e[k] / 2;
    vmath_exp_on(path, x, e, count);
    for (int k = 0; k < count; k++) {
        double g = e[k] / width;
        g = g / root;
        capacity[k] = peak * g + 1;
    }
}

#pragma GCC diagnostic pop

} // namespace

extern "C" void calc_eta_of(const foam_constants* c, const double* told, double* eta)
{
    const int nodes = c->numSpace + 1;
    const double tFreeze = c->tFreeze;
    const double width = c->etaWidth;
    const double rise = c->etaMax / c->etaMin - 1;
    const int path = vmath_path();
    for (int start = 0; start < nodes; start += block) {
        const int count = nodes - start < block ? nodes - start : block;
        eta_block(told + start, eta + start, count, tFreeze, width, rise, path);
    }
}

extern "C" void calc_cp_of(const foam_constants* c, const double* told, double* capacity)
{
    const int nodes = c->numSpace + 1;
    const double tFreeze = c->tFreeze;
    const double tScale = c->tScale;
    const double width = c->cW;
    const double root = sqrt(6.28318);
    const double peak = c->latent / c->cp;
    const int path = vmath_path();
    for (int start = 0; start < nodes; start += block) {
        const int count = nodes - start < block ? nodes - start : block;
        cp_block(told + start, capacity + start, count, tFreeze, tScale, width, root, peak, path);
    }
}

extern "C" void calc_eta(parameter* record, int iter)
{
    calc_eta_of(record, record->T[level_old(iter)], record->eta);
}

extern "C" void calc_cp(parameter* record, int iter)
{
    calc_cp_of(record, record->T[level_old(iter)], record->capacity);
}
