// The column the benchmarks run: the settings of a freezing run, the record built from them
// by the library's own intake, and a state partway through the run.
#ifndef FOAMFREEZE_BENCH_CASE_H
#define FOAMFREEZE_BENCH_CASE_H

#include "engine/engine.h"
#include "model/model.h"

// The benchmark column's settings at numSpace intervals and the given iteration limit, with the
// step of numSpace 100.
settings_values bench_settings(int numSpace, long maxIter);

// The settings of a whole run, as BenchRun.java makes them: bench_settings with the step scaled
// by (100 / numSpace)^2, so that a fine grid is as stable as numSpace 100.
settings_values bench_run_settings(int numSpace, long maxIter);

// One iteration of the explicit scheme with the engine's soundness check and frozen test.
// Returns 0 when the run would end.
int bench_iteration(parameter* record, int iter);

const int bench_base_iterations = 40000;

// A column partway through freezing at numSpace nodes: the default case run by the engine at
// numSpace 100 for bench_base_iterations steps, then sampled onto the finer grid (linear
// interpolation of alpha and T; n from its cubic). dt is scaled with dz^2 so that the explicit
// step stays as stable as at numSpace 100. The returned record owns its profiles (free_profiles).
void bench_state(parameter* record, int numSpace, int* iterDone);

// A record with the scalars of from and profiles of its own, filled from from's.
void bench_clone(parameter* to, const parameter* from);

// Copies every profile of from into to (same numSpace, both allocated).
void bench_copy_state(parameter* to, const parameter* from);

#endif
