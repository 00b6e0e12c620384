// A run of the column, from plain settings to its end, without any tie to Java: the loop with its
// three tests, a stepper that advances the record one iteration, and observers that are told what
// happens. One engine_run is one run; it keeps nothing between calls, so runs on several threads
// are independent.
#ifndef FOAMFREEZE_ENGINE_H
#define FOAMFREEZE_ENGINE_H

#include <stdio.h>

#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

// How a run ended, or why it did not start.
typedef enum engine_status {
    ENGINE_DONE,         // the loop ended by one of its tests; the end sequence ran
    ENGINE_FAILED,       // a step failed; the end sequence ran, then observers heard of it
    ENGINE_ABORTED,      // an observer ended the run at a refresh; nothing more was done
    ENGINE_BAD_SETTINGS, // refused: the settings give no record that can run
    ENGINE_NO_MEMORY,    // refused: the profiles could not be allocated
    ENGINE_NO_OUTPUT,    // refused: an observer could not open its output
    ENGINE_REFUSED,      // refused by an observer that has reported the reason itself
} engine_status;

// 1 for the statuses of a run that never started: nothing was written anywhere.
int engine_refused(engine_status status);

// What a scheme knows of a run beyond the record, for progress lines, summaries and data files.
typedef struct engine_figures {
    double pool;      // depth of the liquid that ran into the pool below the column, m
    long solverSteps; // internal steps of an adaptive scheme so far
} engine_figures;

// The liquid of a step on the scheme's own grid: what the record's nodes may average away.
typedef struct engine_wet {
    double wettest;   // the largest liquid fraction (a pool's surface node left out)
    double depth;     // of the node that has it, below the top, m
    double thickness; // of the layer wetter than the scheme's wet limit, m
} engine_wet;

// A scheme that advances the record by one iteration. step() advances from simulated time
// (iter - 1) dt to iter dt: it writes level_new(iter) of alpha and T and fills eta, capacity, Q
// and the fronts. It returns 1, or 0 with the reason in message; the engine then ends the run
// through the end sequence and reports the failure.
typedef struct engine_stepper {
    const char* name;
    // Prepares a run on the built record; 0 refuses it (the settings do not suit the scheme).
    int (*start)(void** state, parameter* record, const void* options, char* message, size_t size);
    int (*step)(void* state, parameter* record, int iter, char* message, size_t size);
    // Releases what start made; called once for every successful start.
    void (*finish)(void* state);
    // Its figures of the run so far; null for a scheme that has none beyond the record.
    void (*figures)(const void* state, const parameter* record, engine_figures* figures);
    // Optional: the state at simulated time `time` s within the last step (dense output),
    // dimensionless as in the record, into alpha and T (numSpace + 1 values each); 0 when it cannot.
    int (*sample)(void* state, const parameter* record, double time, double* alpha, double* T);
    // Optional: the simulated time in s at which the warmest node reached the freezing
    // temperature within the last step, located by the scheme; negative while it has not.
    double (*freeze_time)(const void* state);
    // Optional: how the scheme may ask, inside a long step, whether the run is to go on. A step
    // that hears no returns early with the state it reached, and the run ends as a stopped one.
    void (*watch)(void* state, int (*keep_going)(const void* context), const void* context);
    // Optional: told once after start the simulated seconds between saved instants, so that
    // sample can give every instant within a step however long the step is.
    void (*schedule)(void* state, double saveEvery);
    // Optional: the liquid measured on the scheme's own grid after the last step (a scheme whose
    // grid is not the record's); 0 when it has none.
    int (*wet)(const void* state, struct engine_wet* wet);
} engine_stepper;

// The described explicit scheme: the six kernels in their order.
extern const engine_stepper engine_explicit;
// 1 when the explicit scheme cannot start from this initial area at node of numSpace intervals.
int engine_explicit_refuses_area(double area, int node, int numSpace);

// What a run tells the outside. Every callback may be null; each is called on the run's thread,
// for the observers in their order.
typedef struct engine_observer {
    void* context;
    // Before the run, once the record is built and checked: acquire what the observer needs.
    // ENGINE_DONE lets the run go on; any other status refuses it (with the reason in message,
    // for ENGINE_NO_OUTPUT and ENGINE_BAD_SETTINGS). The first refusal ends the start, so an
    // observer that creates a file comes after those that may refuse for other reasons.
    engine_status (*start)(void* context, const parameter* record, char* message, size_t size);
    // Once every observer has started: the record before the first iteration.
    void (*begin)(void* context, const parameter* record);
    // Read where the loop tests "not stopped": 0 ends the run.
    int (*keep_going)(void* context);
    // Called after every iteration; returns when the run may go on.
    void (*hold)(void* context);
    // A display refresh: every plotFreq iterations and once at the end; 0 aborts the run.
    int (*refresh)(void* context, const parameter* record, int iter);
    // A profile snapshot: every printFreq iterations and once at the end.
    void (*snapshot)(void* context, const parameter* record, int iter);
    // After the final snapshot; iter is the number of the last iteration.
    void (*end)(void* context, const parameter* record, int iter);
    // After end, when a step failed.
    void (*failure)(void* context, const parameter* record, int iter, const char* message);
    // Right before each refresh, when the stepper has figures: the scheme's figures.
    void (*figures)(void* context, const engine_figures* figures);
    // After every sound step: the new level of the record.
    void (*step)(void* context, const parameter* record, int iter);
    // A saved instant: at the start, every saveEvery simulated seconds and at the end. alpha and
    // T are dimensionless as in the record (numSpace + 1 values); time in s. A scheme without
    // dense output gives the nearest iteration and its time.
    void (*instant)(void* context, const parameter* record, int iter, double time,
                    const double* alpha, const double* T);
    // Once, before the end's refresh, when the column froze: the located time in s (between the
    // last two iterations) and the depth of the node that froze last, m.
    void (*froze)(void* context, double time, double depth);
    // After every sound step, before step, when the stepper measures its own grid's liquid.
    void (*wet)(void* context, const engine_wet* wet, int iter);
} engine_observer;

// What engine_run was asked to do.
typedef struct engine_job {
    const settings_values* settings;
    const engine_stepper* stepper; // null: engine_explicit
    const void* options;           // handed to the stepper's start
    const engine_observer* observers;
    int observerCount;
    double saveEvery; // simulated seconds between saved instants; 0: engine_default_save_every
} engine_job;

// Why the loop ended: the test that ended it, or what cut it short.
typedef enum engine_end {
    ENGINE_END_NONE,            // the run did not start
    ENGINE_END_FROZEN,          // every node is below the freezing temperature
    ENGINE_END_ITERATION_LIMIT, // more than maxIter iterations done
    ENGINE_END_TIME_LIMIT,      // the iterations that reach maxTime done
    ENGINE_END_STOPPED,         // an observer's keep_going asked to stop
    ENGINE_END_FAILED,          // a step failed
    ENGINE_END_ABORTED,         // a refresh ended the run
    ENGINE_END_COUNTER,         // the 32-bit iteration counter ran out
} engine_end;

typedef struct engine_result {
    engine_status status;
    engine_end end;
    int iter;           // the number of the last iteration done
    char message[1024]; // why it was refused or failed; "" otherwise
} engine_result;

// Runs one job to its end. The record and everything the stepper made are released before it
// returns; what the observers hold is theirs to release.
engine_status engine_run(const engine_job* job, engine_result* result);

// 1 when the new level of alpha and T is finite and alpha is not negative.
int step_is_sound(const parameter* record, int iter);
// Describes the first unsound node of the new level, for a run of the named scheme.
void describe_unsound_step(const parameter* record, int iter, const char* scheme, char* message,
                           size_t size);

// Opens the file at path for writing, for an observer's start: ENGINE_DONE, or ENGINE_NO_OUTPUT
// with "cannot open the <what> "<path>": <the system's reason>" in message.
engine_status engine_open_output(const char* path, const char* what, FILE** file, char* message,
                                 size_t size);
// Closes an open output file and sets *file to null: 0 when every write and the close succeeded,
// otherwise errno of the failure (for a failed write, errno as the caller left it), EIO for none.
int engine_close_output(FILE** file);

// The report as an observer: the header at the start, then the snapshots. The file is opened at
// start (a run refused before leaves no trace) and closed by engine_report_close.
typedef struct engine_report {
    const char* path;
    FILE* file;
    const char* note; // a comment line written right after the header; null for none
    int error;        // errno of the first write that failed; 0 while every write succeeded
} engine_report;

engine_observer engine_report_observer(engine_report* report);
// Closes the report; 1 when everything was written, also when it was never opened. Otherwise
// error holds the system's reason (EIO when it gave none).
int engine_report_close(engine_report* report);

// The full-precision tables beside the report, as an observer: every node's profiles and the
// fronts (engine_measure_column, with the record's nodal fronts beside them) at every saved
// instant, the start and the end among them; the last fronts row holds the located meeting of the
// fronts. A null path leaves its table out; with both null the observer opens nothing. With
// poolColumn the fronts table ends each row with the pool's depth the scheme reports and the
// foam's and pool's liquid together.
typedef struct engine_tables {
    const char* profilesPath;
    const char* frontsPath;
    double timeInterv;
    int poolColumn; // 1: the fronts table has the pool's columns, from the scheme's figures
    // Filled by the observer:
    FILE* profiles;
    FILE* fronts;
    int began;         // 1 once the run has begun: only then do the files stay
    int lastProfile;   // iteration of the latest profile instant written; -1 before the first
    double heightStep; // node spacing, m
    int pending;       // 1 while the latest fronts row waits for the meeting of the fronts
    int pendingIter;
    double pendingTime;
    // upper and lower front, frozen share, liquid, warmest, the two nodal fronts, pool
    double pendingRow[8];
    double pool; // the pool's depth in the latest figures, m
    double metTime, metDepth;
} engine_tables;

engine_observer engine_tables_observer(engine_tables* tables);
// Dimensionless profiles alpha and T of the record (numSpace + 1 values) in the units of the
// profiles table: liquid fraction, Plateau-border area (m^2) and temperature (K).
void engine_tables_profile(const parameter* record, const double* alpha, const double* T,
                           double* liquid, double* area, double* temperature);
// Writes what waits, closes both tables and, for a run that never began, removes them; 1 when
// everything was written, also when nothing was opened.
int engine_tables_close(engine_tables* tables);

// What a person reads of the column, measured natively. Fronts: where T crosses tFreeze,
// linearly interpolated between nodes, the upper the first crossing from the top and the lower
// the last from the bottom, so the upper front never lies below the lower one; a frozen column
// has both where its last node froze. Liquid: the integral of the liquid fraction over the
// height, half cells at the two end nodes (m^3/m^2).
typedef struct engine_column {
    double upper;       // depth of the upper front below the top, m
    double lower;       // depth of the lower front below the top, m
    double frozenShare; // share of the height above the upper and below the lower front
    double liquid;      // liquid volume per unit cross-section, m
    double warmest;     // the highest temperature, K
} engine_column;

// The column of the dimensionless profiles alpha and T (numSpace + 1 values) of the record.
void engine_measure_column(const parameter* record, const double* alpha, const double* T,
                           engine_column* column);
// The simulated seconds between saved instants when the settings leave it open: about 200
// instants over the freezing time a conduction estimate expects, or over the time limit.
double engine_default_save_every(const parameter* record, double timeInterv);

// The watch: after every step the largest liquid fraction (where, when), the over-wet layer and,
// in the explicit scheme, the odd-even zig-zag of its conduction stencil; at every refresh the
// column; once frozen, the located freezing time. Values in SI units; NaN where nothing happened.
typedef struct engine_watch {
    // Set by the caller:
    double wetLimit; // liquid fraction above which the foam counts as over-wet
    double timeInterv;
    int poolBottom;   // 1: the bottom node is the pool's surface, held at the limit, not counted
    int zigzag;       // 1: look for the odd-even zig-zag (the explicit scheme)
    double saveEvery; // the job's; 0 becomes engine_default_save_every at the start
    // Filled by the observer:
    double time;                            // simulated time of the latest refresh, s
    engine_column column;                   // at the latest refresh
    double liquidStart;                     // at the start, m
    double wetMax, wetMaxDepth, wetMaxTime; // the largest liquid fraction over the run
    double wetThickness,
        wetThicknessMax; // of the over-wet layer after the latest step, and its largest, m
    double wetSince, wetSinceFraction,
        wetSinceDepth; // when it first appeared, its wettest node then
    double zigzagTime, zigzagDepth, zigzagAmplitude; // first detection; amplitude in K
    double zigzagWarmest, ceiling; // the warmest then; the warmest it started or is held at, K
    double frozenTime, frozenDepth;
    double overfullTime, overfullFraction, overfullDepth; // a liquid fraction above 1 first
    double heightStep, height;
    int schemeWet; // 1 once the scheme measures the liquid on its own grid
} engine_watch;

// The watch's values as one array, in this order, for front ends that take numbers.
enum engine_watch_value {
    WATCH_TIME,
    WATCH_UPPER,
    WATCH_LOWER,
    WATCH_FROZEN_SHARE,
    WATCH_LIQUID,
    WATCH_LIQUID_START,
    WATCH_WARMEST,
    WATCH_WET_MAX,
    WATCH_WET_MAX_DEPTH,
    WATCH_WET_MAX_TIME,
    WATCH_WET_THICKNESS,
    WATCH_WET_THICKNESS_MAX,
    WATCH_WET_SINCE,
    WATCH_WET_SINCE_FRACTION,
    WATCH_WET_SINCE_DEPTH,
    WATCH_ZIGZAG_TIME,
    WATCH_ZIGZAG_DEPTH,
    WATCH_ZIGZAG_AMPLITUDE,
    WATCH_ZIGZAG_WARMEST,
    WATCH_CEILING,
    WATCH_FROZEN_TIME,
    WATCH_FROZEN_DEPTH,
    WATCH_SAVE_EVERY,
    WATCH_OVERFULL_TIME,
    WATCH_OVERFULL_FRACTION,
    WATCH_OVERFULL_DEPTH,
    WATCH_VALUES
};

engine_observer engine_watch_observer(engine_watch* watch);

#ifdef __cplusplus
}
#endif

#endif
