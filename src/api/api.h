// The engine's public interface (foamfreeze.h) over the record, the intake and the schemes: what
// its parts share beyond the public header.
#ifndef FOAMFREEZE_API_H
#define FOAMFREEZE_API_H

#include <string>

#include "../engine/engine.h"
#include "../foamfreeze.h"
#include "../parameters/parameters.h"

// The smallest relative tolerance a step in double precision can honour: some thousands of units
// of rounding (2.2e-16), since an error estimate is itself a difference of nearly equal values.
#define API_SMALLEST_REL_TOL 1e-12
// The driest lowest node a pool holds faithfully. Measured on the wet-foam example (an hour): the
// pool's depth agrees to 2e-5 for wet limits from 1e-4 down to 1e-10, is 2e-4 off at 1e-12 and
// 1.3 % at 1e-16, where the foam above holds twice the liquid fraction; the solver's absolute
// tolerance on the area (1e-9 of the wettest) swamps a node that dry.
#define API_SMALLEST_WET_LIMIT 1e-10

// What a scheme's settings make of its options; options is null for a scheme without any.
typedef struct api_scheme_options {
    const void* options;
    alignas(double) unsigned char storage[256];
} api_scheme_options;

// A scheme of the run: the choice of "scheme" it answers to, its stepper, what prepares its
// options and its report line ("" in note when it has none), and whether its fronts table ends
// with the pool's depth.
typedef struct api_scheme {
    int choice;
    const engine_stepper* stepper;
    void (*prepare)(const scheme_values* values, api_scheme_options* options, char* note,
                    size_t size);
    int poolColumn;
    // Its stability advice (into a cleared advice), and what "auto" chooses: a grid (0 refuses)
    // and a step (0 refuses), each with its line or its reason in out.
    void (*advise)(const settings_values* values, const scheme_values* scheme, ff_advice* advice);
    int (*grid)(const settings_values* values, const scheme_values* scheme, ff_auto* out);
    double (*step)(const settings_values* values, const scheme_values* scheme, ff_auto* out);
    int explainsFailures; // 1: its advice names the cause of a failed step
} api_scheme;

// The advice and the "auto" choices of the two schemes.
void api_explicit_advice(const settings_values* values, const scheme_values* scheme,
                         ff_advice* advice);
void api_implicit_advice(const settings_values* values, const scheme_values* scheme,
                         ff_advice* advice);
int api_explicit_grid(const settings_values* values, const scheme_values* scheme, ff_auto* out);
int api_implicit_grid(const settings_values* values, const scheme_values* scheme, ff_auto* out);
double api_explicit_step(const settings_values* values, const scheme_values* scheme, ff_auto* out);
double api_implicit_step(const settings_values* values, const scheme_values* scheme, ff_auto* out);

// numSpace = auto for accuracy (src/api/auto.cpp): doubles the grid chosen in values until the
// error estimate of the time to full freezing meets the values' accuracy or a cap is reached,
// rewriting the grid's choice line of out. Where stepIsAuto, the step is chosen again for every
// grid tried, and its line with it; a given step stays (the explicit scheme refines only while it
// is stable). The explicit scheme also stops before a run that would cost too much.
int api_auto_refine(ff_values* values, int stepIsAuto, ff_auto* out);

// The scheme the values choose (the explicit one for a choice no scheme answers to).
const api_scheme* api_scheme_of(const scheme_values* values);

// Drops the runs the error estimates keep (for tests: the next estimate solves every grid), and
// how many they keep.
void api_estimate_forget(void);
size_t api_estimate_kept(void);

// The public values as the engine takes them: the intake's rows and the scheme's (a word that is
// no choice reads as -1).
void api_engine_values(const ff_values* values, settings_values* intake, scheme_values* scheme);
// The value of row as entered, as text.
void api_value_text(const ff_values* values, int row, char* text, size_t size);
// The index of word among the choices of row, or -1 (also for null).
int api_choice(int row, const char* word);
// The words of a choice as messages list them: "explicit or implicit".
std::string api_words(const ff_setting* s);
// ff_number_text as a string.
std::string api_number(double value);
// A figure of three significant digits, trailing zeros kept ("0.500", "1.00e-05").
std::string api_three(double value);
// v rounded down to one significant digit ("0.04"); v itself when it is not a positive number.
double api_round_down(double v);

// A run as ff_run makes it, also for the entry point: the engine's values, the public ones (for
// a failure's advice; null leaves it out) and the caller's own observers (at most
// API_RUN_EXTRA), which hear the run after the watch and the listener and before the files (the
// entry point's Java view). It throws nothing: a frame buffer it cannot have refuses the run.
#define API_RUN_EXTRA 4
typedef struct api_run_job {
    const settings_values* settings;
    const scheme_values* scheme;
    const ff_values* values;
    const ff_outputs* outputs;
    const ff_listener* listener;
    const engine_observer* extra;
    int extraCount;
} api_run_job;
ff_status api_run(const api_run_job* job, ff_result* result);
// The watch as the engine's array of its values (engine_watch_value order).
void api_watch_values(const ff_watch* watch, double* values);
// And back: a watch from those values (its wet limit and pool bottom are not among them).
void api_watch_from_values(const double* values, ff_watch* watch);

// The shortest significant digits that read back as value (> 0), and the decimal exponent of
// the first: value = 0.d1d2d3... x 10^(exponent + 1).
void api_shortest_digits(double value, std::string* digits, int* exponent);

#endif
