// Benchmarks of one time step of the column, of each kernel, of the C library calls the
// formulas cannot avoid (the floor), of report snapshots and of whole runs of the engine.
// After the Google Benchmark output it prints one summary table of the medians per grid: ns per
// node-iteration of the step and each kernel, iteration / floor, whole runs through the JVM
// (--jvm_run=NUMSPACE:MAXITER:NS[:NATIVE_NS], the Java driver's median) against the native loop
// (BM_native_run, or NATIVE_NS when the caller timed it), and the NumPy peer
// (--numpy=NUMSPACE:NS, ns per node-iteration) with the ratios.
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "case.h"
#include "report/report.h"

namespace {

const int restore_period = 1000; // steps before the column is put back to its start state

struct start_state {
    parameter record;
    int iter; // the steps that led to it; the next step is iter + 1
};

const start_state& start_for(int numSpace)
{
    static std::map<int, start_state> cache;
    auto found = cache.find(numSpace);
    if (found != cache.end()) return found->second;
    start_state s;
    bench_state(&s.record, numSpace, &s.iter);
    return cache.emplace(numSpace, s).first->second;
}

// A working copy of the start state, released when the benchmark ends.
struct column {
    parameter p;
    int iter;
    explicit column(int numSpace)
    {
        const start_state& s = start_for(numSpace);
        bench_clone(&p, &s.record);
        iter = s.iter;
    }
    ~column() { free_profiles(&p); }
    void restore(int numSpace)
    {
        const start_state& s = start_for(numSpace);
        bench_copy_state(&p, &s.record);
        iter = s.iter;
    }
};

void per_node(benchmark::State& st, int numSpace)
{
    st.SetItemsProcessed(st.iterations() * (int64_t)(numSpace + 1));
}

void BM_iteration(benchmark::State& st)
{
    const int numSpace = (int)st.range(0);
    column c(numSpace);
    int steps = 0;
    for (auto _ : st) {
        c.iter++;
        benchmark::DoNotOptimize(bench_iteration(&c.p, c.iter));
        if (++steps == restore_period) {
            st.PauseTiming();
            c.restore(numSpace);
            steps = 0;
            st.ResumeTiming();
        }
    }
    per_node(st, numSpace);
}

// Only the library calls of the formulas, one of each at every node, on the arguments the
// kernels pass in the start state: exp for the viscosity, pow and exp for the heat capacity,
// sqrt for the flux.
void BM_floor(benchmark::State& st)
{
    const int numSpace = (int)st.range(0);
    const parameter& r = start_for(numSpace).record;
    const int old = level_old(start_for(numSpace).iter + 1);
    const int nodes = numSpace + 1;
    std::vector<double> s(nodes), x(nodes), y(nodes), a(nodes), out(4 * (size_t)nodes);
    for (int i = 0; i < nodes; i++) {
        const double t = r.T[old][i];
        s[i] = (t - r.tFreeze) / r.etaWidth;
        x[i] = (t - r.tFreeze) * r.tScale / r.cW;
        y[i] = -pow(x[i], 2.0) / 2;
        a[i] = r.alpha[old][i];
    }
    double* __restrict o = out.data();
    const double* __restrict ps = s.data();
    const double* __restrict px = x.data();
    const double* __restrict py = y.data();
    const double* __restrict pa = a.data();
    for (auto _ : st) {
        for (int i = 0; i < nodes; i++) o[i] = exp(ps[i]);
        for (int i = 0; i < nodes; i++) o[nodes + i] = pow(px[i], 2.0);
        for (int i = 0; i < nodes; i++) o[2 * nodes + i] = exp(py[i]);
        for (int i = 0; i < nodes; i++) o[3 * nodes + i] = sqrt(pa[i]);
        benchmark::ClobberMemory();
    }
    per_node(st, numSpace);
}

template <void (*kernel)(parameter*, int)>
void BM_kernel(benchmark::State& st)
{
    const int numSpace = (int)st.range(0);
    column c(numSpace);
    const int iter = c.iter + 1;
    for (auto _ : st) {
        kernel(&c.p, iter);
        benchmark::ClobberMemory();
    }
    per_node(st, numSpace);
}

void check(parameter* p, int iter)
{
    benchmark::DoNotOptimize(step_is_sound(p, iter));
}

void frozen_test(parameter* p, int iter)
{
    benchmark::DoNotOptimize(array_max(p->T[level_new(iter)], p->numSpace));
}

void BM_snapshot(benchmark::State& st)
{
    const int numSpace = (int)st.range(0);
    column c(numSpace);
    FILE* f = tmpfile();
    for (auto _ : st) {
        file_print_arrays(f, c.p, c.iter);
        rewind(f);
    }
    fclose(f);
    st.SetItemsProcessed(st.iterations());
}

void BM_native_run(benchmark::State& st)
{
    // The whole run through the engine, its report written to a scratch file.
    const settings_values s = bench_run_settings((int)st.range(0), (long)st.range(1));
    char path[] = "/tmp/foamfreeze-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        st.SkipWithError("no scratch file for the report");
        return;
    }
    close(fd);
    for (auto _ : st) {
        engine_report report = {path, NULL, NULL, 0};
        const engine_observer observer = engine_report_observer(&report);
        const engine_job job = {&s, &engine_explicit, NULL, &observer, 1, 0};
        engine_result result;
        engine_run(&job, &result);
        engine_report_close(&report);
    }
    unlink(path);
}

const std::vector<int64_t> grids = {100, 1000, 10000, 100000};

void grid_args(benchmark::internal::Benchmark* b)
{
    for (int64_t n : grids) b->Arg(n);
    b->Unit(benchmark::kNanosecond);
}

// Keeps the median of every benchmark for the summary.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    summary_reporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> median_ns;
    std::map<std::string, double> median_items;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            std::string name = r.run_name.str();
            const size_t fixed = name.find("/iterations:");
            if (fixed != std::string::npos) name.erase(fixed);
            double ns = r.GetAdjustedRealTime();
            if (r.time_unit == benchmark::kMillisecond) ns *= 1e6;
            if (r.time_unit == benchmark::kMicrosecond) ns *= 1e3;
            median_ns[name] = ns;
            auto items = r.counters.find("items_per_second");
            if (items != r.counters.end()) median_items[name] = items->second.value;
        }
    }
};

double find(const std::map<std::string, double>& m, const std::string& key)
{
    auto it = m.find(key);
    return it == m.end() ? NAN : it->second;
}

// A whole run timed through the JVM by the Java driver, and natively when the caller timed that
// too (next to the JVM, so that both see the same load); NaN: BM_native_run's median.
struct jvm_run {
    int nodes;
    long maxIter;
    double ns;
    double nativeNs;
};

double native_ns(const summary_reporter& rep, const jvm_run& r)
{
    if (!isnan(r.nativeNs)) return r.nativeNs;
    return find(rep.median_ns,
                "BM_native_run/" + std::to_string(r.nodes) + "/" + std::to_string(r.maxIter));
}

std::string cell(double value, const char* format)
{
    if (isnan(value)) return " – |";
    char text[64];
    snprintf(text, sizeof text, format, value);
    return std::string(" ") + text + " |";
}

void print_summary(const summary_reporter& rep, const std::vector<jvm_run>& runs,
                   const std::map<int, double>& numpy)
{
    static const char* const kernels[] = {"calc_eta",      "calc_cp",    "det_freezing_front",
                                          "calc_Q",        "diff_temp",  "diff_alpha",
                                          "step_is_sound", "frozen_test"};
    printf("\nSummary (medians; ns per node-iteration, numSpace + 1 nodes)\n\n");
    printf("| numSpace | iteration | floor | iteration / floor |");
    for (const char* k : kernels) printf(" %s |", k);
    printf(" whole run through the JVM | JNI overhead | NumPy ns per node-iteration |"
           " NumPy / iteration | NumPy / JVM run |\n|---:|---:|---:|---:|");
    for (size_t k = 0; k < sizeof kernels / sizeof kernels[0]; k++) printf("---:|");
    printf("---:|---:|---:|---:|---:|\n");
    for (int64_t n : grids) {
        const std::string arg = "/" + std::to_string(n);
        const double nodes = (double)(n + 1);
        const double it = find(rep.median_ns, "BM_iteration" + arg) / nodes;
        const double fl = find(rep.median_ns, "BM_floor" + arg) / nodes;
        if (isnan(it) && isnan(fl)) continue;
        std::string row = "| " + std::to_string(n) + " |" + cell(it, "%.2f") + cell(fl, "%.2f")
                          + cell(it / fl, "%.3f");
        for (const char* k : kernels)
            row += cell(find(rep.median_ns, std::string("BM_") + k + arg) / nodes, "%.2f");
        double jvm = NAN, overhead = NAN;
        for (const jvm_run& r : runs) {
            if (r.nodes != n) continue;
            const double per = nodes * (double)(r.maxIter + 1); // maxIter n runs n + 1 iterations
            jvm = r.ns / per;
            overhead = (r.ns / native_ns(rep, r) - 1) * 100;
        }
        const auto found = numpy.find((int)n);
        const double peer = found == numpy.end() ? NAN : found->second;
        row += cell(jvm, "%.2f") + cell(overhead, "%.2f %%") + cell(peer, "%.2f")
               + cell(peer / it, "%.1f") + cell(peer / jvm, "%.1f");
        printf("%s\n", row.c_str());
    }
    const double snap = find(rep.median_items, "BM_snapshot/1000");
    if (!isnan(snap)) printf("\nReport snapshots at numSpace 1000: %.0f per second\n", snap);
    for (const jvm_run& r : runs) {
        const double native = native_ns(rep, r);
        printf(
            "Whole run, numSpace %d, maxIter %ld: native loop %.2f ms, through the JVM %.2f ms\n",
            r.nodes, r.maxIter, native / 1e6, r.ns / 1e6);
    }
}

} // namespace

BENCHMARK(BM_iteration)->Apply(grid_args);
BENCHMARK(BM_floor)->Apply(grid_args);
BENCHMARK(BM_kernel<calc_eta>)->Name("BM_calc_eta")->Apply(grid_args);
BENCHMARK(BM_kernel<calc_cp>)->Name("BM_calc_cp")->Apply(grid_args);
BENCHMARK(BM_kernel<det_freezing_front>)->Name("BM_det_freezing_front")->Apply(grid_args);
BENCHMARK(BM_kernel<calc_Q>)->Name("BM_calc_Q")->Apply(grid_args);
BENCHMARK(BM_kernel<diff_temp>)->Name("BM_diff_temp")->Apply(grid_args);
BENCHMARK(BM_kernel<diff_alpha>)->Name("BM_diff_alpha")->Apply(grid_args);
BENCHMARK(BM_kernel<check>)->Name("BM_step_is_sound")->Apply(grid_args);
BENCHMARK(BM_kernel<frozen_test>)->Name("BM_frozen_test")->Apply(grid_args);
BENCHMARK(BM_snapshot)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Own flags, taken out before Google Benchmark sees the rest.
    std::vector<jvm_run> runs;
    std::map<int, double> numpy;
    int kept = 1;
    for (int k = 1; k < argc; k++) {
        jvm_run r = {0, 0, NAN, NAN};
        int nodes;
        double ns;
        if (sscanf(argv[k], "--jvm_run=%d:%ld:%lf:%lf", &r.nodes, &r.maxIter, &r.ns, &r.nativeNs)
            >= 3)
            runs.push_back(r);
        else if (sscanf(argv[k], "--numpy=%d:%lf", &nodes, &ns) == 2) numpy[nodes] = ns;
        else argv[kept++] = argv[k];
    }
    argc = kept;
    if (runs.empty()) runs.push_back({100, 20000, NAN, NAN});
    for (const jvm_run& r : runs)
        benchmark::RegisterBenchmark("BM_native_run", BM_native_run)
            ->Args({r.nodes, r.maxIter})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    summary_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    print_summary(rep, runs, numpy);
    benchmark::Shutdown();
    return 0;
}
