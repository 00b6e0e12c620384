// Drainage of the liquid through the Plateau borders, both ends of the column closed.
//
//   Q[i]   = (gravity a[i]^2 - sqrt(a[i]) (a[i] - a[i-1]) / (2 dz)) / ((eta[i] + eta[i-1]) / 2)
//   new[i] = a[i] - (dt/dz) (n[i+1] Q[i+1] - n[i] Q[i]) / n[i],  no flux above node 0 or below node N
#include "model.h"

#include <math.h>

namespace {

// Faces of nodes first .. last (first >= 1). This file is built without errno for sqrt, so the
// square root is the vector instruction, which rounds exactly as the library's sqrt.
MODEL_CLONES void flux_faces(const double* __restrict a, const double* __restrict eta,
                             double* __restrict q, int first, int last, double gravity, double dz)
{
    for (int i = first; i <= last; i++) {
        const double delta = a[i] - a[i - 1];
        const double mean = (eta[i] + eta[i - 1]) * 0.5;
        q[i] = (gravity * a[i] * a[i] - sqrt(a[i]) * delta * 0.5 / dz) / mean;
    }
}

MODEL_CLONES void drain_interior(const double* __restrict a, double* __restrict next,
                                 const double* __restrict n, const double* __restrict q, int last,
                                 double r)
{
    for (int i = 1; i < last; i++) {
        const double balance = n[i + 1] * q[i + 1] - n[i] * q[i];
        next[i] = a[i] - r * balance / n[i];
    }
}

} // namespace

extern "C" void calc_Q_of(const foam_constants* c, const double* a, const double* eta, double* q)
{
    const int last = c->numSpace;
    const double gravity = c->gravity;
    const double dz = c->dz;

    // Node 0 has no face above it; it borrows the face below.
    {
        const double delta = a[1] - a[0];
        const double mean = (eta[1] + eta[0]) * 0.5;
        q[0] = (gravity * a[0] * a[0] - sqrt(a[0]) * delta * 0.5 / dz) / mean;
    }
    flux_faces(a, eta, q, 1, last, gravity, dz);
}

extern "C" void diff_alpha_of(const foam_constants* c, const double* a, const double* n,
                              const double* q, double* next)
{
    const int last = c->numSpace;
    const double r = c->dt / c->dz;

    next[0] = a[0] - r * (n[1] * q[1]) / n[0];
    drain_interior(a, next, n, q, last, r);
    next[last] = a[last] - r * (-n[last] * q[last]) / n[last];
}

extern "C" void calc_Q(parameter* record, int iter)
{
    calc_Q_of(record, record->alpha[level_old(iter)], record->eta, record->Q);
}

extern "C" void diff_alpha(parameter* record, int iter)
{
    diff_alpha_of(record, record->alpha[level_old(iter)], record->n, record->Q,
                  record->alpha[level_new(iter)]);
}
