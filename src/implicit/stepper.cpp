// The implicit scheme as a stepper of the run engine: started on the built record with the
// job's implicit_options (the defaults when there are none), one solver call per iteration.
#include "../engine/engine.h"
#include "implicit.h"

#include <stdio.h>

namespace {

int stepper_start(void** state, parameter* record, const void* options, char* message, size_t size)
{
    const implicit_options defaults = implicit_default_options();
    const implicit_options* chosen = options ? (const implicit_options*)options : &defaults;
    *state = implicit_start(record, chosen, message, size);
    return *state != NULL;
}

int stepper_step(void* state, parameter* record, int iter, char* message, size_t size)
{
    return implicit_step((implicit_state*)state, record, iter, message, size);
}

void stepper_finish(void* state)
{
    implicit_finish((implicit_state*)state);
}

void stepper_figures(const void* state, const parameter* record, engine_figures* figures)
{
    implicit_totals totals;
    implicit_totals_get((const implicit_state*)state, &totals);
    // The pool holds liquid only: its volume per unit cross-section is its depth.
    figures->pool = totals.pool * record->lengthScale;
    figures->solverSteps = totals.steps;
}

int stepper_sample(void* state, const parameter* record, double time, double* alpha, double* T)
{
    return implicit_sample((implicit_state*)state, record, time, alpha, T);
}

double stepper_freeze_time(const void* state)
{
    return implicit_freeze_time((const implicit_state*)state);
}

void stepper_watch(void* state, int (*keep_going)(const void*), const void* context)
{
    implicit_watch((implicit_state*)state, keep_going, context);
}

} // namespace

extern "C" const engine_stepper engine_implicit = {
    "implicit",      stepper_start,  stepper_step,        stepper_finish,
    stepper_figures, stepper_sample, stepper_freeze_time, stepper_watch};

extern "C" implicit_options implicit_options_from(const scheme_values* values)
{
    implicit_options options = implicit_default_options();
    options.relTol = values->real[SCHEME_SETTING_REL_TOL];
    options.wetLimit = values->real[SCHEME_SETTING_WET_LIMIT];
    options.bottom = values->choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL ? IMPLICIT_BOTTOM_POOL
                                                                          : IMPLICIT_BOTTOM_CLOSED;
    return options;
}

extern "C" void implicit_describe(const implicit_options* options, char* text, size_t size)
{
    snprintf(text, size,
             "scheme implicit (finite volumes, CVODE BDF with error control): relTol %g, absTol "
             "%g, bottom %s, wetLimit %g",
             options->relTol, options->absTol,
             options->bottom == IMPLICIT_BOTTOM_POOL ? "pool" : "closed", options->wetLimit);
}
