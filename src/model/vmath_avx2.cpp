// The filtered exp and pow(x, 2.0) in AVX2 registers: four doubles at a time, the table by
// gathers, the exact products by the fma instruction. Built with -mavx2 -mfma; vmath.cpp calls
// it only where the processor has both.
#include "model.h"

#include <immintrin.h>
#include <math.h>
#include <string.h>

#define VMATH_SUFFIX avx2
#define VMATH_LANES 4
#define VMATH_FMA(a, b, c) (vd) _mm256_fmadd_pd(a, b, c)
#define VMATH_GATHER(table, index) (vd) _mm256_i64gather_pd(table, (__m256i)(index), 8)
#define VMATH_MASK(m) _mm256_movemask_pd((__m256d)(m))
#include "vmath_blocks.inc"
