// The error estimate of a run as the public interface gives it: the engine's estimate on the
// scheme the values choose, with its options.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "../engine/estimate.h"
#include "api.h"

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
    engine_estimate_error(&settings, chosen->stepper, options.options, fineTime, &e);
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
