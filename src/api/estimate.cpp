// The error estimate of a run as the public interface gives it: the engine's estimate on the
// scheme the values choose, with its options, from runs kept for the process's later estimates.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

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

// The estimate's own runs of the implicit scheme: every grid (the run's too) on one step and one
// tolerance, so that what the time integration adds is alike on the three grids and small against
// their differences, whatever the run's own step. The step is the spacing of the instants a run
// saves by default (about 200 over the expected freezing, which keeps the fronts between them
// exact to a micrometre); the tolerance no tighter than 1e-5 (or a thousandth of the accuracy
// asked): from 1e-6 to 1e-5 the wet example's freezing time moves by 0.04 s, at 1e-4 by 3 s.
void implicit_estimate_runs(settings_values* runs, int count, scheme_values* scheme)
{
    for (int k = 0; k < count; k++) {
        settings_values* settings = &runs[k];
        parameter scales;
        intake_scales(&scales, settings);
        const double step = settings->real[SETTING_TIME_INTERV];
        const double every = engine_default_save_every(&scales, step);
        if (settings->whole[SETTING_MAX_ITER] > 0)
            settings->whole[SETTING_MAX_ITER] =
                (long long)ceil((double)settings->whole[SETTING_MAX_ITER] * step / every);
        settings->real[SETTING_TIME_INTERV] = every;
    }
    const double loosest = fmin(1e-5, 1e-3 * scheme->real[SCHEME_SETTING_ACCURACY]);
    double* relTol = &scheme->real[SCHEME_SETTING_REL_TOL];
    *relTol = fmax(*relTol, loosest);
    scheme->real[SCHEME_SETTING_ACCURACY] = 0; // no longer part of the run
}

// The runs the estimates of this process solved, kept by their settings: the same settings solve
// to the same bits, so a kept run is what solving it again would give. auto's estimates at the
// grids it tries are thereby the run's estimate at the grid it chose, and each doubling solves
// only the new grid. Bounded: the oldest give way (a kept run takes about a kilobyte).
struct kept_run {
    settings_values settings;
    scheme_values scheme;
    const engine_stepper* stepper;
    engine_grid_run run;
};

const size_t kept_most = 512;
std::mutex kept_lock;
std::vector<kept_run> kept_runs; // a ring of kept_most, the next to replace at kept_next
size_t kept_next = 0;

bool same_run(const kept_run& k, const settings_values* s, const scheme_values* scheme,
              const engine_stepper* stepper)
{
    return k.stepper == stepper && memcmp(k.settings.real, s->real, sizeof s->real) == 0
           && memcmp(k.settings.whole, s->whole, sizeof s->whole) == 0
           && memcmp(k.scheme.real, scheme->real, sizeof scheme->real) == 0
           && memcmp(k.scheme.choice, scheme->choice, sizeof scheme->choice) == 0;
}

int find_kept(const settings_values* s, const scheme_values* scheme, const api_scheme* chosen,
              engine_grid_run* run)
{
    std::lock_guard<std::mutex> hold(kept_lock);
    for (const kept_run& k : kept_runs)
        if (same_run(k, s, scheme, chosen->stepper)) {
            *run = k.run;
            return 1;
        }
    return 0;
}

void keep(const settings_values* s, const scheme_values* scheme, const api_scheme* chosen,
          const engine_grid_run* run)
{
    std::lock_guard<std::mutex> hold(kept_lock);
    kept_run k = {*s, *scheme, chosen->stepper, *run};
    if (kept_runs.size() < kept_most) kept_runs.push_back(k);
    else kept_runs[kept_next] = k;
    kept_next = (kept_next + 1) % kept_most;
}

// The run of settings: kept, or solved and kept; 0 with the engine's reason in message.
int solve(const settings_values* s, const scheme_values* scheme, const api_scheme* chosen,
          engine_grid_run* run, char* message, size_t size)
{
    if (find_kept(s, scheme, chosen, run)) return 1;
    api_scheme_options options = {};
    char note[512];
    if (chosen->prepare) chosen->prepare(scheme, &options, note, sizeof note);
    engine_result result;
    if (!engine_solve_grid(s, chosen->stepper, options.options, run, &result)) {
        snprintf(message, size, "%s", result.message);
        return 0;
    }
    keep(s, scheme, chosen, run);
    return 1;
}

// Solves the three runs of the estimate (the run's own only where it is cheap or not yet known:
// for the explicit scheme it is the run itself) and extrapolates.
void estimate_on(const settings_values* settings, settings_values* coarse,
                 const scheme_values* scheme, const api_scheme* chosen, double fineTime,
                 engine_estimate* e)
{
    settings_values runs[3] = {*settings, coarse[0], coarse[1]};
    scheme_values own = *scheme;
    const int implicit = chosen->stepper != &engine_explicit;
    if (implicit) implicit_estimate_runs(runs, 3, &own);
    engine_grid_run solved[3];
    char message[1024];
    engine_grid_run_none(&solved[0]);
    if (implicit || !isfinite(fineTime)) {
        if (!solve(&runs[0], &own, chosen, &solved[0], message, sizeof message)) {
            snprintf(e->why, sizeof e->why, "the run on %d intervals did not freeze: %.180s",
                     e->grids[0], message);
            return;
        }
    } else find_kept(&runs[0], &own, chosen, &solved[0]);
    for (int k = 1; k < 3; k++)
        if (!solve(&runs[k], &own, chosen, &solved[k], message, sizeof message)) {
            snprintf(e->why, sizeof e->why, "the coarse run on %d intervals failed: %.180s",
                     e->grids[k], message);
            return;
        }
    engine_estimate_runs(solved, fineTime, e);
}

// Where the explicit scheme's coarser grids cannot run, its run's error is measured against the
// converged value of the same column on the implicit scheme: its own estimate from three grids,
// refined until that estimate is under a tenth of what it measures (of accuracy or of the run's
// error, whichever is larger). The implicit's estimate alone can be too sure of itself (the 2 cm
// column on 50/100/200 says 0.0023 % and is 0.02 % off), so where the grids before it also showed
// an order, the move of the converged value from theirs counts as well.
const int implicit_first = 100;   // the finest grid of the implicit's first estimate
const int implicit_finest = 1600; // and of its last
const double implicit_share = 0.1;

int against_implicit(const settings_values* settings, const scheme_values* scheme, double fineTime,
                     engine_estimate* e, double* uncertainty)
{
    scheme_values implicit = *scheme;
    implicit.choice[SCHEME_SETTING_SCHEME] = SCHEME_IMPLICIT;
    const api_scheme* chosen = api_scheme_of(&implicit);
    const double wanted = scheme->real[SCHEME_SETTING_ACCURACY];
    engine_estimate last;
    last.made = 0;
    double spread = NAN; // last's uncertainty, relative
    bool held = false;   // whether it is under its share
    for (int grid = implicit_first; grid <= implicit_finest && !held; grid *= 2) {
        settings_values fine = *settings;
        fine.whole[SETTING_NUM_SPACE] = grid;
        settings_values coarse[2];
        engine_estimate tried;
        if (!engine_estimate_coarser(&fine, chosen->stepper, coarse, &tried)) break;
        estimate_on(&fine, coarse, &implicit, chosen, NAN, &tried);
        if (!tried.made) {
            if (!last.made) snprintf(last.why, sizeof last.why, "%s", tried.why);
            break;
        }
        spread = tried.error;
        if (last.made && !last.conservative && !tried.conservative)
            spread = fmax(spread, fabs(tried.converged - last.converged) / tried.converged);
        last = tried;
        const double error = fabs(fineTime - tried.converged) / tried.converged;
        held = !tried.conservative && spread <= implicit_share * fmax(wanted, error);
    }
    if (!last.made) {
        snprintf(e->why, sizeof e->why,
                 "no error estimate: the coarser explicit grids cannot run, nor the implicit "
                 "scheme's: %.120s",
                 last.why);
        return 0;
    }
    *e = last;
    *uncertainty = spread;
    e->error = fabs(fineTime - last.converged) / last.converged;
    e->times[0] = fineTime;
    e->frontsError = NAN;
    e->why[0] = '\0';
    if (!held)
        snprintf(e->why, sizeof e->why,
                 "the implicit scheme's converged value on %d/%d/%d, the finest it tries, is "
                 "uncertain by %.2g %%%s",
                 last.grids[2], last.grids[1], last.grids[0], 100 * spread,
                 last.conservative ? " (no order shown: the whole move, on the safe side)" : "");
    return 1;
}

} // namespace

void api_estimate_forget(void)
{
    std::lock_guard<std::mutex> hold(kept_lock);
    kept_runs.clear();
    kept_next = 0;
}

size_t api_estimate_kept(void)
{
    std::lock_guard<std::mutex> hold(kept_lock);
    return kept_runs.size();
}

extern "C" int ff_estimate_error(const ff_values* values, double fineTime, ff_estimate* out)
{
    memset(out, 0, sizeof *out);
    out->order = out->converged = out->error = out->frontsError = NAN;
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
    engine_estimate e;
    settings_values coarse[2];
    const int coarserRun = engine_estimate_coarser(&settings, chosen->stepper, coarse, &e)
                           && stable_steps(&settings, &scheme, chosen, coarse, &e);
    if (coarserRun) estimate_on(&settings, coarse, &scheme, chosen, fineTime, &e);
    // auto's checks (no time given) keep to the explicit grids: each would solve the run again.
    out->uncertainty = NAN;
    if (!coarserRun && chosen->stepper == &engine_explicit && isfinite(fineTime))
        out->fromImplicit = against_implicit(&settings, &scheme, fineTime, &e, &out->uncertainty);
    out->made = e.made;
    out->conservative = e.conservative;
    for (int k = 0; k < 3; k++) {
        out->grids[k] = e.grids[k];
        out->times[k] = e.times[k];
    }
    out->order = e.order;
    out->converged = e.converged;
    out->error = e.error;
    out->frontsError = e.frontsError;
    out->frontsFromCoarser = e.frontsFromCoarser;
    snprintf(out->why, sizeof out->why, "%s", e.why);
    return out->made;
}
