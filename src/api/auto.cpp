// numSpace = auto for accuracy: from the first choice (for the explicit scheme stable and free of
// the odd-even zig-zag) the grid doubles until the error of the time to full freezing meets
// accuracy: the estimate from the coarser grids, and on a doubled grid also the move from the grid
// before, whichever is larger. Grids short of the asymptotic range fool the estimate alone: the
// 2 cm explicit column on 120 intervals is estimated 0.054 % off from 14/40/120 and is 0.15 %
// off; the move from 60 says 0.11 %. A step chosen by auto is chosen again for every grid tried,
// so that the grid and step auto ends with belong together.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "api.h"

namespace {

const int finest_auto = 16; // times the first choice: the finest grid auto tries for accuracy
// The explicit step shrinks with the square of the cell, so a doubled grid costs about eight
// times the work: auto runs no explicit grid whose run would take more node steps (iterations
// times nodes) than this: about 15 s of the runner on one core here (1.2e8 node steps a second
// on grids of 480 to 1152 intervals).
const double largest_work = 2e9;

std::string percent(double relative)
{
    char text[32];
    snprintf(text, sizeof text, "%.2g", 100 * relative);
    return text;
}

// A count as "125625" or, from a million, "2.1e6".
std::string figure(double v)
{
    char text[32];
    if (v < 1e6) {
        snprintf(text, sizeof text, "%.0f", v);
        return text;
    }
    const int power = (int)floor(log10(v));
    snprintf(text, sizeof text, "%.2ge%d", v / pow(10, power), power);
    return text;
}

// A grid tried: its step, the step's line, and what its run costs.
struct tried_grid {
    int grid;
    double step;
    std::string stepLine;
    double iterations; // to full freezing at the step, from the estimate's run; NaN unknown
    double work() const { return iterations * (grid + 1); }
    // What its run costs against the first grid's, for a grid finer than the first.
    std::string cost(const tried_grid& first) const
    {
        if (grid == first.grid || isnan(iterations)) return "";
        return "a run of " + figure(iterations) + " steps on " + std::to_string(grid + 1)
               + " nodes, " + figure(work() / first.work()) + " times the work on "
               + std::to_string(first.grid);
    }
};

// The step for the grid in values: chosen again where auto chose it, else the one given. 0
// (with the reason in why) when no step is stable on it.
double step_for(ff_values* values, int stepIsAuto, const api_scheme* chosen, std::string* line,
                std::string* why)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    if (!stepIsAuto) return v.real[SETTING_TIME_INTERV];
    ff_auto scratch;
    memset(&scratch, 0, sizeof scratch);
    const double step = chosen->step(&v, &scheme, &scratch);
    if (!(step > 0)) {
        *why = scratch.problem.message;
        return 0;
    }
    *line = scratch.line[0];
    values->real[ff_settings_find("timeInterv")] = step;
    return step;
}

// Whether a step given by the user stays stable on the grid in values (the explicit scheme).
bool given_step_holds(const ff_values* values, const api_scheme* chosen)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    ff_advice advice;
    memset(&advice, 0, sizeof advice);
    chosen->advise(&v, &scheme, &advice);
    return v.real[SETTING_TIME_INTERV] <= advice.maxTimeInterv;
}

// Where the coarsest grid of the explicit estimate, a ninth of the run's, is not stable: from how
// many intervals on the estimate can be made, and what that grid costs against this one (the
// step shrinks with the square of the cell); "" where that is not the reason.
std::string checkable_from(const ff_values* values, const api_scheme* chosen, const ff_estimate& e)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    v.whole[SETTING_NUM_SPACE] = 1; // the coarsest stable grid does not depend on the grid
    ff_advice advice;
    memset(&advice, 0, sizeof advice);
    chosen->advise(&v, &scheme, &advice);
    const int coarsest = std::max(advice.minNumSpaceInitial, advice.minNumSpaceGathered);
    if (!(e.grids[2] > 0 && e.grids[2] < coarsest) || coarsest > FF_LARGEST_AUTO_GRID / 9)
        return "";
    const int from = (int)ceil(9.0 * coarsest / 10) * 10;
    const double ratio = (double)from / e.grids[0];
    return "; the estimate can be made from about " + std::to_string(from)
           + " intervals on (9 times the coarsest stable grid, " + std::to_string(coarsest)
           + "), about " + figure(ceil(ratio * ratio * ratio)) + " times the work on "
           + std::to_string(e.grids[0]);
}

void keep(ff_values* values, ff_auto* out, int stepIsAuto, const tried_grid& g)
{
    values->whole[ff_settings_find("numSpace")] = g.grid;
    if (!stepIsAuto) return;
    values->real[ff_settings_find("timeInterv")] = g.step;
    snprintf(out->line[out->lines - 1], sizeof out->line[0], "%s", g.stepLine.c_str());
}

} // namespace

int api_auto_refine(ff_values* values, int stepIsAuto, ff_auto* out)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    const double wanted = scheme.real[SCHEME_SETTING_ACCURACY];
    if (!(wanted > 0)) return 1;
    const api_scheme* chosen = api_scheme_of(&scheme);
    const bool costly = chosen->stepper == &engine_explicit; // its step shrinks with the cell
    const int row = ff_settings_find("numSpace");
    const int first = (int)values->whole[row];
    // The first choice's reason, from its line "numSpace = auto: 100 (reason)".
    std::string reason = out->line[0];
    const size_t open = reason.find('('), close = reason.rfind(')');
    reason = open != std::string::npos && close > open ? reason.substr(open + 1, close - open - 1)
                                                       : std::string();
    const std::string firstChoice =
        "the first choice, " + std::to_string(first) + (reason.empty() ? "" : ": " + reason);
    char* line = out->line[0];
    const size_t size = sizeof out->line[0];
    std::string tried, found; // the grids above accuracy ("60 was 0.25 %"); the last's error
    tried_grid start = {first, values->real[ff_settings_find("timeInterv")],
                        stepIsAuto ? out->line[out->lines - 1] : "", NAN};
    tried_grid last = start;
    double before = NAN; // the time to full freezing on the last grid, s
    for (int grid = first;; grid *= 2) {
        tried_grid g = {grid, last.step, last.stepLine, NAN};
        // Why the grid stays at the last one although accuracy asks for a finer one.
        std::string stop;
        if (grid != first) {
            values->whole[row] = grid;
            std::string why;
            g.step = step_for(values, stepIsAuto, chosen, &g.stepLine, &why);
            const double work = last.iterations * last.step / g.step * (grid + 1);
            if (!(g.step > 0)) stop = "no step is stable on " + std::to_string(grid) + ": " + why;
            else if (costly && !stepIsAuto && !given_step_holds(values, chosen))
                stop = std::to_string(grid) + " is not stable at timeInterv " + api_number(g.step)
                       + " s (timeInterv = auto chooses a step for each grid)";
            else if (costly && work > largest_work)
                stop = std::to_string(grid) + " would take " + figure(work) + " node steps, more "
                       + "than the " + figure(largest_work) + " auto runs for the explicit scheme";
        }
        ff_estimate e;
        memset(&e, 0, sizeof e);
        if (stop.empty() && !ff_estimate_error(values, NAN, &e)) {
            if (grid == first) {
                snprintf(line, size,
                         "numSpace = auto: %d (%s%sthe accuracy could not be checked: %.300s%s)%s",
                         grid, reason.c_str(), reason.empty() ? "" : "; ", e.why,
                         costly ? checkable_from(values, chosen, e).c_str() : "",
                         costly ? "; the run's own estimate measures it against the implicit "
                                  "scheme's converged value"
                                : "");
                return 1;
            }
            stop = std::to_string(grid) + " could not be checked: " + e.why;
        }
        if (!stop.empty()) {
            keep(values, out, stepIsAuto, last);
            const std::string cost = last.cost(start);
            snprintf(line, size,
                     "numSpace = auto: %d (its time to full freezing is estimated %s off, above "
                     "accuracy %g, but %s: give numSpace, a larger accuracy%s; %s%s%s; %s)",
                     last.grid, found.c_str(), wanted, stop.c_str(),
                     costly ? " or scheme = implicit" : "", tried.c_str(), cost.empty() ? "" : "; ",
                     cost.c_str(), firstChoice.c_str());
            return 1;
        }
        g.iterations = ceil(e.times[0] / g.step);
        if (grid == first) start.iterations = g.iterations;
        const double move = fabs(e.times[0] - before) / e.times[0];
        const double error = move > e.error ? move : e.error;
        found = percent(error) + " %";
        const std::string estimated =
            percent(e.error) + " % off from " + std::to_string(e.grids[2]) + "/"
            + std::to_string(e.grids[1]) + "/" + std::to_string(e.grids[0])
            + (isnan(move) ? std::string()
                           : " and " + percent(move) + " % from " + std::to_string(last.grid)
                                 + " to " + std::to_string(grid));
        before = e.times[0];
        const std::string cost = costly ? g.cost(start) : "";
        if (error <= wanted) {
            keep(values, out, stepIsAuto, g);
            if (grid == first)
                snprintf(line, size,
                         "numSpace = auto: %d (%s%sthe time to full freezing estimated %s, within "
                         "accuracy %g)",
                         grid, reason.c_str(), reason.empty() ? "" : "; ", estimated.c_str(),
                         wanted);
            else
                snprintf(line, size,
                         "numSpace = auto: %d (the time to full freezing estimated %s, within "
                         "accuracy %g; %s%s%s; %s)",
                         grid, estimated.c_str(), wanted, tried.c_str(), cost.empty() ? "" : "; ",
                         cost.c_str(), firstChoice.c_str());
            return 1;
        }
        tried += (tried.empty() ? "" : ", ") + std::to_string(grid) + " was " + found;
        last = g;
        if (grid > (FF_LARGEST_AUTO_GRID >> 1) || 2 * grid > finest_auto * first) {
            keep(values, out, stepIsAuto, g);
            snprintf(line, size,
                     "numSpace = auto: %d, the finest grid auto tries (%d times its first choice, "
                     "%d: %s), whose time to full freezing is still estimated %s off, above "
                     "accuracy %g: give numSpace or a larger accuracy%s%s",
                     grid, finest_auto, first, reason.c_str(), found.c_str(), wanted,
                     cost.empty() ? "" : "; ", cost.c_str());
            return 1;
        }
    }
}
