// Initial profiles of the column.
//
// alpha and n follow the cubic k0 x^3 + k1 x^2 + k2 x + k3 with x = i dz - k4, from phi and bubble;
// T is tInitial inside and tTop, tBottom at the two ends. Level 1 starts as a copy of level 0,
// so nothing ever reads a value that no step has written.
#include "parameters.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

double** alloc_levels(size_t bytes)
{
    double** pair = (double**)malloc(2 * sizeof(double*));
    if (pair == NULL) return NULL;
    pair[0] = bytes ? (double*)malloc(bytes) : NULL;
    pair[1] = bytes ? (double*)malloc(bytes) : NULL;
    return pair;
}

int levels_complete(double* const* pair)
{
    return pair != NULL && pair[0] != NULL && pair[1] != NULL;
}

void free_levels(double** pair)
{
    if (pair == NULL) return;
    free(pair[0]);
    free(pair[1]);
    free(pair);
}

void fill_cubic(double* out, const double* k, int numSpace, double dz)
{
    for (int i = 0; i <= numSpace; i++) out[i] = profile_cubic(k, i, dz);
}

} // namespace

extern "C" double profile_cubic(const double* k, int i, double dz)
{
    const double z = i * dz;
    const double x = z - k[4];
    return k[0] * pow(x, 3.0) + k[1] * pow(x, 2.0) + k[2] * x + k[3];
}

extern "C" size_t profile_bytes(int numSpace)
{
    return numSpace < 0 ? 0 : ((size_t)numSpace + 1) * sizeof(double);
}

extern "C" void init_alpha(parameter* record)
{
    const size_t bytes = profile_bytes(record->numSpace);
    record->alpha = alloc_levels(bytes);
    if (!levels_complete(record->alpha)) return;
    fill_cubic(record->alpha[0], record->phi, record->numSpace, record->dz);
    memcpy(record->alpha[1], record->alpha[0], bytes);
}

extern "C" void init_T(parameter* record)
{
    const size_t bytes = profile_bytes(record->numSpace);
    record->T = alloc_levels(bytes);
    if (!levels_complete(record->T)) return;
    double* t = record->T[0];
    for (int i = 0; i <= record->numSpace; i++) t[i] = record->tInitial;
    t[0] = record->tTop;
    t[record->numSpace] = record->tBottom;
    memcpy(record->T[1], t, bytes);
}

extern "C" void init_n(parameter* record)
{
    const size_t bytes = profile_bytes(record->numSpace);
    record->n = bytes ? (double*)malloc(bytes) : NULL;
    if (record->n == NULL) return;
    fill_cubic(record->n, record->bubble, record->numSpace, record->dz);
}

extern "C" int profiles_complete(const parameter* record)
{
    return levels_complete(record->alpha) && levels_complete(record->T) && record->n != NULL
           && record->eta != NULL && record->capacity != NULL && record->Q != NULL;
}

extern "C" void free_profiles(parameter* record)
{
    free_levels(record->alpha);
    free_levels(record->T);
    free(record->n);
    free(record->eta);
    free(record->capacity);
    free(record->Q);
    record->alpha = NULL;
    record->T = NULL;
    record->n = NULL;
    record->eta = NULL;
    record->capacity = NULL;
    record->Q = NULL;
}
