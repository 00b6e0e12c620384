// The discretisation error of a run's time to full freezing and of its fronts, estimated from the
// same column on coarser grids (Richardson extrapolation with the order the grids show), and the
// plain runs without outputs that the estimate is built from.
#ifndef FOAMFREEZE_ESTIMATE_H
#define FOAMFREEZE_ESTIMATE_H

#include "engine.h"

#ifdef __cplusplus
extern "C" {
#endif

// The shares of its own time to full freezing at which a run's fronts are compared across grids:
// a quarter, a half and three quarters of it.
#define ENGINE_FRONT_SHARES 3

// What the estimate takes from one run: its time to full freezing and its two fronts (depths
// below the top, measured as the fronts table measures them) at the shares above.
typedef struct engine_grid_run {
    double time; // s; NAN when the run was not solved or did not freeze
    double upper[ENGINE_FRONT_SHARES], lower[ENGINE_FRONT_SHARES]; // m
} engine_grid_run;

// Runs the settings to their end without observers: the simulated time in s at which the warmest
// node fell below the freezing temperature (the scheme's own located instant where it has one,
// else interpolated between the last two iterations) and the fronts at the shares of it,
// interpolated between iterations. 1, or 0 with time NAN when the run ended otherwise (result
// says how).
int engine_solve_grid(const settings_values* settings, const engine_stepper* stepper,
                      const void* options, engine_grid_run* run, engine_result* result);
// A run not solved: every value NAN.
void engine_grid_run_none(engine_grid_run* run);
// Its time alone; NAN when the run ended otherwise.
double engine_freezing_time(const settings_values* settings, const engine_stepper* stepper,
                            const void* options, engine_result* result);

typedef struct engine_estimate {
    int made;         // 1 when the estimate below was made; 0 with the reason in why
    int conservative; // 1: the grids showed no sane order; error is the move from grids[1] (why)
    int grids[3];     // numSpace of the run and of its two coarser solutions
    double times[3];  // their times to full freezing, s (times[0] the run's own where given)
    double order;     // observed order of convergence
    double converged; // extrapolated time, s
    double error;     // estimated relative error of the run's time (times[0])
    // The fronts: the largest estimated error of the upper and the lower front at the shares of
    // the freezing time, m, by the same extrapolation with the same order (NAN when not made).
    // With the run's fronts the larger of what its move from grids[1] and the coarser grids'
    // move say; without them (a run that was not solved again) from the coarser grids alone.
    double frontsError;
    int frontsFromCoarser; // 1: from grids[1] and grids[2] alone
    char why[256];
} engine_estimate;

// Solves the column of settings on grids half and a quarter as fine (the explicit scheme a third
// and a ninth, with steps that keep dt/dz^2, so that they cost under an eighth of its run: exact
// where they divide the run's grid, else the nearest whole numbers as even or odd as it) and
// estimates the errors: Richardson with the observed order where it lies from 0.8 to 4, else
// (conservative) the whole move from the coarser grid. fineTime is the run's own freezing time
// in s when it is known (the run is then not solved again, and the fronts' error comes from the
// coarser grids), NAN to solve it here as well. 1 when the estimate was made, else 0 with the
// reason in why.
int engine_estimate_error(const settings_values* settings, const engine_stepper* stepper,
                          const void* options, double fineTime, engine_estimate* estimate);

// The two coarser settings engine_estimate_error solves (grids and steps as it says), into
// coarse[0] and coarse[1], and the grids into estimate; 0 with the reason in estimate->why when
// the grid is too coarse.
int engine_estimate_coarser(const settings_values* settings, const engine_stepper* stepper,
                            settings_values* coarse, engine_estimate* estimate);
// The estimate from solved runs on estimate->grids (runs[0] the run's grid, its time NAN where it
// was not solved again) and the run's own time fineTime (NAN: runs[0]'s), as
// engine_estimate_error makes it; the grids and why of a failed run are the caller's. 1 when made.
int engine_estimate_runs(const engine_grid_run* runs, double fineTime, engine_estimate* estimate);

#ifdef __cplusplus
}
#endif

#endif
