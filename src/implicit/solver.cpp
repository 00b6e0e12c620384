// Time integration of the column by CVODE: BDF of variable order and step, Newton iterations on
// the analytic Jacobian, solved by block elimination down the column. The largest internal step
// is the record's dt and every call ends exactly on iter dt, so outputs fall on the same
// simulated times as the explicit scheme's. Linear invariants (the liquid, with the pool; the
// enthalpy, with what crossed the end faces) are kept by the BDF formulas themselves, to rounding.
#include "implicit.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <cvode/cvode.h>
#include <cvode/cvode_ls.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>

#include "../model/model.h"
#include "sundials_compat.h"

struct implicit_state {
    implicit_column column;
    implicit_options options;
    SUNContext context;
    void* cvode;
    N_Vector y;
    N_Vector tolerances;
    N_Vector constraints;
    SUNMatrix jacobian;
    SUNLinearSolver linear;
    double* slopes;        // f(y) at an output, for the faces' fluxes
    double wetDepth;       // of the layer wetter than wetLimit after the last step
    double wettest;        // the largest liquid fraction but a pool's surface node's
    int wettestNode;       // the first node that has it
    double freezeEnthalpy; // E(tFreeze): a node is warmer than freezing exactly when its E is above
    double frozenAt; // scaled time the warmest node fell to freezing in the last step; -1 if not
    int (*keepGoing)(const void* context); // null: nobody asks to stop
    const void* keepContext;
    struct timespec lastAsked; // when keepGoing was last called
    int stopped;               // 1 when keepGoing said no inside the current step
    char solverMessage[256];
    // The saved instants of the latest step, as the record holds them (alpha then T of every
    // record node per instant), taken from the solver's interpolation while it integrated.
    double every;      // s between saved instants; 0: none kept
    double* keptTimes; // s
    double* kept;
    int keptCount, keptRoom;
    // The state at the latest root of the freezing test, as the record holds it, so that the
    // column can be seen at its located freezing instant; rootTime -1 while there is none.
    double* rootValues;
    double rootTime; // scaled
};

namespace {

// Beyond this many internal steps inside one dt the solver is struggling, not progressing.
const long max_steps_per_call = 20000;
// Saved instants kept within one iteration, and the memory they may take.
const int max_kept_per_call = 1001;
const double kept_bytes = 64.0 * 1024 * 1024;
// Roots of the freezing test within one iteration before the rest of it is integrated at once.
const int max_roots_per_call = 100;

void say(char* message, size_t size, const char* format, ...)
{
    if (message == NULL || size == 0) return;
    va_list args;
    va_start(args, format);
    vsnprintf(message, size, format, args);
    va_end(args);
}

// 1 when the run is to stop: asked of keepGoing at most every tenth of a second, so that a stop
// is heard within a second however long a step is, at no cost to short steps.
int stop_requested(implicit_state* state)
{
    if (state->keepGoing == NULL) return 0;
    if (state->stopped) return 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double since = (double)(now.tv_sec - state->lastAsked.tv_sec)
                         + 1e-9 * (double)(now.tv_nsec - state->lastAsked.tv_nsec);
    if (since < 0.1) return 0;
    state->lastAsked = now;
    state->stopped = !state->keepGoing(state->keepContext);
    return state->stopped;
}

int rhs(double, N_Vector y, N_Vector ydot, void* data)
{
    implicit_state* state = (implicit_state*)data;
    if (stop_requested(state)) return -1; // unrecoverable: CVODE returns at once
    return implicit_rhs(&state->column, N_VGetArrayPointer(y), N_VGetArrayPointer(ydot));
}

int jacobian(double, N_Vector y, N_Vector, SUNMatrix J, void* data, N_Vector, N_Vector, N_Vector)
{
    implicit_state* state = (implicit_state*)data;
    if (stop_requested(state)) return -1;
    return implicit_jacobian(&state->column, N_VGetArrayPointer(y), implicit_blocks_of(J));
}

// Zero where the warmest node is at the freezing temperature: the largest enthalpy of a node less
// E(tFreeze). E grows with T, so the root is that of the warmest temperature, found without
// inverting the enthalpy law.
int warmest_above_freezing(double, N_Vector yv, double* g, void* data)
{
    implicit_state* state = (implicit_state*)data;
    const implicit_column* column = &state->column;
    const int N = column->numSpace;
    const double* y = N_VGetArrayPointer(yv);
    double warmest = -INFINITY;
    for (int i = 0; i <= N; i++) {
        double E;
        if (i == 0 || i == N) E = implicit_enthalpy(&column->view, y[2 + 2 * i]); // held T
        else {
            double fraction = column->n[i] * (y[1 + 2 * i] > 0 ? y[1 + 2 * i] : 0);
            if (fraction < IMPLICIT_EMPTY_FRACTION) fraction = IMPLICIT_EMPTY_FRACTION;
            E = y[2 + 2 * i] / fraction;
        }
        if (E > warmest) warmest = E;
    }
    g[0] = warmest - state->freezeEnthalpy;
    return 0;
}

// CVODE's own messages are kept for ours instead of going to stderr.
void keep_message(IMPLICIT_MESSAGE_PARAMETERS)
{
    if (IMPLICIT_MESSAGE_IS_WARNING(code)) return;
    implicit_state* state = (implicit_state*)data;
    snprintf(state->solverMessage, sizeof state->solverMessage, "%s: %s", function, text);
}

void fill_state(implicit_state* state, const parameter* record)
{
    const implicit_column* column = &state->column;
    const int N = column->numSpace;
    double* y = N_VGetArrayPointer(state->y);
    double* tol = N_VGetArrayPointer(state->tolerances);
    double* positive = N_VGetArrayPointer(state->constraints);
    double alphaMax = 0, energyMax = 0, liquidMax = 0;
    y[0] = 0;
    // The initial areas and temperatures at the scheme's nodes, through the tolerances' storage.
    double* alpha = tol;
    double* temperature = positive;
    implicit_grid_initial(column, record, alpha, temperature);
    for (int i = 0; i <= N; i++) {
        const double a = alpha[i];
        const double T = temperature[i];
        y[1 + 2 * i] = a;
        y[2 + 2 * i] = i == 0 || i == N ? T : column->n[i] * a * implicit_enthalpy(record, T);
        alphaMax = fmax(alphaMax, a);
        liquidMax = fmax(liquidMax, column->n[i] * a);
        if (i > 0 && i < N) energyMax = fmax(energyMax, y[2 + 2 * i]);
    }
    if (!(energyMax > 0)) energyMax = liquidMax;
    y[2 * N + 3] = 0;
    y[2 * N + 4] = 0;

    const double abs = state->options.absTol;
    tol[0] = tol[2 * N + 3] = abs * energyMax * record->height;
    tol[2 * N + 4] = abs * liquidMax * record->height;
    positive[0] = positive[2 * N + 3] = 0;
    positive[2 * N + 4] =
        0; // never falls, and a clip at the kink where it starts would lose liquid
    for (int i = 0; i <= N; i++) {
        const bool end = i == 0 || i == N;
        tol[1 + 2 * i] = abs * alphaMax;
        tol[2 + 2 * i] = end ? abs : abs * energyMax;
        positive[1 + 2 * i] = 1;
        positive[2 + 2 * i] = end ? 0 : 1;
    }
}

// Creates everything CVODE needs; 0 with a message at the first thing that fails.
int build_solver(implicit_state* state, const parameter* record, char* message, size_t size)
{
    const long size_y = implicit_size(state->column.numSpace);
    if (SUNContext_Create(IMPLICIT_NO_COMM, &state->context) != 0) {
        say(message, size, "the implicit solver could not start: no memory for its context");
        return 0;
    }
    state->y = N_VNew_Serial(size_y, state->context);
    state->tolerances = N_VNew_Serial(size_y, state->context);
    state->constraints = N_VNew_Serial(size_y, state->context);
    state->slopes = (double*)malloc((size_t)size_y * sizeof(double));
    if (!state->y || !state->tolerances || !state->constraints || !state->slopes) {
        say(message, size, "the implicit solver could not start: no memory for %ld unknowns",
            size_y);
        return 0;
    }
    fill_state(state, record);

    state->cvode = CVodeCreate(CV_BDF, state->context);
    if (state->cvode == NULL) {
        say(message, size, "the implicit solver could not start: no memory for CVODE");
        return 0;
    }
    implicit_keep_messages(state->context, state->cvode, keep_message, state);
    state->jacobian = implicit_blocks_matrix(state->column.numSpace, state->context);
    state->linear = state->jacobian ? implicit_blocks_solver(state->context) : NULL;
    int flag = state->linear ? CV_SUCCESS : CV_MEM_FAIL;
    if (flag == CV_SUCCESS) flag = CVodeInit(state->cvode, rhs, 0.0, state->y);
    if (flag == CV_SUCCESS)
        flag = CVodeSVtolerances(state->cvode, state->options.relTol, state->tolerances);
    if (flag == CV_SUCCESS) flag = CVodeSetUserData(state->cvode, state);
    if (flag == CV_SUCCESS)
        flag = CVodeSetLinearSolver(state->cvode, state->linear, state->jacobian);
    if (flag == CV_SUCCESS) flag = CVodeSetJacFn(state->cvode, jacobian);
    // A fresh Jacobian and factorisation at every step: both cost about one evaluation of f, and
    // a node crossing the latent-heat peak changes its slopes thirtyfold within a step, which
    // with an older Jacobian fails the Newton iteration and cuts the step.
    if (flag == CV_SUCCESS) flag = CVodeSetLSetupFrequency(state->cvode, 1);
    if (flag == CV_SUCCESS) flag = CVodeSetJacEvalFrequency(state->cvode, 1);
    if (flag == CV_SUCCESS) flag = CVodeSetMaxStep(state->cvode, record->dt);
    if (flag == CV_SUCCESS) flag = CVodeSetMaxNumSteps(state->cvode, max_steps_per_call);
    if (flag == CV_SUCCESS) flag = CVodeSetConstraints(state->cvode, state->constraints);
    // The instant of full freezing: the warmest node falling through tFreeze.
    int falling = -1;
    if (flag == CV_SUCCESS) flag = CVodeRootInit(state->cvode, 1, warmest_above_freezing);
    if (flag == CV_SUCCESS) flag = CVodeSetRootDirection(state->cvode, &falling);
    if (flag == CV_SUCCESS) flag = CVodeSetNoInactiveRootWarn(state->cvode);
    if (flag != CV_SUCCESS) {
        char* name = CVodeGetReturnFlagName(flag);
        say(message, size, "the implicit solver could not start (%s%s%s)", name ? name : "?",
            state->solverMessage[0] ? ", " : "", state->solverMessage);
        free(name);
        return 0;
    }
    return 1;
}

// The largest liquid fraction and the over-wet layer of the state, the pool's surface node left
// out.
void measure_wetness(implicit_state* state)
{
    const implicit_column* column = &state->column;
    const int N = column->numSpace;
    const double* y = N_VGetArrayPointer(state->y);
    // The lowest node of a pool bottom sits at the wet limit by construction.
    const int last = state->options.bottom == IMPLICIT_BOTTOM_POOL ? N - 1 : N;
    double wet = 0;
    state->wettest = -INFINITY;
    state->wettestNode = 0;
    for (int i = 0; i <= last; i++) {
        const double liquid = column->n[i] * y[1 + 2 * i];
        if (liquid > state->options.wetLimit) wet += implicit_width(column, i);
        if (liquid > state->wettest) {
            state->wettest = liquid;
            state->wettestNode = i;
        }
    }
    state->wetDepth = wet;
}

// State y at the record's nodes: T of every record node and, as its alpha, the liquid of its cell.
void record_values(const implicit_state* state, const parameter* record, const double* y,
                   double* alpha, double* T)
{
    const implicit_column* column = &state->column;
    const int N = record->numSpace;
    implicit_grid_liquid(column, record, y, alpha);
    for (int i = 0; i <= N; i++) {
        const int j = column->at[i];
        if (i == 0 || i == N) {
            T[i] = y[2 + 2 * j];
            continue;
        }
        double fraction = column->n[j] * (y[1 + 2 * j] > 0 ? y[1 + 2 * j] : 0);
        if (fraction < IMPLICIT_EMPTY_FRACTION) fraction = IMPLICIT_EMPTY_FRACTION;
        T[i] = implicit_temperature(record, y[2 + 2 * j] / fraction, column->T[j]);
    }
}

// Room for the instants of one iteration: 0 when there is no memory (they are then not kept).
int kept_room(implicit_state* state, const parameter* record, int wanted)
{
    if (wanted <= state->keptRoom) return 1;
    const size_t values = 2 * (size_t)(record->numSpace + 1);
    double* times = (double*)realloc(state->keptTimes, (size_t)wanted * sizeof(double));
    if (times != NULL) state->keptTimes = times;
    double* kept =
        times ? (double*)realloc(state->kept, (size_t)wanted * values * sizeof(double)) : NULL;
    if (kept != NULL) state->kept = kept;
    if (times == NULL || kept == NULL) return 0;
    state->keptRoom = wanted;
    return 1;
}

// Keeps the state at a root of the freezing test; without memory the root is still located.
void keep_root(implicit_state* state, const parameter* record, double at)
{
    const size_t values = 2 * (size_t)(record->numSpace + 1);
    if (state->rootValues == NULL) state->rootValues = (double*)malloc(values * sizeof(double));
    if (state->rootValues == NULL) return;
    record_values(state, record, N_VGetArrayPointer(state->y), state->rootValues,
                  state->rootValues + record->numSpace + 1);
    state->rootTime = at;
}

// Integrates to scaled time tout, noting the roots of the freezing test on the way (at most
// max_roots_per_call of them an iteration: the rest of it is then integrated at once).
int advance(implicit_state* state, const parameter* record, double tout, double* reached,
            double* located, int* roots)
{
    int flag = CVode(state->cvode, tout, state->y, reached, CV_NORMAL);
    for (; flag == CV_ROOT_RETURN && *roots < max_roots_per_call; (*roots)++) {
        *located = *reached;
        keep_root(state, record, *reached);
        flag = CVode(state->cvode, tout, state->y, reached, CV_NORMAL);
    }
    return flag;
}

// Integrates through the saved instants that fall within the iteration from `from` to the
// scaled time `target`, keeping the state at each: CVODE's steps stay those of one call to
// target (the stop time), each instant interpolated within the step that passed it. Returns the
// last flag; a failure is left to the caller.
int advance_through_instants(implicit_state* state, const parameter* record, double from,
                             double target, double* reached, double* located, int* roots)
{
    state->keptCount = 0;
    if (!(state->every > 0)) return CV_SUCCESS;
    const double scale = record->timeScale;
    const double fuzz = 1e-9 * state->every; // an instant on an iteration's end belongs to it
    const double start = from * scale + fuzz, end = target * scale + fuzz;
    // The first instant after start; so far into the run that instants no longer differ in a
    // double (k + 1 == k), none can be told apart and none is kept.
    double k = floor(start / state->every);
    for (int tries = 0; tries < 3 && k * state->every <= start; tries++) k++;
    if (!(k * state->every > start) || !(k + 1 > k)) return CV_SUCCESS;
    if (!(k * state->every <= end)) return CV_SUCCESS;
    const double last = floor(end / state->every);
    const double count = last - k + 1;
    const double each = 2.0 * (record->numSpace + 1) * sizeof(double);
    int room = count < max_kept_per_call ? (int)count : max_kept_per_call;
    if (room * each > kept_bytes)
        room = (int)(kept_bytes / each) > 1 ? (int)(kept_bytes / each) : 1;
    if (!kept_room(state, record, room)) return CV_SUCCESS;
    const size_t values = 2 * (size_t)(record->numSpace + 1);
    int flag = CV_SUCCESS;
    for (int kept = 0; kept < room && k <= last; kept++) {
        // The first of them in order, and the last instant of the iteration at the end.
        const double at = kept == room - 1 ? last * state->every : k * state->every;
        flag = advance(state, record, fmin(at / scale, target), reached, located, roots);
        if (flag < 0) return flag;
        double* values_at = state->kept + (size_t)kept * values;
        record_values(state, record, N_VGetArrayPointer(state->y), values_at,
                      values_at + record->numSpace + 1);
        state->keptTimes[kept] = at;
        state->keptCount = kept + 1;
        k++;
    }
    return flag;
}

// The new state into level `level` of the record, with the properties and fluxes that go with it:
// the temperatures of the record's nodes (nodes of the scheme's grid too), the liquid of their
// cells.
void write_level(implicit_state* state, parameter* record, int level)
{
    const int N = record->numSpace;
    const double* y = N_VGetArrayPointer(state->y);
    implicit_column* column = &state->column;
    implicit_rhs(column, y, state->slopes);
    double* alpha = record->alpha[level];
    double* T = record->T[level];
    implicit_grid_liquid(column, record, y, alpha);
    for (int i = 0; i <= N; i++) T[i] = column->T[column->at[i]];
    // The flux across the scheme's face right above each record node.
    record->Q[0] = 0;
    for (int k = 1; k <= N; k++) record->Q[k] = column->flux[column->at[k]] / record->n[k];
    calc_eta_of(record, T, record->eta);
    calc_cp_of(record, T, record->capacity);
    measure_wetness(state);
}

} // namespace

extern "C" implicit_state* implicit_start(parameter* record, const implicit_options* options,
                                          char* message, size_t size)
{
    if (!implicit_check(record, options, message, size)) return NULL;
    implicit_state* state = (implicit_state*)calloc(1, sizeof(implicit_state));
    if (state == NULL) {
        say(message, size, "the implicit solver could not start: out of memory");
        return NULL;
    }
    state->options = *options;
    state->freezeEnthalpy = implicit_enthalpy(record, record->tFreeze);
    state->frozenAt = -1;
    state->rootTime = -1;
    if (!implicit_column_init(&state->column, record, options->bottom, options->wetLimit)) {
        say(message, size, "the implicit solver could not start: out of memory");
        implicit_finish(state);
        return NULL;
    }
    if (!build_solver(state, record, message, size)) {
        implicit_finish(state);
        return NULL;
    }
    measure_wetness(state);
    return state;
}

extern "C" int implicit_step(implicit_state* state, parameter* record, int iter, char* message,
                             size_t size)
{
    const double target = (double)iter * record->dt;
    double reached = 0;
    CVodeGetCurrentTime(state->cvode, &reached);
    if (!(target > reached)) {
        say(message, size, "implicit step %d asks for time %g, not after the %g reached", iter,
            target, reached);
        return 0;
    }
    state->solverMessage[0] = '\0';
    state->frozenAt = -1;
    state->stopped = 0;
    CVodeSetStopTime(state->cvode, target);
    double located = -1;
    // A root ends a call early: note the instant and go on to the end of the iteration.
    int roots = 0;
    int flag = advance_through_instants(state, record, reached, target, &reached, &located, &roots);
    if (flag >= 0) flag = advance(state, record, target, &reached, &located, &roots);
    if (flag < 0 && state->stopped) {
        // Stopped from outside: the state at the last internal step, which CVODE kept.
        CVodeGetCurrentTime(state->cvode, &reached);
        if (CVodeGetDky(state->cvode, reached, 0, state->y) == CV_SUCCESS) {
            write_level(state, record, iter % 2);
            det_freezing_front(record, iter);
            return 1;
        }
    }
    if (flag < 0) {
        char* name = CVodeGetReturnFlagName(flag);
        say(message, size,
            "iteration %d: the implicit solver gave up at %.6g s of simulated time (%s%s%s); "
            "try a smaller \"timeInterv\", a looser \"relTol\" or a finer \"numSpace\"",
            iter, reached * record->timeScale, name ? name : "?",
            state->solverMessage[0] ? ": " : "", state->solverMessage);
        free(name);
        return 0;
    }
    write_level(state, record, iter % 2);
    det_freezing_front(record, iter);
    // Only a fall that the iteration ends below freezing is the column's freezing instant.
    if (array_max(record->T[iter % 2], record->numSpace) < record->tFreeze)
        state->frozenAt = located;
    return 1;
}

extern "C" double implicit_freeze_time(const implicit_state* state)
{
    return state->frozenAt < 0 ? -1 : state->frozenAt * state->column.view.timeScale;
}

extern "C" int implicit_sample(implicit_state* state, const parameter* record, double time,
                               double* alpha, double* T)
{
    const size_t values = 2 * (size_t)(record->numSpace + 1);
    if (state->rootTime >= 0 && state->rootTime * state->column.view.timeScale == time) {
        memcpy(alpha, state->rootValues, values / 2 * sizeof(double));
        memcpy(T, state->rootValues + values / 2, values / 2 * sizeof(double));
        return 1;
    }
    for (int k = 0; k < state->keptCount; k++)
        if (state->keptTimes[k] == time) {
            const double* kept = state->kept + (size_t)k * values;
            memcpy(alpha, kept, values / 2 * sizeof(double));
            memcpy(T, kept + values / 2, values / 2 * sizeof(double));
            return 1;
        }
    N_Vector at = N_VClone(state->y);
    if (at == NULL) return 0;
    const int flag = CVodeGetDky(state->cvode, time / record->timeScale, 0, at);
    if (flag == CV_SUCCESS) record_values(state, record, N_VGetArrayPointer(at), alpha, T);
    N_VDestroy(at);
    return flag == CV_SUCCESS;
}

extern "C" int implicit_wet(const implicit_state* state, engine_wet* wet)
{
    const double scale = state->column.view.lengthScale;
    wet->wettest = state->wettest;
    wet->depth = state->column.depth[state->wettestNode] * scale;
    wet->thickness = state->wetDepth * scale;
    return 1;
}

extern "C" void implicit_schedule(implicit_state* state, double every)
{
    state->every = every > 0 && isfinite(every) ? every : 0;
}

extern "C" void implicit_watch(implicit_state* state, int (*keep_going)(const void*),
                               const void* context)
{
    state->keepGoing = keep_going;
    state->keepContext = context;
    clock_gettime(CLOCK_MONOTONIC, &state->lastAsked);
}

extern "C" const implicit_column* implicit_column_of(const implicit_state* state)
{
    return &state->column;
}

extern "C" void implicit_totals_get(const implicit_state* state, implicit_totals* totals)
{
    const int N = state->column.numSpace;
    const double* y = N_VGetArrayPointer(state->y);
    totals->pool = y[2 * N + 4];
    totals->heatIn = y[0] - y[2 * N + 3];
    const implicit_column* column = &state->column;
    totals->liquid = totals->enthalpy = 0;
    for (int i = 0; i <= N; i++) {
        totals->liquid += column->n[i] * y[1 + 2 * i] * implicit_width(column, i);
        if (i > 0 && i < N) totals->enthalpy += y[2 + 2 * i] * implicit_width(column, i);
    }
    totals->steps = 0;
    totals->rhsEvals = 0;
    long count = 0;
    if (CVodeGetNumSteps(state->cvode, &count) == CV_SUCCESS) totals->steps = count;
    long extra = 0;
    if (CVodeGetNumRhsEvals(state->cvode, &count) == CV_SUCCESS) totals->rhsEvals = count;
    if (CVodeGetNumLinRhsEvals(state->cvode, &extra) == CV_SUCCESS) totals->rhsEvals += extra;
}

extern "C" void implicit_finish(implicit_state* state)
{
    if (state == NULL) return;
    if (state->cvode) CVodeFree(&state->cvode);
    if (state->linear) SUNLinSolFree(state->linear);
    if (state->jacobian) SUNMatDestroy(state->jacobian);
    if (state->y) N_VDestroy(state->y);
    if (state->tolerances) N_VDestroy(state->tolerances);
    if (state->constraints) N_VDestroy(state->constraints);
    if (state->context) SUNContext_Free(&state->context);
    free(state->slopes);
    free(state->keptTimes);
    free(state->kept);
    free(state->rootValues);
    implicit_column_free(&state->column);
    free(state);
}
