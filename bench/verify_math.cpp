// Checks the filtered exp and pow(x, 2.0) against the C library's own calls, bit for bit: random
// arguments from the families the kernels produce (and wider), then every special value and
// branch boundary, on each instruction set the processor has. One mismatch means a margin of
// the filter is wrong. Also checks the table of 2^(j/256) against 113-bit arithmetic.
//
// Usage: foamfreeze-verify-math [--count N] [--threads T] [--path NAME] [--print-table]
//   --count N    random arguments per function and path (default 1e9)
//   --threads T  worker threads (default 8)
//   --path NAME  only this path (sse2, avx2, avx512); default every one the processor has
//   --print-table  write the table source (src/model/vmath_table.cpp) and exit
// Exit status 0 when every result matches, 1 otherwise.
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "model/model.h"

namespace {

// ---- 113-bit reference of the table ----

typedef __float128 quad;

quad quad_ln2()
{
    // ln 2 = 2 atanh(1/3) = 2 sum 3^-(2k+1) / (2k+1)
    quad sum = 0, power = (quad)1 / 3;
    for (int k = 0; k < 60; k++) {
        sum += power / (2 * k + 1);
        power /= 9;
    }
    return 2 * sum;
}

quad quad_exp(quad a) // |a| < 1
{
    quad sum = 1, term = 1;
    for (int k = 1; k < 60; k++) {
        term = term * a / k;
        sum += term;
    }
    return sum;
}

void table_entry(int j, double* hi, double* lo)
{
    const quad t = quad_exp(quad_ln2() * j / 256);
    *hi = (double)t;
    *lo = (double)(t - (quad)*hi);
}

void print_table()
{
    printf("// 2^(j/256) for j = 0 to 255: element j is the nearest double, element 256 + j the "
           "nearest\n// double to the rest. foamfreeze-verify-math --print-table writes this file "
           "again from\n// 113-bit arithmetic, and checks it.\n#include \"model.h\"\n\nextern "
           "\"C\" const double vmath_exp_table[2 * 256] = {\n");
    for (int part = 0; part < 2; part++)
        for (int j = 0; j < 256; j++) {
            double hi, lo;
            table_entry(j, &hi, &lo);
            printf("    %a,\n", part == 0 ? hi : lo);
        }
    printf("};\n");
}

long table_mismatches()
{
    long bad = 0;
    for (int j = 0; j < 256; j++) {
        double hi, lo;
        table_entry(j, &hi, &lo);
        if (memcmp(&hi, &vmath_exp_table[j], sizeof hi) != 0
            || memcmp(&lo, &vmath_exp_table[256 + j], sizeof lo) != 0) {
            printf("table entry %d: %a %a, expected %a %a\n", j, vmath_exp_table[j],
                   vmath_exp_table[256 + j], hi, lo);
            bad++;
        }
    }
    return bad;
}

// ---- random arguments ----

struct rng {
    uint64_t s;
    uint64_t next() // splitmix64
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double unit() { return (double)(next() >> 11) * 0x1p-53; }
    double uniform(double a, double b) { return a + (b - a) * unit(); }
    double log_uniform(double a, double b) { return exp(uniform(log(a), log(b))); }
    double sign() { return next() & 1 ? 1.0 : -1.0; }
    double bits()
    {
        const uint64_t u = next();
        double d;
        memcpy(&d, &u, sizeof d);
        return d;
    }
    // sign * 2^e * (1 + random mantissa), e uniform in [lo, hi]
    double binade(int lo, int hi)
    {
        const int e = lo + (int)(next() % (uint64_t)(hi - lo + 1));
        return sign() * ldexp(1.0 + unit(), e);
    }
};

// A column's temperature setting as the intake scales it: T and tFreeze divided by tScale.
struct column {
    double tScale, t, tFreeze;
    explicit column(rng& r)
    {
        tScale = r.uniform(273.15, 450);
        t = r.uniform(100, 450) / tScale;
        tFreeze = r.uniform(250, 300) / tScale;
    }
};

typedef double (*family)(rng&);

// exp arguments
double viscosity(rng& r) // (T - tFreeze) / etaWidth, etaWidth = etaC / tScale
{
    const column c(r);
    return (c.t - c.tFreeze) / (r.log_uniform(1e-3, 20) / c.tScale);
}
double viscosity_near(rng& r) // a wide step: arguments of a few units
{
    const column c(r);
    return (c.t - c.tFreeze) / (r.log_uniform(1, 100) / c.tScale);
}
double gauss(rng& r) // -pow(x, 2.0) / 2, x = (T - tFreeze) tScale / cW
{
    const column c(r);
    const double x = (c.t - c.tFreeze) * c.tScale / r.log_uniform(0.05, 20);
    return -pow(x, 2.0) / 2;
}
double gauss_edge(rng& r) // the Gaussian where it turns subnormal and vanishes
{
    return -pow(r.uniform(36, 40), 2.0) / 2;
}
double exp_whole(rng& r)
{
    return r.uniform(-760, 720);
}
double exp_small(rng& r)
{
    return r.uniform(-40, 40);
}
double exp_tiny(rng& r)
{
    return r.binade(-1074, 3);
}
double any_bits(rng& r)
{
    return r.bits();
}

// pow(x, 2.0) arguments
double square_kernel(rng& r)
{
    const column c(r);
    return (c.t - c.tFreeze) * c.tScale / r.log_uniform(0.05, 20);
}
double square_small(rng& r)
{
    return r.uniform(-45, 45);
}
double square_wide(rng& r)
{
    return r.binade(-1074, 1023);
}
double square_near_power(rng& r) // x near 2^j or sqrt(2) 2^j: squares next to a power of two
{
    const int j = (int)(r.next() % 120) - 60;
    const double base = (r.next() & 1 ? 1.0 : M_SQRT2) * ldexp(1.0, j);
    const int steps = (int)(r.next() % 2001) - 1000;
    double x = base;
    for (int k = 0; k < steps; k++) x = nextafter(x, INFINITY);
    for (int k = 0; k > steps; k--) x = nextafter(x, 0.0);
    return r.sign() * x;
}

struct function {
    const char* name;
    double (*library)(double);
    void (*filtered)(int path, const double* in, double* out, int count);
    std::vector<family> families;
};

double library_exp(double x)
{
    return exp(x);
}
double library_square(double x)
{
    return pow(x, 2.0);
}

// ---- special values and boundaries ----

void add_around(std::vector<double>& v, double x, int steps)
{
    double up = x, down = x;
    v.push_back(x);
    for (int k = 0; k < steps; k++) {
        up = nextafter(up, INFINITY);
        down = nextafter(down, -INFINITY);
        v.push_back(up);
        v.push_back(down);
    }
}

std::vector<double> special_values(bool for_exp)
{
    std::vector<double> v;
    const double everywhere[] = {
        0.0,      -0.0,         INFINITY,      -INFINITY, NAN,  -NAN, DBL_MIN, -DBL_MIN, DBL_MAX,
        -DBL_MAX, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1.0,       -1.0, 0.5,  2.0,     M_SQRT2,  -M_SQRT2};
    for (double x : everywhere) add_around(v, x, 20);
    if (for_exp) {
        // the branch bounds, the overflow and underflow thresholds, results near 1
        const double bounds[] = {-708.0,
                                 709.0,
                                 710.0,
                                 -746.0,
                                 709.782712893384,
                                 -708.3964185322641,
                                 -745.1332191019411,
                                 -744.44007192138126,
                                 1e-300,
                                 -1e-300,
                                 0x1p-53,
                                 -0x1p-53,
                                 0x1p-54,
                                 -0x1p-54};
        for (double x : bounds) add_around(v, x, 64);
        // where the nearest multiple k of ln2/256 changes, and the multiples themselves
        const double step = M_LN2 / 256;
        for (int k = -275000; k <= 275000; k++) {
            add_around(v, (k + 0.5) * step, 1);
            v.push_back(k * step);
        }
    } else {
        const double bounds[] = {0x1p-480, 0x1p511, 0x1p-32, 0x1p32, 40.0, 38.6, 37.6};
        for (double x : bounds) {
            add_around(v, x, 64);
            add_around(v, -x, 64);
        }
        for (int j = -1074; j <= 1023; j++) {
            add_around(v, ldexp(1.0, j), 2);
            add_around(v, M_SQRT2 * ldexp(1.0, j), 2);
        }
    }
    return v;
}

// ---- comparison ----

std::mutex print_lock;
const int max_reports = 10;

struct tally {
    std::atomic<long> compared{0}, mismatched{0};
};

void compare(const function& f, int path, const double* in, int n, tally& t)
{
    std::vector<double> out((size_t)n);
    f.filtered(path, in, out.data(), n);
    long bad = 0;
    for (int k = 0; k < n; k++) {
        const double want = f.library(in[k]);
        if (memcmp(&want, &out[k], sizeof want) == 0) continue;
        if (t.mismatched + bad < max_reports) {
            std::lock_guard<std::mutex> hold(print_lock);
            printf("  MISMATCH %s on %s: x = %a: %a, library %a\n", f.name, vmath_path_name(path),
                   in[k], out[k], want);
        }
        bad++;
    }
    t.compared += n;
    t.mismatched += bad;
}

void random_part(const function& f, int path, long count, int thread, int threads, tally& t)
{
    rng r{0x5eed0000ull + (uint64_t)thread * 0x1000193ull + (uint64_t)path * 0x100000001b3ull
          + (uint64_t)(f.library == library_exp)};
    const int batch = 4096;
    std::vector<double> in(batch);
    const long mine = count / threads + (thread < count % threads ? 1 : 0);
    for (long done = 0; done < mine; done += batch) {
        const int n = (int)(mine - done < batch ? mine - done : batch);
        for (int k = 0; k < n; k++) in[k] = f.families[r.next() % f.families.size()](r);
        compare(f, path, in.data(), n, t);
    }
}

} // namespace

int main(int argc, char** argv)
{
    long count = 1000000000;
    int threads = 8;
    int only = -1;
    for (int k = 1; k < argc; k++) {
        if (strcmp(argv[k], "--count") == 0 && k + 1 < argc) count = atol(argv[++k]);
        else if (strcmp(argv[k], "--threads") == 0 && k + 1 < argc) threads = atoi(argv[++k]);
        else if (strcmp(argv[k], "--path") == 0 && k + 1 < argc) {
            only = vmath_path_named(argv[++k]);
            if (only <= VMATH_SCALAR) {
                fprintf(stderr, "unknown path %s (sse2, avx2, avx512)\n", argv[k]);
                return 2;
            }
        } else if (strcmp(argv[k], "--print-table") == 0) {
            print_table();
            return 0;
        } else {
            fprintf(stderr, "usage: %s [--count N] [--threads T] [--path NAME] [--print-table]\n",
                    argv[0]);
            return 2;
        }
    }
    if (threads < 1) threads = 1;

    const function functions[] = {
        {"exp",
         library_exp,
         vmath_exp_on,
         {viscosity, viscosity_near, gauss, gauss_edge, exp_whole, exp_small, exp_tiny, any_bits}},
        {"pow(x, 2.0)",
         library_square,
         vmath_square_on,
         {square_kernel, square_small, square_wide, square_near_power, any_bits}},
    };

    long total = 0, mismatches = table_mismatches();
    printf("table of 2^(j/256): %s\n", mismatches ? "WRONG" : "exact");
    for (int path = VMATH_SSE2; path < VMATH_PATHS; path++) {
        if (only >= 0 && path != only) continue;
        if (!vmath_path_supported(path)) {
            printf("%s: not on this processor, skipped\n", vmath_path_name(path));
            continue;
        }
        for (const function& f : functions) {
            tally t;
            const std::vector<double> special = special_values(f.library == library_exp);
            compare(f, path, special.data(), (int)special.size(), t);
            const long specials = t.compared;
            std::vector<std::thread> pool;
            for (int th = 0; th < threads; th++)
                pool.emplace_back(random_part, std::cref(f), path, count, th, threads, std::ref(t));
            for (std::thread& th : pool) th.join();
            printf("%s on %s: %ld random and %ld special arguments, %ld mismatches\n", f.name,
                   vmath_path_name(path), t.compared - specials, specials, t.mismatched.load());
            total += t.compared;
            mismatches += t.mismatched;
        }
    }
    printf("verify-math: %ld arguments compared, %ld mismatches\n", total, mismatches);
    return mismatches == 0 ? 0 : 1;
}
