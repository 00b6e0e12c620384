// pow(x, 2.0) in SSE2 registers, the x86-64 baseline: two doubles at a time, the exact
// products by Dekker's splitting since there is no fma instruction. exp stays the library's
// own call on this path (vmath.cpp).
#include "model.h"

#include <emmintrin.h>
#include <math.h>
#include <string.h>

#define VMATH_SUFFIX sse2
#define VMATH_LANES 2
#define VMATH_MASK(m) _mm_movemask_pd((__m128d)(m))
#include "vmath_blocks.inc"
