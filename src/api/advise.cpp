// Before a run: the largest stable time step and the coarsest stable grid of the explicit scheme,
// and what "auto" chooses.
//
// Both steps of the explicit scheme are explicit. In scaled units the drainage flux is
// Q = (g a^2 - sqrt(a)/2 da/dz)/eta with the gravity term taken at the lower node of each face.
// Linearised on a grid of spacing h, a Fourier mode grows unless the cell ratio P = 2 g h sqrt(a)
// stays below 1 (capillary spreading outweighs gravity across one cell), and the step must obey
// dt <= eta h^2 / (sqrt(a) - 2 g a h), which keeps the weight of a node on itself positive. The
// heat step keeps its diagonal weight positive while dt <= 2 H c h^2 f_i / (w_above + w_below),
// f = n a the liquid fraction.
//
// The liquid drains in minutes and freezes in hours, so it gathers low in the column first and
// approaches the resting profile where the flux vanishes, a = 1/(g (z0 - z))^2, which holds the
// liquid W = h sum(n a) when the lowest node has a = (g W / n)^2. The grid must keep P below 1
// there: numSpace > 2 g^2 W height / n. Against real runs the step these estimates allow is
// within a factor of about three of the one where runs start to fail.
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "api.h"

namespace {

// The advised step is this share of the estimated limit.
const double MARGIN = 0.5;
// The conduction stencil spans two cells, so odd and even nodes conduct apart and only the
// advection couples them: above this cell Peclet number the draining liquid drives them apart
// into the odd-even zig-zag. Measured on whole runs at the auto step (the watch's zig-zag or
// none): the default column zig-zags on 260 intervals (0.175) and not on 280 (0.163); the wetter
// one on 460 (0.198) and not on 500 (0.182); a 2 cm column on 30 (0.304) and not on 40 (0.228).
const double ZIGZAG_RATIO = 0.16;
// The widest cell and the fewest intervals of the implicit scheme's automatic grid.
const double IMPLICIT_CELL = 0.001;
const int IMPLICIT_INTERVALS = 100;
const char* const IMPLICIT_WAY_OUT = "set scheme=implicit, whose steps no grid makes unstable";

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* num(const std::string& text)
{
    return text.c_str();
}

// The nodes of a grid of numSpace intervals; throws for none.
size_t nodes(int numSpace)
{
    if (numSpace < 1) throw std::invalid_argument("the grid needs at least one interval");
    return (size_t)numSpace + 1;
}

// The grid quantities the estimates need, in scaled units.
struct grid {
    int last;
    double h, g, heat, etaLow, capLow;
    std::vector<double> n, a;

    grid(const settings_values& v, const parameter& r, int numSpace)
        : last(numSpace), h(r.dz), g(fabs(v.real[SETTING_GRAVITY])), heat(r.heatNumber),
          etaLow(std::min(1.0, v.real[SETTING_ETA_MAX] / v.real[SETTING_ETA_MIN])),
          capLow(std::min(1.0, 1
                                   + v.real[SETTING_LATENT] / v.real[SETTING_CP]
                                         / v.real[SETTING_CW] / sqrt(6.28318))),
          n(nodes(numSpace)), a(nodes(numSpace))
    {
        for (int i = 0; i <= numSpace; i++) {
            // Liquid runs down for positive gravity; mirror the column when it runs up.
            const int j = v.real[SETTING_GRAVITY] >= 0 ? i : numSpace - i;
            n[j] = fabs(profile_cubic(r.bubble, i, r.dz));
            a[j] = std::max(0.0, profile_cubic(r.phi, i, r.dz));
        }
    }

    double liquid(const std::vector<double>& area, int i) const { return n[i] * area[i]; }

    double initial_ratio() const
    {
        double ratio = 0;
        for (double v : a) ratio = std::max(ratio, 2 * g * h * sqrt(v));
        return ratio;
    }

    double drain_limit(double v) const
    {
        if (!(v > 0)) return INFINITY;
        const double root = sqrt(v);
        if (2 * g * h * root >= 1) return 0;
        return etaLow * (h * h / (root - 2 * g * v * h));
    }

    // The largest stable scaled step for this area profile.
    double limit(const std::vector<double>& area) const
    {
        double dt = INFINITY;
        for (int i = 0; i <= last; i++) dt = std::min(dt, drain_limit(area[i]));
        for (int i = 1; i < last; i++) {
            const double above = i == 1 ? liquid(area, 0) : liquid(area, i - 1) / 2;
            const double below = i == last - 1 ? liquid(area, last) : liquid(area, i + 1) / 2;
            const double w = above + below;
            if (w > 0) dt = std::min(dt, 2 * heat * capLow * h * h * liquid(area, i) / w);
        }
        return std::max(dt, 0.0);
    }

    // The cell Peclet number of heat carried by the draining liquid: liquid speed g a (scaled)
    // over the conduction of the liquid network, 1 / heatNumber, across one cell.
    double advection_ratio() const
    {
        double largest = 0;
        for (double v : a) largest = std::max(largest, v);
        return g * largest * h * heat;
    }

    double initial_limit() const { return initial_ratio() >= 1 ? 0 : limit(a); }

    // The resting profile that holds all the liquid of the column, sampled at the nodes; false
    // when its lowest node breaks the cell ratio, so that no step is stable.
    bool gathered(std::vector<double>* pile) const
    {
        double total = 0;
        for (int i = 0; i <= last; i++) total += n[i] * a[i];
        total *= h;
        if (g == 0 || total == 0 || n[last] == 0) {
            *pile = a;
            return true;
        }
        const double gap = n[last] / (g * g * total); // z0 - z at the lowest node
        pile->assign(last + 1, 0);
        for (int i = 0; i <= last; i++) {
            const double d = gap + (last - i) * h;
            (*pile)[i] = 1 / (g * g * d * d);
        }
        return 2 * g * h * sqrt((*pile)[last]) < 1;
    }
};

// The fewest intervals on which the heat carried by the draining liquid does not drive the
// zig-zag: the cell Peclet number falls with the cell, so it is measured on the settings' grid.
int zigzag_free_grid(const settings_values& v)
{
    const long long given = v.whole[SETTING_NUM_SPACE];
    settings_values t = v;
    t.whole[SETTING_NUM_SPACE] = given >= 10 ? given : 100;
    const int numSpace = (int)t.whole[SETTING_NUM_SPACE];
    parameter r;
    intake_scales(&r, &t);
    const grid g(t, r, numSpace);
    const double needed = ceil(numSpace * g.advection_ratio() / ZIGZAG_RATIO);
    return needed < FF_FINEST_ADVISED ? std::max(1, (int)needed) : FF_FINEST_ADVISED;
}

bool stable_grid(const settings_values& v, int numSpace, bool initial)
{
    settings_values t = v;
    t.whole[SETTING_NUM_SPACE] = numSpace;
    parameter r;
    intake_scales(&r, &t);
    const grid g(t, r, numSpace);
    std::vector<double> pile;
    return initial ? g.initial_ratio() < 1 : g.gathered(&pile);
}

// The smallest grid for which the profile (initial or gathered) allows a stable step.
int coarsest(const settings_values& v, bool initial)
{
    int lo = 0, hi = 1;
    while (!stable_grid(v, hi, initial)) {
        lo = hi;
        if (hi >= FF_FINEST_ADVISED) return INT_MAX;
        hi *= 2;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (stable_grid(v, mid, initial)) hi = mid;
        else lo = mid;
    }
    return hi;
}

void warn(ff_advice* advice, const char* key, const std::string& message)
{
    if (advice->warningCount >= FF_ADVICE_WARNINGS) return;
    ff_problem* p = &advice->warning[advice->warningCount++];
    p->row = ff_settings_find(key);
    p->warning = 1;
    snprintf(p->key, sizeof p->key, "%s", key);
    snprintf(p->message, sizeof p->message, "%s", message.c_str());
}

int suggested_grid(int needed, long long numSpace)
{
    const long long n = (long long)ceil(1.5 * needed / 10.0) * 10;
    return (int)std::min(std::max(n, numSpace), (long long)INT_MAX);
}

const ff_problem* find_warning(const ff_advice& advice, const char* key)
{
    for (int k = 0; k < advice.warningCount; k++)
        if (strcmp(advice.warning[k].key, key) == 0) return &advice.warning[k];
    return NULL;
}

void advise_values(const settings_values& v, const scheme_values& scheme, ff_advice* advice)
{
    memset(advice, 0, sizeof *advice);
    api_scheme_of(&scheme)->advise(&v, &scheme, advice);
}

} // namespace

// Its step is limited by accuracy alone: none of the explicit limits apply.
void api_implicit_advice(const settings_values* values, const scheme_values* scheme,
                         ff_advice* advice)
{
    const settings_values& v = *values;
    advice->maxTimeIntervInitial = advice->maxTimeIntervGathered = INFINITY;
    advice->minNumSpaceInitial = advice->minNumSpaceGathered = 1;
    advice->gatheredLiquidFraction = NAN;
    advice->maxTimeInterv = INFINITY;
    advice->suggestedTimeInterv = INFINITY;
    advice->suggestedNumSpace = suggested_grid(1, v.whole[SETTING_NUM_SPACE]);
    snprintf(advice->summary, sizeof advice->summary,
             "implicit scheme: steps adapt to relTol %s, at most timeInterv %s s",
             num(api_number(scheme->real[SCHEME_SETTING_REL_TOL])),
             num(api_number(v.real[SETTING_TIME_INTERV])));
}

void api_explicit_advice(const settings_values* values, const scheme_values*, ff_advice* advice)
{
    const settings_values& v = *values;
    const long long numSpace = v.whole[SETTING_NUM_SPACE];
    parameter r;
    intake_scales(&r, &v);
    const grid g(v, r, (int)numSpace);
    advice->maxTimeIntervInitial = g.initial_limit() * r.timeScale;
    std::vector<double> chain;
    const bool gathered = g.gathered(&chain);
    advice->maxTimeIntervGathered = gathered ? g.limit(chain) * r.timeScale : 0;
    advice->gatheredLiquidFraction = gathered ? g.liquid(chain, g.last) : NAN;
    advice->minNumSpaceInitial = coarsest(v, true);
    advice->minNumSpaceGathered = coarsest(v, false);
    advice->maxTimeInterv = std::min(advice->maxTimeIntervInitial, advice->maxTimeIntervGathered);
    advice->suggestedTimeInterv = api_round_down(MARGIN * advice->maxTimeInterv);
    const int needed = std::max(advice->minNumSpaceInitial, advice->minNumSpaceGathered);
    advice->suggestedNumSpace = suggested_grid(needed, numSpace);

    const bool later = advice->minNumSpaceGathered > advice->minNumSpaceInitial;
    const char* gathers = " once the liquid gathers low in the column";
    if (g.capLow <= 0)
        warn(advice, "latent",
             format("the heat capacity falls to %s %s near freezing (\"latent\", \"cp\", \"cW\"); "
                    "it must stay positive for a stable heat step",
                    num(api_number(g.capLow * v.real[SETTING_CP])),
                    settings_table[SETTING_CP].unit));
    if (g.etaLow <= 0)
        warn(advice, "etaMax",
             format("\"etaMax\"/\"etaMin\" is %s; it must be positive for a stable drainage step",
                    num(api_number(v.real[SETTING_ETA_MAX] / v.real[SETTING_ETA_MIN]))));
    const double timeInterv = v.real[SETTING_TIME_INTERV];
    if (needed == INT_MAX)
        warn(advice, "numSpace",
             format("no grid is stable for this much liquid: gravity outweighs capillary "
                    "spreading across a cell even on %d intervals%s, so no \"numSpace\" can be "
                    "advised; %s, or less liquid (\"phiD\") or a smaller \"gravity\" can help",
                    FF_FINEST_ADVISED, later ? gathers : "", IMPLICIT_WAY_OUT));
    else if (numSpace < needed)
        warn(advice, "numSpace",
             format("\"numSpace\" is %lld; the grid is too coarse for this much liquid (gravity "
                    "outweighs capillary spreading across one cell%s): use at least %d, e.g. %d, "
                    "or %s",
                    numSpace, later ? gathers : "", needed, advice->suggestedNumSpace,
                    IMPLICIT_WAY_OUT));
    else if (timeInterv > advice->maxTimeInterv && !(advice->maxTimeInterv > 0))
        warn(advice, "timeInterv",
             "no time step is stable for these profiles; the explicit step cannot run them, "
             "whatever \"timeInterv\" is");
    else if (timeInterv > advice->maxTimeInterv)
        warn(advice, "timeInterv",
             format("\"timeInterv\" is %s s; the explicit step is stable only up to about %s s "
                    "%s: use at most %s s",
                    num(api_number(timeInterv)), num(api_three(advice->maxTimeInterv)),
                    advice->maxTimeIntervGathered < advice->maxTimeIntervInitial
                        ? "once the liquid gathers low in the column"
                        : "for the initial profiles",
                    num(api_number(advice->suggestedTimeInterv))));

    const int smooth = zigzag_free_grid(v);
    const std::string zigzag =
        numSpace < smooth
            ? format("; on fewer than %d intervals the odd-even zig-zag is to be expected (the "
                     "draining liquid carries heat faster than conduction evens a cell): a finer "
                     "numSpace or scheme=implicit avoids it",
                     smooth)
            : std::string();
    snprintf(advice->summary, sizeof advice->summary,
             "stable up to timeInterv %s s (initial %s s, gathered liquid %s s); coarsest stable "
             "numSpace %s%s",
             num(api_three(advice->maxTimeInterv)), num(api_three(advice->maxTimeIntervInitial)),
             num(api_three(advice->maxTimeIntervGathered)),
             needed == INT_MAX ? format("none up to %d", FF_FINEST_ADVISED).c_str()
                               : format("%d", needed).c_str(),
             zigzag.c_str());
    if (find_warning(*advice, "numSpace") != NULL)
        snprintf(advice->failureAdvice, sizeof advice->failureAdvice,
                 "; the grid is too coarse for the explicit scheme: %s, or use numSpace=%d",
                 IMPLICIT_WAY_OUT, advice->suggestedNumSpace);
}

namespace {

void refuse(ff_auto* out, const char* key, const std::string& message)
{
    out->problem.row = ff_settings_find(key);
    out->problem.warning = 0;
    snprintf(out->problem.key, sizeof out->problem.key, "%s", key);
    snprintf(out->problem.message, sizeof out->problem.message, "%s", message.c_str());
}

void choose_line(ff_auto* out, const std::string& line)
{
    snprintf(out->line[out->lines++], sizeof out->line[0], "%s", line.c_str());
}

} // namespace

std::string api_three(double v)
{
    if (isnan(v)) return "NaN";
    if (isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    std::string text = format("%#.3g", v);
    const size_t e = text.find('e');
    const size_t end = e == std::string::npos ? text.size() : e;
    if (end > 0 && text[end - 1] == '.') text.erase(end - 1, 1);
    return text;
}

double api_round_down(double v)
{
    if (!(v > 0) || !isfinite(v)) return v;
    const double p = pow(10, floor(log10(v)));
    const double d = floor(v / p * (1 + 1e-12));
    char text[64];
    snprintf(text, sizeof text, "%.0e", d * p);
    return strtod(text, NULL);
}

// The estimates hold a few profiles of the grid: what they cannot hold (or a grid of no
// interval) is a warning on numSpace, never an exception out of the interface.
extern "C" void ff_advise(const ff_values* values, ff_advice* advice)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    try {
        advise_values(v, scheme, advice);
    } catch (const std::exception& e) {
        memset(advice, 0, sizeof *advice);
        advice->gatheredLiquidFraction = NAN;
        warn(advice, "numSpace",
             format("no stability advice for \"numSpace\" %lld: %s", v.whole[SETTING_NUM_SPACE],
                    e.what()));
        snprintf(advice->summary, sizeof advice->summary, "%.500s", advice->warning[0].message);
    }
}

extern "C" void ff_advise_explain(const ff_values* values, const char* message, char* out,
                                  size_t size)
{
    if (message == NULL) {
        snprintf(out, size, "%s", "the step became unstable");
        return;
    }
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    if (!api_scheme_of(&scheme)->explainsFailures) {
        snprintf(out, size, "%s", message); // the solver's own reason; no grid limits its steps
        return;
    }
    ff_advice advice;
    ff_advise(values, &advice);
    const ff_problem* cause = find_warning(advice, "numSpace");
    if (cause == NULL) cause = find_warning(advice, "timeInterv");
    if (cause == NULL) {
        snprintf(out, size, "%s", message);
        return;
    }
    const char* cut = strstr(message, ", use a smaller");
    const int length = cut != NULL ? (int)(cut - message) : (int)strlen(message);
    snprintf(out, size, "%.*s; the cause: %s", length, message, cause->message);
}

namespace {

int advise_auto(ff_values* values, int numSpace, int timeInterv, ff_auto* out);

} // namespace

extern "C" int ff_advise_auto(ff_values* values, int numSpace, int timeInterv, ff_auto* out)
{
    try {
        return advise_auto(values, numSpace, timeInterv, out);
    } catch (const std::exception& e) {
        memset(out, 0, sizeof *out);
        refuse(out, "numSpace",
               format("\"numSpace\" = auto: no choice could be made: %s", e.what()));
        return 0;
    }
}

namespace {

int advise_auto(ff_values* values, int numSpace, int timeInterv, ff_auto* out)
{
    memset(out, 0, sizeof *out);
    if (!numSpace && !timeInterv) return 1;
    {
        ff_problems problems;
        if (ff_check(values, &problems) > 0) {
            for (int k = 0; k < problems.count; k++)
                if (!problems.problem[k].warning) {
                    out->problem = problems.problem[k];
                    return 0;
                }
        }
    }
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    const api_scheme* chosen = api_scheme_of(&scheme);
    if (numSpace) {
        const int grid = chosen->grid(&v, &scheme, out);
        if (grid <= 0) return 0;
        values->whole[ff_settings_find("numSpace")] = v.whole[SETTING_NUM_SPACE] = grid;
    }
    if (timeInterv) {
        const double step = chosen->step(&v, &scheme, out);
        if (!(step > 0)) return 0;
        values->real[ff_settings_find("timeInterv")] = v.real[SETTING_TIME_INTERV] = step;
    }
    return numSpace ? api_auto_refine(values, timeInterv, out) : 1;
}

} // namespace

int api_implicit_grid(const settings_values* v, const scheme_values*, ff_auto* out)
{
    const double height = v->real[SETTING_FOAM_HEIGHT];
    const double cells = ceil(height / IMPLICIT_CELL / 10) * 10;
    if (!(cells <= FF_LARGEST_AUTO_GRID)) {
        refuse(out, "numSpace",
               format("\"numSpace\" = auto: a %s m column needs more than %d cells of %s m; give "
                      "numSpace instead",
                      num(api_number(height)), FF_LARGEST_AUTO_GRID,
                      num(api_number(IMPLICIT_CELL))));
        return 0;
    }
    const int chosen = (int)std::max((double)IMPLICIT_INTERVALS, cells);
    choose_line(out, format("numSpace = auto: %d (cells of at most %s mm, at least %d of them, "
                            "for the implicit scheme)",
                            chosen, num(api_number(1000 * IMPLICIT_CELL)), IMPLICIT_INTERVALS));
    return chosen;
}

int api_explicit_grid(const settings_values* v, const scheme_values* scheme, ff_auto* out)
{
    // The coarsest stable grid does not depend on the grid of the settings, but the suggestion
    // never goes below it: start from the coarsest one there is.
    settings_values probe = *v;
    probe.whole[SETTING_NUM_SPACE] = 1;
    ff_advice advice;
    advise_values(probe, *scheme, &advice);
    const int coarsestGrid = std::max(advice.minNumSpaceInitial, advice.minNumSpaceGathered);
    const int smooth = zigzag_free_grid(*v);
    const int smoothGrid = suggested_grid(1, (long long)ceil(smooth / 10.0) * 10);
    const bool zigzag = smoothGrid > advice.suggestedNumSpace;
    const int chosen = zigzag ? smoothGrid : advice.suggestedNumSpace;
    if (coarsestGrid >= FF_LARGEST_AUTO_GRID || chosen > FF_LARGEST_AUTO_GRID) {
        refuse(out, "numSpace",
               format("\"numSpace\" = auto: no grid of up to %d intervals is stable for this much "
                      "liquid (gravity outweighs capillary spreading across one cell); use less "
                      "liquid or a shorter column",
                      FF_LARGEST_AUTO_GRID));
        return 0;
    }
    if (zigzag)
        choose_line(out, format("numSpace = auto: %d (the coarsest grid free of the odd-even "
                                "zig-zag, %d, rounded up to 10; the coarsest stable one is %d)",
                                chosen, smooth, coarsestGrid));
    else
        choose_line(out, format("numSpace = auto: %d (1.5 times the coarsest stable grid, %d, "
                                "rounded up to 10)",
                                chosen, coarsestGrid));
    return chosen;
}

double api_implicit_step(const settings_values* v, const scheme_values*, ff_auto* out)
{
    const double cell = v->real[SETTING_FOAM_HEIGHT] / (double)v->whole[SETTING_NUM_SPACE];
    const double diffusivity =
        v->real[SETTING_THERM_COND] / (v->real[SETTING_DENSITY] * v->real[SETTING_CP]);
    const double chosen = api_round_down(cell * cell / diffusivity);
    if (!(chosen > 0) || !isfinite(chosen)) {
        refuse(out, "timeInterv",
               format("\"timeInterv\" = auto: no step follows from cells of %s m and a thermal "
                      "diffusivity of %s m^2/s",
                      num(api_number(cell)), num(api_number(diffusivity))));
        return 0;
    }
    choose_line(out, format("timeInterv = auto: %s s (the time heat needs to cross one cell of %s "
                            "mm, rounded down; the implicit scheme's largest step)",
                            num(api_number(chosen)), num(api_number(1000 * cell))));
    return chosen;
}

double api_explicit_step(const settings_values* v, const scheme_values* scheme, ff_auto* out)
{
    ff_advice advice;
    advise_values(*v, *scheme, &advice);
    const double chosen = advice.suggestedTimeInterv;
    if (!(chosen > 0) || !isfinite(chosen)) {
        const std::string why =
            advice.warningCount == 0 ? "" : std::string(": ") + advice.warning[0].message;
        refuse(out, "timeInterv",
               format("\"timeInterv\" = auto: no time step is stable with numSpace = %lld%s",
                      v->whole[SETTING_NUM_SPACE], why.c_str()));
        return 0;
    }
    choose_line(out, format("timeInterv = auto: %s s (half the largest stable step, %s s, rounded "
                            "down)",
                            num(api_number(chosen)), num(api_three(advice.maxTimeInterv))));
    return chosen;
}
