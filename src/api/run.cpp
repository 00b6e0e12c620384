// ff_run: one run of the engine as every front end makes it. The watch's settings follow from the
// values here and nowhere else; the observers hear the run in one order (the watch measures
// before the listener is told, the caller's own observers come next, the files last since no
// refused run may create one); the result says everything a front end prints.
#include <math.h>
#include <stddef.h>
#include <string.h>

#include <memory>
#include <new>
#include <vector>

#include "../model/model.h"
#include "api.h"

static_assert((int)FF_END_COUNTER == (int)ENGINE_END_COUNTER, "ff_end follows engine_end");
static_assert((int)FF_RUN_REFUSED == (int)ENGINE_REFUSED, "ff_status follows engine_status");
static_assert(sizeof(ff_column) == sizeof(engine_column), "ff_column is engine_column");

namespace {

// What the run watches: the wet limit also for the explicit scheme, the pool's surface, the
// explicit scheme's zig-zag, the instants.
void choose_watch(const settings_values* values, const scheme_values* scheme, engine_watch* w)
{
    const bool implicit = scheme->choice[SCHEME_SETTING_SCHEME] == SCHEME_IMPLICIT;
    *w = engine_watch{};
    w->wetLimit = scheme->real[SCHEME_SETTING_WET_LIMIT];
    w->timeInterv = values->real[SETTING_TIME_INTERV];
    w->poolBottom = implicit && scheme->choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL;
    w->zigzag = !implicit;
    w->saveEvery = scheme->real[SCHEME_SETTING_SAVE_EVERY];
}

void watch_of(const engine_watch* w, ff_watch* out)
{
    out->time = w->time;
    memcpy(&out->column, &w->column, sizeof out->column);
    out->liquidStart = w->liquidStart;
    out->wetLimit = w->wetLimit;
    out->poolBottom = w->poolBottom;
    out->wetMax = w->wetMax;
    out->wetMaxDepth = w->wetMaxDepth;
    out->wetMaxTime = w->wetMaxTime;
    out->wetThickness = w->wetThickness;
    out->wetThicknessMax = w->wetThicknessMax;
    out->wetSince = w->wetSince;
    out->wetSinceFraction = w->wetSinceFraction;
    out->wetSinceDepth = w->wetSinceDepth;
    out->overfullTime = w->overfullTime;
    out->overfullFraction = w->overfullFraction;
    out->overfullDepth = w->overfullDepth;
    out->zigzagTime = w->zigzagTime;
    out->zigzagDepth = w->zigzagDepth;
    out->zigzagAmplitude = w->zigzagAmplitude;
    out->zigzagWarmest = w->zigzagWarmest;
    out->ceiling = w->ceiling;
    out->frozenTime = w->frozenTime;
    out->frozenDepth = w->frozenDepth;
    out->saveEvery = w->saveEvery;
}

// The listener as an observer of the engine.
struct heard {
    const ff_listener* listener;
    const engine_watch* watch;
    ff_watch seen;
    engine_figures figures;
    int hasFigures;
    double heightStep;          // m between nodes
    int told[3];                // the warnings given, by kind
    std::vector<double> buffer; // four profiles of numSpace + 1 values
};

engine_status heard_start(void* context, const parameter* p, char* message, size_t size)
{
    heard* h = (heard*)context;
    if (!h->listener->frame && !h->listener->instant) return ENGINE_DONE;
    try {
        h->buffer.assign(4 * ((size_t)p->numSpace + 1), 0.0);
    } catch (const std::bad_alloc&) {
        snprintf(message, size, "no memory for the frames of %d nodes", p->numSpace + 1);
        return ENGINE_NO_MEMORY;
    }
    return ENGINE_DONE;
}

// The warnings the watch shows now that were not given yet.
void tell_warnings(heard* h, int iter)
{
    const engine_watch* w = h->watch;
    const int shown[3] = {!isnan(w->wetSince), w->wetMax > 1, !isnan(w->zigzagTime)};
    for (int kind = 0; kind < 3; kind++) {
        if (!shown[kind] || h->told[kind]) continue;
        h->told[kind] = 1;
        if (!h->listener->warning) continue;
        watch_of(w, &h->seen);
        const ff_warning warning = {(ff_warning_kind)kind, iter, &h->seen};
        h->listener->warning(h->listener->context, &warning);
    }
}

// The profiles of alpha and T into the buffer: depth, liquid, area, temperature.
double* fill_profiles(heard* h, const parameter* p, const double* alpha, const double* T)
{
    const int count = p->numSpace + 1;
    double* depth = h->buffer.data();
    for (int i = 0; i < count; i++) depth[i] = i * h->heightStep;
    engine_tables_profile(p, alpha, T, depth + count, depth + 2 * count, depth + 3 * count);
    return depth;
}

int send_frame(heard* h, const parameter* p, int iter)
{
    tell_warnings(h, iter);
    if (!h->listener->frame) return 1;
    const int L = level_new(iter);
    const int count = p->numSpace + 1;
    const double* depth = fill_profiles(h, p, p->alpha[L], p->T[L]);
    watch_of(h->watch, &h->seen);
    ff_frame f;
    f.iteration = iter;
    f.time = h->watch->time;
    f.nodes = count;
    f.depth = depth;
    f.liquid = depth + count;
    f.area = depth + 2 * count;
    f.temperature = depth + 3 * count;
    f.frontTop = p->frontTop * h->heightStep;
    f.frontBottom = p->frontBottom * h->heightStep;
    f.watch = &h->seen;
    f.hasFigures = h->hasFigures;
    f.pool = h->hasFigures ? h->figures.pool : 0;
    f.solverSteps = h->hasFigures ? h->figures.solverSteps : 0;
    return h->listener->frame(h->listener->context, &f);
}

void heard_begin(void* context, const parameter* p)
{
    heard* h = (heard*)context;
    h->heightStep = p->height * p->lengthScale / (double)p->numSpace;
    send_frame(h, p, 0);
}

int heard_keep_going(void* context)
{
    const heard* h = (const heard*)context;
    return !h->listener->keep_going || h->listener->keep_going(h->listener->context);
}

void heard_hold(void* context)
{
    const heard* h = (const heard*)context;
    if (h->listener->hold) h->listener->hold(h->listener->context);
}

void heard_figures(void* context, const engine_figures* figures)
{
    heard* h = (heard*)context;
    h->figures = *figures;
    h->hasFigures = 1;
}

void heard_step(void* context, const parameter*, int iter)
{
    tell_warnings((heard*)context, iter);
}

int heard_refresh(void* context, const parameter* p, int iter)
{
    return send_frame((heard*)context, p, iter);
}

void heard_instant(void* context, const parameter* p, int iter, double time, const double* alpha,
                   const double* T)
{
    heard* h = (heard*)context;
    if (!h->listener->instant) return;
    const int count = p->numSpace + 1;
    const double* depth = fill_profiles(h, p, alpha, T);
    ff_instant s;
    s.iteration = iter;
    s.time = time;
    s.nodes = count;
    s.liquid = depth + count;
    s.area = depth + 2 * count;
    s.temperature = depth + 3 * count;
    engine_column c;
    engine_measure_column(p, alpha, T, &c);
    memcpy(&s.column, &c, sizeof s.column);
    h->listener->instant(h->listener->context, &s);
}

engine_observer heard_observer(heard* h)
{
    engine_observer o = {};
    o.context = h;
    o.start = heard_start;
    o.begin = heard_begin;
    o.keep_going = heard_keep_going;
    o.hold = heard_hold;
    o.figures = heard_figures;
    o.step = heard_step;
    o.refresh = heard_refresh;
    o.instant = heard_instant;
    return o;
}

// The cause of a failed step and its message with it, as the advice finds them.
void explain(const ff_values* values, ff_result* r)
{
    snprintf(r->explained, sizeof r->explained, "%s", r->message);
    if (values == NULL) return;
    ff_advise_explain(values, r->message, r->explained, sizeof r->explained);
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    if (!api_scheme_of(&scheme)->explainsFailures) return;
    ff_advice advice;
    ff_advise(values, &advice);
    r->cause = FF_CAUSE_UNKNOWN;
    for (int k = 0; k < advice.warningCount; k++)
        if (strcmp(advice.warning[k].key, "numSpace") == 0) r->cause = FF_CAUSE_GRID;
    for (int k = 0; k < advice.warningCount && r->cause == FF_CAUSE_UNKNOWN; k++)
        if (strcmp(advice.warning[k].key, "timeInterv") == 0) r->cause = FF_CAUSE_STEP;
}

void clear(ff_result* r)
{
    memset(r, 0, sizeof *r);
    r->frozenTime = r->meetingDepth = NAN;
    r->reportWritten = r->tablesWritten = 1;
}

} // namespace

ff_status api_run(const api_run_job* job, ff_result* result)
{
    clear(result);
    if (job->outputs->chosen != NULL) {
        result->autoLines = job->outputs->chosen->lines;
        memcpy(result->autoLine, job->outputs->chosen->line, sizeof result->autoLine);
    }
    if (job->values != NULL) {
        // Nothing runs that check refuses: the first error's message says why.
        std::unique_ptr<ff_problems> problems(new (std::nothrow) ff_problems());
        if (!problems) {
            snprintf(result->message, sizeof result->message, "%s", "no memory to check the run");
            return result->status = FF_RUN_NO_MEMORY;
        }
        if (ff_check(job->values, problems.get()) > 0)
            for (int k = 0; k < problems->count; k++)
                if (!problems->problem[k].warning) {
                    snprintf(result->message, sizeof result->message, "%s",
                             problems->problem[k].message);
                    return result->status = FF_RUN_BAD_SETTINGS;
                }
    }
    if (!scheme_settings_check(job->scheme, result->message, sizeof result->message))
        return result->status = FF_RUN_BAD_SETTINGS;
    const api_scheme* chosen = api_scheme_of(job->scheme);
    api_scheme_options options = {};
    engine_report report = {};
    report.path = job->outputs->report;
    if (chosen->prepare) {
        chosen->prepare(job->scheme, &options, result->note, sizeof result->note);
        report.note = result->note;
    }
    engine_tables tables = {};
    tables.profilesPath = job->outputs->profiles;
    tables.frontsPath = job->outputs->fronts;
    tables.timeInterv = job->settings->real[SETTING_TIME_INTERV];
    tables.poolColumn = chosen->poolColumn;
    engine_watch watch;
    choose_watch(job->settings, job->scheme, &watch);
    const ff_listener none = {};
    heard h;
    h.listener = job->listener ? job->listener : &none;
    h.watch = &watch;
    h.figures = engine_figures{};
    h.hasFigures = 0;
    h.heightStep = 0;
    memset(h.told, 0, sizeof h.told);

    // Nothing here allocates: the entry point calls this with the virtual machine above it.
    engine_observer observers[4 + API_RUN_EXTRA];
    int count = 0;
    observers[count++] = engine_watch_observer(&watch);
    observers[count++] = heard_observer(&h);
    for (int k = 0; k < job->extraCount && k < API_RUN_EXTRA; k++)
        observers[count++] = job->extra[k];
    // The tables go before the report: a run refused after they were opened removes them.
    observers[count++] = engine_tables_observer(&tables);
    observers[count++] = engine_report_observer(&report);
    const engine_job run = {job->settings, chosen->stepper, options.options,
                            observers,     count,           watch.saveEvery};
    engine_result r;
    engine_run(&run, &r);
    result->tablesWritten = engine_tables_close(&tables);
    result->reportWritten = engine_report_close(&report);
    result->reportError = result->reportWritten ? 0 : report.error;

    result->status = (ff_status)r.status;
    result->end = (ff_end)r.end;
    result->iterations = r.iter;
    snprintf(result->message, sizeof result->message, "%s", r.message);
    if (engine_refused(r.status)) return result->status;
    result->time = (double)r.iter * job->settings->real[SETTING_TIME_INTERV];
    watch_of(&watch, &result->watch);
    result->frozen = !isnan(watch.frozenTime);
    result->frozenTime = watch.frozenTime;
    result->meetingDepth = watch.frozenDepth;
    result->hasFigures = h.hasFigures;
    result->pool = h.hasFigures ? h.figures.pool : 0;
    result->solverSteps = h.hasFigures ? h.figures.solverSteps : 0;
    if (r.status == ENGINE_FAILED) explain(job->values, result);
    return result->status;
}

void api_watch_values(const ff_watch* w, double* v)
{
    v[WATCH_TIME] = w->time;
    v[WATCH_UPPER] = w->column.upper;
    v[WATCH_LOWER] = w->column.lower;
    v[WATCH_FROZEN_SHARE] = w->column.frozenShare;
    v[WATCH_LIQUID] = w->column.liquid;
    v[WATCH_LIQUID_START] = w->liquidStart;
    v[WATCH_WARMEST] = w->column.warmest;
    v[WATCH_WET_MAX] = w->wetMax;
    v[WATCH_WET_MAX_DEPTH] = w->wetMaxDepth;
    v[WATCH_WET_MAX_TIME] = w->wetMaxTime;
    v[WATCH_WET_THICKNESS] = w->wetThickness;
    v[WATCH_WET_THICKNESS_MAX] = w->wetThicknessMax;
    v[WATCH_WET_SINCE] = w->wetSince;
    v[WATCH_WET_SINCE_FRACTION] = w->wetSinceFraction;
    v[WATCH_WET_SINCE_DEPTH] = w->wetSinceDepth;
    v[WATCH_ZIGZAG_TIME] = w->zigzagTime;
    v[WATCH_ZIGZAG_DEPTH] = w->zigzagDepth;
    v[WATCH_ZIGZAG_AMPLITUDE] = w->zigzagAmplitude;
    v[WATCH_ZIGZAG_WARMEST] = w->zigzagWarmest;
    v[WATCH_CEILING] = w->ceiling;
    v[WATCH_FROZEN_TIME] = w->frozenTime;
    v[WATCH_FROZEN_DEPTH] = w->frozenDepth;
    v[WATCH_SAVE_EVERY] = w->saveEvery;
    v[WATCH_OVERFULL_TIME] = w->overfullTime;
    v[WATCH_OVERFULL_FRACTION] = w->overfullFraction;
    v[WATCH_OVERFULL_DEPTH] = w->overfullDepth;
}

void api_watch_from_values(const double* v, ff_watch* w)
{
    memset(w, 0, sizeof *w);
    w->time = v[WATCH_TIME];
    w->column.upper = v[WATCH_UPPER];
    w->column.lower = v[WATCH_LOWER];
    w->column.frozenShare = v[WATCH_FROZEN_SHARE];
    w->column.liquid = v[WATCH_LIQUID];
    w->liquidStart = v[WATCH_LIQUID_START];
    w->column.warmest = v[WATCH_WARMEST];
    w->wetMax = v[WATCH_WET_MAX];
    w->wetMaxDepth = v[WATCH_WET_MAX_DEPTH];
    w->wetMaxTime = v[WATCH_WET_MAX_TIME];
    w->wetThickness = v[WATCH_WET_THICKNESS];
    w->wetThicknessMax = v[WATCH_WET_THICKNESS_MAX];
    w->wetSince = v[WATCH_WET_SINCE];
    w->wetSinceFraction = v[WATCH_WET_SINCE_FRACTION];
    w->wetSinceDepth = v[WATCH_WET_SINCE_DEPTH];
    w->zigzagTime = v[WATCH_ZIGZAG_TIME];
    w->zigzagDepth = v[WATCH_ZIGZAG_DEPTH];
    w->zigzagAmplitude = v[WATCH_ZIGZAG_AMPLITUDE];
    w->zigzagWarmest = v[WATCH_ZIGZAG_WARMEST];
    w->ceiling = v[WATCH_CEILING];
    w->frozenTime = v[WATCH_FROZEN_TIME];
    w->frozenDepth = v[WATCH_FROZEN_DEPTH];
    w->saveEvery = v[WATCH_SAVE_EVERY];
    w->overfullTime = v[WATCH_OVERFULL_TIME];
    w->overfullFraction = v[WATCH_OVERFULL_FRACTION];
    w->overfullDepth = v[WATCH_OVERFULL_DEPTH];
}

// The result's scalar figures, as every front end lists them: a new figure of the result is its
// field, where it is computed above, and its row here.
#define FIGURE(key, unit, type, field, help)                                                       \
    {                                                                                              \
        key, unit, type, offsetof(ff_result, field), help                                          \
    }
static const ff_figure figure_rows[] = {
    FIGURE("iterations", "", FF_FIGURE_INT, iterations, "the number of the last iteration done"),
    FIGURE("time", "s", FF_FIGURE_REAL, time, "simulated time at the end"),
    FIGURE("frozen", "", FF_FIGURE_INT, frozen, "1: the column froze through"),
    FIGURE("frozenTime", "s", FF_FIGURE_REAL, frozenTime,
           "when the warmest node reached the freezing temperature; NaN: it did not"),
    FIGURE("meetingDepth", "m", FF_FIGURE_REAL, meetingDepth,
           "where the fronts met, below the top; NaN: they did not"),
    FIGURE("upper", "m", FF_FIGURE_REAL, watch.column.upper, "the upper front below the top"),
    FIGURE("lower", "m", FF_FIGURE_REAL, watch.column.lower, "the lower front below the top"),
    FIGURE("frozenShare", "", FF_FIGURE_REAL, watch.column.frozenShare,
           "the share of the height above the upper and below the lower front"),
    FIGURE("liquid", "m", FF_FIGURE_REAL, watch.column.liquid,
           "liquid volume per unit cross-section at the end"),
    FIGURE("liquidStart", "m", FF_FIGURE_REAL, watch.liquidStart,
           "liquid volume per unit cross-section at the start"),
    FIGURE("warmest", "K", FF_FIGURE_REAL, watch.column.warmest, "the highest temperature"),
    FIGURE("ceiling", "K", FF_FIGURE_REAL, watch.ceiling,
           "the warmest the column started or is held at"),
    FIGURE("wetLimit", "", FF_FIGURE_REAL, watch.wetLimit,
           "the liquid fraction above which the foam counts as over-wet"),
    FIGURE("wetMax", "", FF_FIGURE_REAL, watch.wetMax, "the largest liquid fraction of the run"),
    FIGURE("wetMaxDepth", "m", FF_FIGURE_REAL, watch.wetMaxDepth, "where it was, below the top"),
    FIGURE("wetMaxTime", "s", FF_FIGURE_REAL, watch.wetMaxTime, "when it was"),
    FIGURE("wetThickness", "m", FF_FIGURE_REAL, watch.wetThickness,
           "the over-wet layer's thickness at the end"),
    FIGURE("wetThicknessMax", "m", FF_FIGURE_REAL, watch.wetThicknessMax,
           "the over-wet layer's largest thickness"),
    FIGURE("wetSince", "s", FF_FIGURE_REAL, watch.wetSince,
           "when the liquid fraction first passed wetLimit; NaN: never"),
    FIGURE("wetSinceFraction", "", FF_FIGURE_REAL, watch.wetSinceFraction,
           "the wettest liquid fraction then"),
    FIGURE("wetSinceDepth", "m", FF_FIGURE_REAL, watch.wetSinceDepth, "its depth below the top"),
    FIGURE("overfullTime", "s", FF_FIGURE_REAL, watch.overfullTime,
           "when a liquid fraction first passed 1; NaN: never"),
    FIGURE("overfullFraction", "", FF_FIGURE_REAL, watch.overfullFraction, "that fraction"),
    FIGURE("overfullDepth", "m", FF_FIGURE_REAL, watch.overfullDepth, "its depth below the top"),
    FIGURE("zigzagTime", "s", FF_FIGURE_REAL, watch.zigzagTime,
           "when the odd-even zig-zag was first seen; NaN: never"),
    FIGURE("zigzagDepth", "m", FF_FIGURE_REAL, watch.zigzagDepth, "where it was seen"),
    FIGURE("zigzagAmplitude", "K", FF_FIGURE_REAL, watch.zigzagAmplitude, "its amplitude"),
    FIGURE("zigzagWarmest", "K", FF_FIGURE_REAL, watch.zigzagWarmest, "the warmest node then"),
    FIGURE("saveEvery", "s", FF_FIGURE_REAL, watch.saveEvery,
           "simulated time between saved instants"),
    FIGURE("poolBottom", "", FF_FIGURE_INT, watch.poolBottom,
           "1: the lowest node is the pool's surface"),
    FIGURE("hasFigures", "", FF_FIGURE_INT, hasFigures,
           "1: the scheme reports the pool and its solver's steps"),
    FIGURE("pool", "m", FF_FIGURE_REAL, pool, "depth of the liquid in the pool at the end"),
    FIGURE("solverSteps", "", FF_FIGURE_LONG, solverSteps, "the solver's internal steps"),
};
#undef FIGURE

extern "C" int ff_result_count(void)
{
    return (int)(sizeof figure_rows / sizeof figure_rows[0]);
}

extern "C" const ff_figure* ff_result_row(int index)
{
    return index >= 0 && index < ff_result_count() ? &figure_rows[index] : NULL;
}

extern "C" int ff_result_find(const char* key)
{
    for (int k = 0; key != NULL && k < ff_result_count(); k++)
        if (strcmp(figure_rows[k].key, key) == 0) return k;
    return -1;
}

extern "C" double ff_result_figure(const ff_result* result, int index)
{
    const ff_figure* row = ff_result_row(index);
    if (row == NULL || result == NULL) return NAN;
    const char* field = (const char*)result + row->offset;
    switch (row->type) {
    case FF_FIGURE_REAL: return *(const double*)field;
    case FF_FIGURE_INT: return *(const int*)field;
    case FF_FIGURE_LONG: return (double)*(const long*)field;
    }
    return NAN;
}

extern "C" ff_status ff_run(const ff_values* values, const ff_outputs* outputs,
                            const ff_listener* listener, ff_result* result)
{
    settings_values settings;
    scheme_values scheme;
    api_engine_values(values, &settings, &scheme);
    const api_run_job job = {&settings, &scheme, values, outputs, listener, NULL, 0};
    try {
        return api_run(&job, result);
    } catch (const std::bad_alloc&) {
        clear(result);
        snprintf(result->message, sizeof result->message, "%s", "no memory for the run");
        return result->status = FF_RUN_NO_MEMORY;
    }
}
