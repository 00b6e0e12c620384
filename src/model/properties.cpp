// Viscosity and apparent heat capacity from the temperature of the previous step.
//
//   eta      = (etaMax/etaMin - 1) / (1 + exp((T - tFreeze)/etaWidth)) + 1
//   capacity = (latent/cp) exp(-x^2/2) / cW / sqrt(6.28318) + 1,  x = (T - tFreeze) tScale / cW
//
// Each kernel works through the column in blocks: the arithmetic before and after the library
// calls runs in loops the compiler vectorises, and the calls of exp and pow run in loops of their
// own. Every value is the same double as in the formula written out node by node.
#include "model.h"

#include <math.h>

namespace {

const int block = 256;

// exp(s) is +inf for every s above about 709.78 and exactly 0 for every s below about -745.13,
// so the call is skipped beyond these bounds; NaN fails both tests and still goes to exp.
const double exp_overflows = 710.0;
const double exp_underflows = -746.0;
// For |x| > 40, pow(x, 2.0) > 1600 and exp(-pow(x, 2.0) / 2) < exp(-800): exactly 0.
const double gauss_vanishes = 40.0;

void eta_block(const double* __restrict told, double* __restrict eta, int count, double tFreeze,
               double width, double rise)
{
    double e[block];
    for (int k = 0; k < count; k++) e[k] = (told[k] - tFreeze) / width;
    for (int k = 0; k < count; k++) {
        const double s = e[k];
        if (s > exp_overflows) e[k] = HUGE_VAL;
        else if (s < exp_underflows) e[k] = 0.0;
        else e[k] = exp(s);
    }
    for (int k = 0; k < count; k++) eta[k] = rise / (1 + e[k]) + 1;
}

void cp_block(const double* __restrict told, double* __restrict capacity, int count, double tFreeze,
              double tScale, double width, double root, double peak)
{
    double x[block];
    double e[block];
    for (int k = 0; k < count; k++) x[k] = (told[k] - tFreeze) * tScale / width;
    // pow and exp in separate loops, so that successive calls do not wait for each other.
    for (int k = 0; k < count; k++) e[k] = fabs(x[k]) > gauss_vanishes ? HUGE_VAL : pow(x[k], 2.0);
    for (int k = 0; k < count; k++) e[k] = e[k] == HUGE_VAL ? 0.0 : exp(-e[k] / 2);
    for (int k = 0; k < count; k++) {
        double g = e[k] / width;
        g = g / root;
        capacity[k] = peak * g + 1;
    }
}

} // namespace

extern "C" void calc_eta(parameter* record, int iter)
{
    const double* told = record->T[level_old(iter)];
    double* eta = record->eta;
    const int nodes = record->numSpace + 1;
    const double tFreeze = record->tFreeze;
    const double width = record->etaWidth;
    const double rise = record->etaMax / record->etaMin - 1;
    for (int start = 0; start < nodes; start += block) {
        const int count = nodes - start < block ? nodes - start : block;
        eta_block(told + start, eta + start, count, tFreeze, width, rise);
    }
}

extern "C" void calc_cp(parameter* record, int iter)
{
    const double* told = record->T[level_old(iter)];
    double* capacity = record->capacity;
    const int nodes = record->numSpace + 1;
    const double tFreeze = record->tFreeze;
    const double tScale = record->tScale;
    const double width = record->cW;
    const double root = sqrt(6.28318);
    const double peak = record->latent / record->cp;
    for (int start = 0; start < nodes; start += block) {
        const int count = nodes - start < block ? nodes - start : block;
        cp_block(told + start, capacity + start, count, tFreeze, tScale, width, root, peak);
    }
}
