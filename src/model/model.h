// The freezing-drainage model: one explicit time step of the column, the freezing
// fronts, and the array scans they use. Iteration iter reads level (iter + 1) % 2
// of alpha and T and writes level iter % 2.
#ifndef FOAMFREEZE_MODEL_H
#define FOAMFREEZE_MODEL_H

#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

void calc_eta(parameter* record, int iter);
void calc_cp(parameter* record, int iter);
void calc_Q(parameter* record, int iter);
void diff_alpha(parameter* record, int iter);
void diff_temp(parameter* record, int iter);
void det_freezing_front(parameter* record, int iter);

// Scans over elements 0 to last inclusive; last is an index, not a count.
double array_max(const double* values, int last);
double array_min(const double* values, int last);
int pos_array_min(const double* values, int last);
int pos_array_max(const double* values, int last);

#ifdef __cplusplus
}

// Vector registers for the scans of the model's own sources: two doubles per SSE2
// register, four with AVX.
#include <string.h>
namespace foamfreeze_lanes {
#if defined(__AVX__)
const int width = 4;
#else
const int width = 2;
#endif
typedef double lanes __attribute__((vector_size(width * sizeof(double))));
typedef long long masks __attribute__((vector_size(width * sizeof(long long))));
} // namespace foamfreeze_lanes

// One register of doubles from p, which need not be aligned.
#define LOAD_LANES(v, p) memcpy(&(v), (p), sizeof(v))
#endif

#endif
