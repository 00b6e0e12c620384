// Heat transport: conduction along the liquid network and advection with the drainage.
//
//   dT/dt = (1 / (heatNumber capacity n a)) d/dz (n a dT/dz) - (Q / a) dT/dz
//
// The conductive flux n a dT/dz is taken at the neighbours i-1 and i+1 (central there, one-sided
// at the end nodes) and differenced over 2 dz; the advection is a central difference times Q[i].
// Nodes 0 and N hold the cooling temperatures: iteration 1 copies them into level 1 and no step
// writes them again.
#include "model.h"

namespace {

inline double heat_update(double t, double a, double cap, double n, double q, double below,
                          double above, double fp, double fm, double c1, double c2)
{
    return t + (c1 / a) * ((c2 / cap / n) * (fp - fm) - q * (below - above));
}

// Nodes 2 .. last - 2, where both conductive fluxes are central differences.
MODEL_CLONES void heat_interior(const double* __restrict t, double* __restrict next,
                                const double* __restrict a, const double* __restrict n,
                                const double* __restrict cap, const double* __restrict q, int last,
                                double c1, double c2)
{
    for (int i = 2; i <= last - 2; i++) {
        const double fp = n[i + 1] * a[i + 1] * (t[i + 2] - t[i]) / 2;
        const double fm = n[i - 1] * a[i - 1] * (t[i] - t[i - 2]) / 2;
        next[i] = heat_update(t[i], a[i], cap[i], n[i], q[i], t[i + 1], t[i - 1], fp, fm, c1, c2);
    }
}

} // namespace

extern "C" void diff_temp_of(const foam_constants* c, const double* t, const double* a,
                             const double* n, const double* cap, const double* q, double* next)
{
    const int last = c->numSpace;
    const double c1 = (c->dt / c->dz) / 2;
    const double c2 = (1 / c->heatNumber) / c->dz;

    if (last >= 2) {
        // Node 1: one-sided flux at the top node, and at the bottom node too when N is 2.
        const double fm = n[0] * a[0] * (t[1] - t[0]);
        const double fp = last == 2 ? n[2] * a[2] * (t[2] - t[1]) : n[2] * a[2] * (t[3] - t[1]) / 2;
        next[1] = heat_update(t[1], a[1], cap[1], n[1], q[1], t[2], t[0], fp, fm, c1, c2);
    }
    heat_interior(t, next, a, n, cap, q, last, c1, c2);
    if (last >= 3) {
        const int i = last - 1;
        const double fp = n[last] * a[last] * (t[last] - t[i]);
        const double fm = n[i - 1] * a[i - 1] * (t[i] - t[i - 2]) / 2;
        next[i] = heat_update(t[i], a[i], cap[i], n[i], q[i], t[i + 1], t[i - 1], fp, fm, c1, c2);
    }
}

extern "C" void diff_temp(parameter* record, int iter)
{
    const double* t = record->T[level_old(iter)];
    double* next = record->T[level_new(iter)];
    const int last = record->numSpace;
    diff_temp_of(record, t, record->alpha[level_old(iter)], record->n, record->capacity, record->Q,
                 next);
    // The end nodes: level 0 holds the cooling temperatures from the start; level 1 gets them here.
    if (iter == 1) {
        next[0] = t[0];
        next[last] = t[last];
    }
}
