// The error estimate of a run as the public interface gives it: the engine's estimate on the
// scheme the values choose, with its options.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "../engine/estimate.h"
#include "api.h"

namespace {

// The coarser runs keep dt / dz^2, which holds conduction as stable as the run but lets the
// drainage front cross more of a cell per step: where the scheme's advice finds such a step
// unstable, the coarser run takes the step the advice suggests, and where that makes the coarser
// runs cost more than an eighth of the run's steps times nodes, there is no estimate.
int stable_steps(const settings_values* settings, const scheme_values* scheme,
                 const api_scheme* chosen, settings_values* coarse, engine_estimate* e)
{
    const double dt = settings->real[SETTING_TIME_INTERV];
    const double N = (double)settings->whole[SETTING_NUM_SPACE];
    double cost = 0;
    int slowed = 0;
    for (int k = 0; k < 2; k++) {
        settings_values* c = &coarse[k];
        ff_advice advice;
        memset(&advice, 0, sizeof advice);
        chosen->advise(c, scheme, &advice);
        const double step = c->real[SETTING_TIME_INTERV];
        if (!(advice.maxTimeInterv > 0)) {
            snprintf(e->why, sizeof e->why,
                     "no error estimate: the coarser grid of %lld intervals has no stable explicit "
                     "step (scheme = implicit estimates on any grid)",
                     c->whole[SETTING_NUM_SPACE]);
            return 0;
        }
        if (advice.maxTimeInterv < step) {
            const double safe = advice.suggestedTimeInterv;
            if (c->whole[SETTING_MAX_ITER] > 0)
                c->whole[SETTING_MAX_ITER] =
                    (long long)ceil((double)settings->whole[SETTING_MAX_ITER] * dt / safe);
            c->real[SETTING_TIME_INTERV] = safe;
            slowed = 1;
        }
        cost += (double)c->whole[SETTING_NUM_SPACE] / N * dt / c->real[SETTING_TIME_INTERV];
    }
    if (slowed && cost > 0.125) {
        snprintf(e->why, sizeof e->why,
                 "no error estimate: the coarser explicit grids of %lld and %lld intervals are "
                 "stable only at steps that would cost %.0f %% of the run (an estimate may take "
                 "an eighth; scheme = implicit estimates cheaply)",
                 coarse[0].whole[SETTING_NUM_SPACE], coarse[1].whole[SETTING_NUM_SPACE],
                 100 * cost);
        return 0;
    }
    return 1;
}

} // namespace

extern "C" int ff_estimate_error(const ff_values* values, double fineTime, ff_estimate* out)
{
    memset(out, 0, sizeof *out);
    out->order = out->converged = out->error = NAN;
    settings_values settings;
    scheme_values scheme;
    api_engine_values(values, &settings, &scheme);
    if (!(scheme.real[SCHEME_SETTING_ACCURACY] > 0)) {
        snprintf(out->why, sizeof out->why, "no error estimate: accuracy = 0 turns it off");
        return 0;
    }
    out->asked = 1;
    if (!scheme_settings_check(&scheme, out->why, sizeof out->why)) return 0;
    const api_scheme* chosen = api_scheme_of(&scheme);
    api_scheme_options options = {};
    char note[512];
    if (chosen->prepare) chosen->prepare(&scheme, &options, note, sizeof note);
    engine_estimate e;
    settings_values coarse[2];
    if (engine_estimate_coarser(&settings, chosen->stepper, coarse, &e)
        && stable_steps(&settings, &scheme, chosen, coarse, &e))
        engine_estimate_on(&settings, coarse, chosen->stepper, options.options, fineTime, &e);
    out->made = e.made;
    out->conservative = e.conservative;
    for (int k = 0; k < 3; k++) {
        out->grids[k] = e.grids[k];
        out->times[k] = e.times[k];
    }
    out->order = e.order;
    out->converged = e.converged;
    out->error = e.error;
    snprintf(out->why, sizeof out->why, "%s", e.why);
    return out->made;
}
