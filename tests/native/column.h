// Records of whole columns built from physical settings, and the explicit step loop, for the
// tests that run a scheme over a column. Stand-in for the engine's plain intake: the scaling
// below repeats set_parameters step by step and goes once that intake can be called directly.
#ifndef FOAMFREEZE_TEST_COLUMN_H
#define FOAMFREEZE_TEST_COLUMN_H

#include "parameters/parameters.h"

// Physical settings, the application's units; the defaults are the tests' dry column.
struct column_settings {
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
    long maxIter = 0;
    double bubble[5] = {0, 0, 0, 1e6, 0};
    double phi[5] = {0, 0, 0, 3e-9, 0};
    double etaMax = 1.0;
    double etaMin = 0.001;
    double etaC = 1.0;
    double latent = 334000;
    double cW = 1.0;
    double cp = 4000;
};

// The record intake builds from these settings, eta and capacity filled from level 0.
parameter make_column(const column_settings& settings);

// Iterations first .. last of the explicit scheme, in the run loop's kernel order.
void explicit_iterations(parameter* record, int first, int last);

// Sum of n alpha dz over every node of a level: the total liquid the report prints.
double total_liquid(const parameter* record, int level);

#endif
