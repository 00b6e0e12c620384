// The filtered exp and pow(x, 2.0) in AVX-512 registers: eight doubles at a time, the table by
// gathers, the exact products by the fma instruction. Built with -mavx512f and friends;
// vmath.cpp calls it only where the processor has them.
#include "model.h"

#include <immintrin.h>
#include <math.h>
#include <string.h>

#define VMATH_SUFFIX avx512
#define VMATH_LANES 8
#define VMATH_FMA(a, b, c) (vd) _mm512_fmadd_pd(a, b, c)
// The masked form: the plain one trips a false uninitialised-value warning in GCC 12.
#define VMATH_GATHER(table, index)                                                                 \
    (vd) _mm512_mask_i64gather_pd(_mm512_setzero_pd(), 0xff, (__m512i)(index), table, 8)
#define VMATH_MASK(m) _mm512_movepi64_mask((__m512i)(m))
#include "vmath_blocks.inc"
