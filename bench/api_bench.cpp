// The engine's public interface as a form uses it on every keystroke: check and advise of the
// default column on grids of 150 and 1000 intervals.
#include <benchmark/benchmark.h>

#include "foamfreeze.h"

namespace {

ff_values column(long numSpace)
{
    ff_values v;
    ff_values_default(&v);
    v.whole[ff_settings_find("numSpace")] = numSpace;
    return v;
}

void BM_check(benchmark::State& st)
{
    const ff_values v = column(st.range(0));
    ff_problems problems;
    for (auto _ : st) benchmark::DoNotOptimize(ff_check(&v, &problems));
}

void BM_advise(benchmark::State& st)
{
    const ff_values v = column(st.range(0));
    ff_advice advice;
    for (auto _ : st) {
        ff_advise(&v, &advice);
        benchmark::DoNotOptimize(advice.maxTimeInterv);
    }
}

} // namespace

BENCHMARK(BM_check)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_advise)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
