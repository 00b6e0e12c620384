// The filtered exp and pow(x, 2.0) against the C library's own calls, bit for bit, on every
// instruction set this processor has; the table they use; and the property kernels against the
// formulas written out node by node with the library's calls.
#include <float.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "model/model.h"

namespace {

const int sample = 300000; // random arguments per case and path

struct rng {
    uint64_t s;
    uint64_t next() // splitmix64
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * ((double)(next() >> 11) * 0x1p-53); }
};

enum kind { UNIFORM, GAUSS, BINADES, BITS, NEAR_POWERS };

struct range_case {
    const char* name;
    bool is_exp; // exp, else pow(x, 2.0)
    kind how;
    double lo, hi;
};

void PrintTo(const range_case& c, std::ostream* os)
{
    *os << c.name;
}

double draw(rng& r, const range_case& c)
{
    switch (c.how) {
    case UNIFORM: return r.uniform(c.lo, c.hi);
    case GAUSS: return -pow(r.uniform(c.lo, c.hi), 2.0) / 2;
    case BINADES:
        return (r.next() & 1 ? 1 : -1) * ldexp(r.uniform(1, 2), (int)r.uniform(c.lo, c.hi));
    case BITS: {
        const uint64_t u = r.next();
        double d;
        memcpy(&d, &u, sizeof d);
        return d;
    }
    case NEAR_POWERS: {
        const double base = (r.next() & 1 ? 1 : M_SQRT2) * ldexp(1.0, (int)r.uniform(c.lo, c.hi));
        const double x = base * (1 + ((int)(r.next() % 65) - 32) * 0x1p-52);
        return r.next() & 1 ? x : -x;
    }
    }
    return 0;
}

// Indices of the results that differ from the library's, at most a few.
std::vector<size_t> mismatches(int path, bool is_exp, const std::vector<double>& in)
{
    std::vector<double> out(in.size());
    if (is_exp) vmath_exp_on(path, in.data(), out.data(), (int)in.size());
    else vmath_square_on(path, in.data(), out.data(), (int)in.size());
    std::vector<size_t> bad;
    for (size_t k = 0; k < in.size() && bad.size() < 5; k++) {
        const double want = is_exp ? exp(in[k]) : pow(in[k], 2.0);
        if (memcmp(&want, &out[k], sizeof want) != 0) bad.push_back(k);
    }
    return bad;
}

std::string describe(int path, bool is_exp, const std::vector<double>& in,
                     const std::vector<size_t>& bad)
{
    std::string text;
    char line[160];
    for (size_t k : bad) {
        std::vector<double> one(1, in[k]), out(1);
        if (is_exp) vmath_exp_on(path, one.data(), out.data(), 1);
        else vmath_square_on(path, one.data(), out.data(), 1);
        snprintf(line, sizeof line, "%s(%a) = %a, library %a\n", is_exp ? "exp" : "pow2", in[k],
                 out[0], is_exp ? exp(in[k]) : pow(in[k], 2.0));
        text += line;
    }
    return text;
}

void skip_unless_supported(int path)
{
    if (!vmath_path_supported(path))
        GTEST_SKIP() << vmath_path_name(path) << " not on this processor";
}

const int paths[] = {VMATH_SSE2, VMATH_AVX2, VMATH_AVX512};

std::string path_label(const testing::TestParamInfo<int>& info)
{
    return vmath_path_name(info.param);
}

// ---- random arguments over the ranges the kernels see, and wider ----

const range_case ranges[] = {
    {"ExpWhole", true, UNIFORM, -760, 720},  // every branch, overflow and underflow included
    {"ExpNearZero", true, UNIFORM, -40, 40}, // a wide viscosity step
    {"ExpGauss", true, GAUSS, -45, 45},      // exp(-x^2/2) of the heat capacity
    {"ExpGaussEdge", true, GAUSS, 36, 40},   // where it turns subnormal and vanishes
    {"ExpTiny", true, BINADES, -1074, 0},    // results next to 1
    {"ExpBits", true, BITS, 0, 0},           // any double, NaNs and infinities included
    {"SquareKernel", false, UNIFORM, -45, 45},
    {"SquareBinades", false, BINADES, -1074, 1023},
    {"SquareNearPowers", false, NEAR_POWERS, -600, 600}, // squares next to a power of two
    {"SquareBits", false, BITS, 0, 0},
};

class VmathRandom : public testing::TestWithParam<std::tuple<int, range_case>> {};

TEST_P(VmathRandom, SameBitsAsTheLibrary)
{
    const int path = std::get<0>(GetParam());
    const range_case& c = std::get<1>(GetParam());
    skip_unless_supported(path);
    rng r{0x1234567ull + (uint64_t)path * 977 + (uint64_t)(&c - ranges)};
    std::vector<double> in(sample);
    for (double& x : in) x = draw(r, c);
    const std::vector<size_t> bad = mismatches(path, c.is_exp, in);
    EXPECT_TRUE(bad.empty()) << describe(path, c.is_exp, in, bad);
}

INSTANTIATE_TEST_SUITE_P(Paths, VmathRandom,
                         testing::Combine(testing::ValuesIn(paths), testing::ValuesIn(ranges)),
                         [](const testing::TestParamInfo<std::tuple<int, range_case>>& info) {
                             return std::string(vmath_path_name(std::get<0>(info.param))) + "_"
                                    + std::get<1>(info.param).name;
                         });

// ---- special values and the edges of every branch ----

void around(std::vector<double>& v, double x, int steps)
{
    double up = x, down = x;
    v.push_back(x);
    for (int k = 0; k < steps; k++) {
        v.push_back(up = nextafter(up, INFINITY));
        v.push_back(down = nextafter(down, -INFINITY));
    }
}

std::vector<double> specials()
{
    std::vector<double> v;
    const double values[] = {0.0,          -0.0,          INFINITY, -INFINITY, NAN,
                             -NAN,         DBL_MIN,       -DBL_MIN, DBL_MAX,   -DBL_MAX,
                             DBL_TRUE_MIN, -DBL_TRUE_MIN, 1.0,      -1.0,      M_SQRT2};
    for (double x : values) around(v, x, 8);
    return v;
}

class VmathEdges : public testing::TestWithParam<int> {};

TEST_P(VmathEdges, ExpAtSpecialValuesAndBranchEdges)
{
    skip_unless_supported(GetParam());
    std::vector<double> in = specials();
    // the vector range, the shortcuts, overflow, the subnormal and zero thresholds
    for (double x : {-708.0, 708.0, 710.0, -746.0, 709.782712893384, -708.3964185322641,
                     -745.1332191019411, -744.4400719213812, 0x1p-53, -0x1p-53})
        around(in, x, 32);
    // where the nearest multiple of ln2/256 changes
    for (int k = -275000; k <= 275000; k += 7) around(in, (k + 0.5) * (M_LN2 / 256), 1);
    const std::vector<size_t> bad = mismatches(GetParam(), true, in);
    EXPECT_TRUE(bad.empty()) << describe(GetParam(), true, in, bad);
}

TEST_P(VmathEdges, SquareAtSpecialValuesAndBranchEdges)
{
    skip_unless_supported(GetParam());
    std::vector<double> in = specials();
    for (double x : {0x1p-480, 0x1p511, 0x1p-32, 0x1p32, 40.0}) {
        around(in, x, 32);
        around(in, -x, 32);
    }
    for (int j = -1074; j <= 1023; j++) {
        around(in, ldexp(1.0, j), 2);
        around(in, M_SQRT2 * ldexp(1.0, j), 2);
    }
    const std::vector<size_t> bad = mismatches(GetParam(), false, in);
    EXPECT_TRUE(bad.empty()) << describe(GetParam(), false, in, bad);
}

TEST_P(VmathEdges, EveryLengthAndOffset)
{
    // Partial registers at the end of a block and of the array, and blocks after the first.
    skip_unless_supported(GetParam());
    rng r{99};
    std::vector<double> in(700);
    for (double& x : in) x = r.uniform(-30, 30);
    for (int count : {0, 1, 2, 3, 5, 7, 8, 9, 255, 256, 257, 513, 700}) {
        std::vector<double> part(in.begin(), in.begin() + count);
        EXPECT_TRUE(mismatches(GetParam(), true, part).empty()) << count;
        EXPECT_TRUE(mismatches(GetParam(), false, part).empty()) << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, VmathEdges, testing::ValuesIn(paths), path_label);

// ---- the dispatch ----

TEST(VmathDispatch, NamesAndSupport)
{
    for (int p = 0; p < VMATH_PATHS; p++) EXPECT_EQ(vmath_path_named(vmath_path_name(p)), p);
    EXPECT_EQ(vmath_path_named("avx1024"), -1);
    EXPECT_TRUE(vmath_path_supported(VMATH_SCALAR));
    EXPECT_TRUE(vmath_path_supported(VMATH_SSE2));
    EXPECT_FALSE(vmath_path_supported(VMATH_PATHS));
    EXPECT_TRUE(vmath_path_supported(vmath_path()));
}

TEST(VmathDispatch, AnUnknownPathRunsOnAnAvailableOne)
{
    std::vector<double> in = {0.5, -3.25, 700.0, NAN};
    EXPECT_TRUE(mismatches(-1, true, in).empty());
    EXPECT_TRUE(mismatches(VMATH_PATHS + 3, false, in).empty());
}

// ---- the table ----

// 2^(j/256) in 113-bit arithmetic (software, so memcheck computes it as the hardware would).
__float128 two_to_the(int j)
{
    __float128 ln2 = 0, power = (__float128)1 / 3; // ln 2 = 2 atanh(1/3)
    for (int k = 0; k < 60; k++, power /= 9) ln2 += 2 * power / (2 * k + 1);
    const __float128 a = ln2 * j / 256;
    __float128 sum = 1, term = 1;
    for (int k = 1; k < 60; k++) sum += (term = term * a / k);
    return sum;
}

TEST(VmathTable, TwoToTheJOver256InTwoParts)
{
    for (int j = 0; j < 256; j++) {
        const __float128 exact = two_to_the(j);
        const double hi = vmath_exp_table[j];
        const double lo = vmath_exp_table[256 + j];
        EXPECT_EQ(hi, (double)exact) << j;
        EXPECT_EQ(lo, (double)(exact - hi)) << j;
    }
}

// ---- the kernels that use them ----

TEST(VmathKernels, PropertiesEqualTheFormulaWithTheLibrarysCalls)
{
    // 100000 nodes (blocks and a tail) across freezing, on whatever path the process runs:
    // enough that a filter without its margin would be caught here too.
    const int last = 99999;
    parameter p = make_record(last);
    p.tFreeze = 273.15 / 300;
    p.tScale = 300;
    p.etaMax = 0.7;
    p.etaMin = 0.001;
    p.etaWidth = 0.4 / 300;
    p.cW = 0.8;
    p.latent = 334000;
    p.cp = 4000;
    rng r{7};
    for (int i = 0; i <= last; i++) p.T[0][i] = r.uniform(250, 295) / 300;
    calc_eta(&p, 1);
    calc_cp(&p, 1);
    int bad = 0;
    for (int i = 0; i <= last; i++) {
        const double s = (p.T[0][i] - p.tFreeze) / p.etaWidth;
        const double eta = (p.etaMax / p.etaMin - 1) / (1 + exp(s)) + 1;
        const double x = (p.T[0][i] - p.tFreeze) * p.tScale / p.cW;
        double g = exp(-pow(x, 2.0) / 2) / p.cW;
        g = g / sqrt(6.28318);
        const double capacity = (p.latent / p.cp) * g + 1;
        bad += memcmp(&eta, &p.eta[i], sizeof eta) != 0;
        bad += memcmp(&capacity, &p.capacity[i], sizeof capacity) != 0;
    }
    EXPECT_EQ(bad, 0) << "on " << vmath_path_name(vmath_path());
    free_profiles(&p);
}

} // namespace
