// The column the benchmarks run: the settings of a freezing run, the record built from them
// without a JVM, and a state partway through the run.
#ifndef FOAMFREEZE_BENCH_CASE_H
#define FOAMFREEZE_BENCH_CASE_H

#include "model/model.h"

// The settings fields the intake reads, with the values BenchRun.java uses.
struct bench_settings {
    double tempInitial = 293.15;
    double tempFreeze = 273.15;
    double tempBottom = 253.15;
    double tempTop = 253.15;
    double foamHeight = 0.1;
    double gravity = 9.81;
    double density = 1000;
    double thermCond = 0.5;
    double surfTens = 0.03;
    int numSpace = 100;
    double timeInterv = 0.01;
    int plotFreq = 1000000000;
    int printFreq = 1000000000;
    long maxIter = 20000;
    double bubble[5] = {0, 0, 0, 1e6, 0};
    double phi[5] = {0, 0, 0, 3e-9, 0};
    double etaMax = 1.0;
    double etaMin = 0.001;
    double etaC = 1.0;
    double latent = 334000;
    double cW = 1.0;
    double cp = 4000;
};

// Fills the record as the intake does (same scales, same operation order), builds the initial
// profiles and the work profiles, and fills eta and capacity once as the entry point does.
void bench_record(parameter* record, const bench_settings& s);

// One pass of the run loop without JNI: the frozen test, the six kernels in the loop's order
// and the soundness check of the entry point. Returns 0 when the loop would end.
int bench_iteration(parameter* record, int iter);

const int bench_base_iterations = 40000;

// A column partway through freezing at numSpace nodes: the default case run at numSpace 100
// for bench_base_iterations steps, then sampled onto the finer grid (linear interpolation of
// alpha and T; n from its cubic). dt is scaled with dz^2 so that the explicit step stays as
// stable as at numSpace 100. The returned record owns its profiles (free_profiles).
void bench_state(parameter* record, int numSpace, int* iterDone);

// A record with the scalars of from and profiles of its own, filled from from's.
void bench_clone(parameter* to, const parameter* from);

// Copies every profile of from into to (same numSpace, both allocated).
void bench_copy_state(parameter* to, const parameter* from);

#endif
