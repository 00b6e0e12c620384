// Drainage of the liquid through the Plateau borders, both ends of the column closed.
//
//   Q[i]   = (gravity a[i]^2 - sqrt(a[i]) (a[i] - a[i-1]) / (2 dz)) / ((eta[i] + eta[i-1]) / 2)
//   new[i] = a[i] - (dt/dz) (n[i+1] Q[i+1] - n[i] Q[i]) / n[i],  no flux above node 0 or below node N
#include "model.h"

#include <math.h>

extern "C" void calc_Q(parameter* record, int iter)
{
    const double* __restrict a = record->alpha[(iter + 1) % 2];
    const double* __restrict eta = record->eta;
    double* __restrict q = record->Q;
    const int last = record->numSpace;
    const double gravity = record->gravity;
    const double dz = record->dz;

    // Node 0 has no face above it; it borrows the face below.
    {
        const double delta = a[1] - a[0];
        const double mean = (eta[1] + eta[0]) * 0.5;
        q[0] = (gravity * a[0] * a[0] - sqrt(a[0]) * delta * 0.5 / dz) / mean;
    }
    for (int i = 1; i <= last; i++) {
        const double delta = a[i] - a[i - 1];
        const double mean = (eta[i] + eta[i - 1]) * 0.5;
        q[i] = (gravity * a[i] * a[i] - sqrt(a[i]) * delta * 0.5 / dz) / mean;
    }
}

extern "C" void diff_alpha(parameter* record, int iter)
{
    const double* __restrict a = record->alpha[(iter + 1) % 2];
    double* __restrict next = record->alpha[iter % 2];
    const double* __restrict n = record->n;
    const double* __restrict q = record->Q;
    const int last = record->numSpace;
    const double r = record->dt / record->dz;

    next[0] = a[0] - r * (n[1] * q[1]) / n[0];
    for (int i = 1; i < last; i++) {
        const double balance = n[i + 1] * q[i + 1] - n[i] * q[i];
        next[i] = a[i] - r * balance / n[i];
    }
    next[last] = a[last] - r * (-n[last] * q[last]) / n[last];
}
