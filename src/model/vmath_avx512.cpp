// The filtered exp and pow(x, 2.0) in AVX-512 registers: eight doubles at a time, the table
// steps by permutes of registers (two 16-entry tables instead of gathers from the 256 entries),
// the exact products by the fma instruction. Built with -mavx512f and friends; vmath.cpp calls
// it only where the processor has them.
#include "model.h"

#include <immintrin.h>
#include <math.h>
#include <string.h>

#define VMATH_SUFFIX avx512
#define VMATH_LANES 8
#define VMATH_FMA(a, b, c) (vd) _mm512_fmadd_pd(a, b, c)
#define VMATH_PERMUTE(low, high, index)                                                            \
    (vd) _mm512_permutex2var_pd((__m512d)(low), (__m512i)(index), (__m512d)(high))
#define VMATH_MASK(m) _mm512_movepi64_mask((__m512i)(m))
#include "vmath_blocks.inc"
