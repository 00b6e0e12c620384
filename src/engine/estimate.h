// The discretisation error of a run's time to full freezing, estimated from the same column on
// coarser grids (Richardson extrapolation with the order the grids show), and the plain freezing
// time of a run without outputs that the estimate is built from.
#ifndef FOAMFREEZE_ESTIMATE_H
#define FOAMFREEZE_ESTIMATE_H

#include "engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Runs the settings to their end without observers and returns the simulated time in s at which
// the warmest node fell below the freezing temperature: the scheme's own located instant where
// it has one, else interpolated between the last two iterations. NAN when the run ended
// otherwise (result says how).
double engine_freezing_time(const settings_values* settings, const engine_stepper* stepper,
                            const void* options, engine_result* result);

typedef struct engine_estimate {
    int made;         // 1 when the estimate below was made; 0 with the reason in why
    int conservative; // 1: the grids showed no sane order; error is the move from grids[1] (why)
    int grids[3];     // numSpace of the run and of its two coarser solutions
    double times[3];  // their times to full freezing, s
    double order;     // observed order of convergence
    double converged; // extrapolated time, s
    double error;     // estimated relative error of the run's time (times[0])
    char why[256];
} engine_estimate;

// Solves the column of settings on grids half and a quarter as fine (the explicit scheme a third
// and a ninth, with steps that keep dt/dz^2, so that they cost under an eighth of its run: exact
// where they divide the run's grid, else the nearest whole numbers as even or odd as it) and
// estimates the error of the time to full freezing: Richardson with the observed order where it
// lies from 0.8 to 4, else (conservative) the whole move from the coarser grid. fineTime is the run's own freezing time in s when it is known, NAN to
// solve it here as well. 1 when the estimate was made, else 0 with the reason in why.
int engine_estimate_error(const settings_values* settings, const engine_stepper* stepper,
                          const void* options, double fineTime, engine_estimate* estimate);

// The two coarser settings engine_estimate_error solves (grids and steps as it says), into
// coarse[0] and coarse[1]; 0 with the reason in estimate->why when the grid is too coarse.
int engine_estimate_coarser(const settings_values* settings, const engine_stepper* stepper,
                            settings_values* coarse, engine_estimate* estimate);
// The estimate from the run's settings and two coarser ones a caller chose (coarse[0] the finer
// of the two), as engine_estimate_error makes it.
int engine_estimate_on(const settings_values* settings, const settings_values* coarse,
                       const engine_stepper* stepper, const void* options, double fineTime,
                       engine_estimate* estimate);

#ifdef __cplusplus
}
#endif

#endif
