// The freezing-drainage model: one explicit time step of the column, the freezing
// fronts, and the array scans they use.
//
// Levels: alpha and T hold two time levels each. Iteration iter (counted from 1) reads the old
// level, level_old(iter), and writes the new one, level_new(iter); between iterations
// level_new(iter) holds the latest profiles (level 0, the initial ones, before iteration 1).
//   calc_eta, calc_cp   read T old                       write eta, capacity
//   det_freezing_front  reads T new (what iteration iter - 2 left there; after the loop, the latest)
//   calc_Q              reads alpha old                  writes Q
//   diff_temp           reads T old, alpha old           writes T new
//   diff_alpha          reads alpha old                  writes alpha new
// The report's snapshot rows show the new level and its total liquid the old one.
#ifndef FOAMFREEZE_MODEL_H
#define FOAMFREEZE_MODEL_H

#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

// The level iteration iter writes, and after it the latest; iter is never negative.
static inline int level_new(int iter)
{
    return iter % 2;
}

// The level iteration iter reads: the one written by iteration iter - 1.
static inline int level_old(int iter)
{
    return 1 - iter % 2;
}

void calc_eta(parameter* record, int iter);
void calc_cp(parameter* record, int iter);
void calc_Q(parameter* record, int iter);
void diff_alpha(parameter* record, int iter);
void diff_temp(parameter* record, int iter);
void det_freezing_front(parameter* record, int iter);

// The cores of the kernels above: the same operations in the same order on the arrays given
// (numSpace + 1 values each, numSpace from c), so that a caller whose arrays are not the record's
// levels (another scheme's grid, the initial state) needs no iteration number. The output array
// must not be one of the inputs.
void calc_eta_of(const foam_constants* c, const double* T, double* eta);
void calc_cp_of(const foam_constants* c, const double* T, double* capacity);
void calc_Q_of(const foam_constants* c, const double* alpha, const double* eta, double* Q);
void diff_alpha_of(const foam_constants* c, const double* alpha, const double* n, const double* Q,
                   double* next);
// Writes the inner nodes 1 .. numSpace - 1 of next; the end nodes are the caller's (diff_temp
// copies them in iteration 1).
void diff_temp_of(const foam_constants* c, const double* T, const double* alpha, const double* n,
                  const double* capacity, const double* Q, double* next);
// The fronts of T; each keeps its value when the scan finds no transition of its kind.
void det_freezing_front_of(const foam_constants* c, const double* T, int* frontTop,
                           int* frontBottom);
// Where t[0..last] crosses tFreeze, interpolated between nodes, in node units: the first crossing
// from the top and the last from the bottom (upper <= lower); -1 for both when no node is
// warmer than tFreeze.
void front_crossings(const double* t, int last, double tFreeze, double* upper, double* lower);

// Scans over elements 0 to last inclusive; last is an index, not a count.
double array_max(const double* values, int last);
double array_min(const double* values, int last);
int pos_array_min(const double* values, int last);
int pos_array_max(const double* values, int last);
// The first largest element's index, starting from element 0: always a valid index.
int scan_pos_largest(const double* values, int last);

// exp and pow(x, 2.0) over count elements, out[k] the very double the C library returns for
// in[k]: vector code decides where it can prove the result, the library's call does the rest.
// in and out must not overlap. A path is an instruction set; *_on runs on the one given (the
// widest available when the processor lacks it), the others on vmath_path().
enum { VMATH_SCALAR, VMATH_SSE2, VMATH_AVX2, VMATH_AVX512, VMATH_PATHS };
int vmath_path(void); // FOAMFREEZE_SIMD when the processor has it, else the widest
int vmath_path_supported(int path);
int vmath_path_named(const char* name); // -1 for an unknown name
const char* vmath_path_name(int path);
void vmath_exp_on(int path, const double* in, double* out, int count);
void vmath_square_on(int path, const double* in, double* out, int count);
void vmath_square_sse2(const double* in, double* out, int count);
void vmath_exp_avx2(const double* in, double* out, int count);
void vmath_square_avx2(const double* in, double* out, int count);
void vmath_exp_avx512(const double* in, double* out, int count);
void vmath_square_avx512(const double* in, double* out, int count);
extern const double vmath_exp_table[2 * 256]; // 2^(j/256): 256 nearest doubles, then the rests

#ifdef __cplusplus
}

// The model's loops are built for each instruction set and the widest the processor has is
// picked at load: the same IEEE operations in the same order at any vector width, so every
// clone gives the same doubles; wider registers only make them faster (the divisions above all).
#define MODEL_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))

// Vectors of four doubles for the scans: one AVX register (two SSE2 registers in the plain
// clone). GCC 12 turns the comparisons of wider generic vectors into one test per element.
#include <string.h>
namespace foamfreeze_lanes {
const int width = 4;
typedef double lanes __attribute__((vector_size(width * sizeof(double))));
typedef long long masks __attribute__((vector_size(width * sizeof(long long))));
} // namespace foamfreeze_lanes

#define LOAD_LANES(v, p) memcpy(&(v), (p), sizeof(v))
#endif

#endif
