// Which instruction set the filtered exp and pow(x, 2.0) run on: the widest the processor
// has, unless the environment variable FOAMFREEZE_SIMD names another (scalar, sse2, avx2,
// avx512) for tests and benchmarks. Every path returns the same doubles; "scalar" is the
// C library's own call for every element.
#include "model.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

void exp_scalar(const double* in, double* out, int count)
{
    for (int k = 0; k < count; k++) out[k] = exp(in[k]);
}

void square_scalar(const double* in, double* out, int count)
{
    for (int k = 0; k < count; k++) out[k] = pow(in[k], 2.0);
}

struct path_entry {
    const char* name;
    void (*exp)(const double*, double*, int);
    void (*square)(const double*, double*, int);
};

const path_entry paths[VMATH_PATHS] = {
    {"scalar", exp_scalar, square_scalar},
    {"sse2", exp_scalar, vmath_square_sse2}, // without fma the filtered exp is slower than the call
    {"avx2", vmath_exp_avx2, vmath_square_avx2},
    {"avx512", vmath_exp_avx512, vmath_square_avx512},
};

int chosen_path()
{
    const char* forced = getenv("FOAMFREEZE_SIMD");
    const int named = forced ? vmath_path_named(forced) : -1;
    if (named >= 0 && vmath_path_supported(named)) return named;
    for (int p = VMATH_PATHS - 1; p > VMATH_SCALAR; p--)
        if (vmath_path_supported(p)) return p;
    return VMATH_SCALAR;
}

int supported_paths()
{
    int bits = 0;
    for (int p = 0; p < VMATH_PATHS; p++)
        if (vmath_path_supported(p)) bits |= 1 << p;
    return bits;
}

// An unknown or unsupported path runs on the widest one the processor has. The processor is
// asked once; the kernels call this for every block.
const path_entry& entry(int path)
{
    static const int supported = supported_paths();
    return paths[path >= 0 && path < VMATH_PATHS && (supported >> path & 1) ? path : vmath_path()];
}

} // namespace

extern "C" int vmath_path_supported(int path)
{
    __builtin_cpu_init();
    switch (path) {
    case VMATH_SCALAR:
    case VMATH_SSE2: return 1;
    case VMATH_AVX2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case VMATH_AVX512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
               && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")
               && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    default: return 0;
    }
}

extern "C" int vmath_path_named(const char* name)
{
    for (int p = 0; p < VMATH_PATHS; p++)
        if (strcmp(name, paths[p].name) == 0) return p;
    return -1;
}

extern "C" const char* vmath_path_name(int path)
{
    return path >= 0 && path < VMATH_PATHS ? paths[path].name : "unknown";
}

extern "C" int vmath_path(void)
{
    static const int path = chosen_path();
    return path;
}

extern "C" void vmath_exp_on(int path, const double* in, double* out, int count)
{
    entry(path).exp(in, out, count);
}

extern "C" void vmath_square_on(int path, const double* in, double* out, int count)
{
    entry(path).square(in, out, count);
}
