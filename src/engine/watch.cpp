// The watch: what a person reads of a run, measured on the record natively and left beside the
// described quantities, which it never changes. After every step it scans the new level once for
// the largest liquid fraction, the over-wet layer and the warmest node; a warmest node above every
// temperature the column started or is held at cannot come from conduction and advection, so in
// the explicit scheme it marks the odd-even zig-zag of the conduction stencil, as does a run of
// neighbours alternating by more than zigzag_step at a refresh.
#include <math.h>

#include "../model/model.h"
#include "engine.h"

using namespace foamfreeze_lanes;

namespace {

const double zigzag_margin = 0.1; // K above the ceiling: well above rounding-size overshoots
const double zigzag_step = 0.5;   // K between alternating neighbours at a refresh, a visible saw

double height_step(const parameter* p)
{
    return p->height * p->lengthScale / (double)p->numSpace;
}

// The largest liquid fraction of nodes 0..lastWet, its node (the first of equals) and how many
// lie above limit; the warmest T of nodes 0..last. One pass, a vector register of nodes at a time.
struct scan {
    double wettest;
    int node;
    int wet;
    double warmest;
};

MODEL_CLONES scan scan_level(const double* __restrict a, const double* __restrict n,
                             const double* __restrict t, int last, int lastWet, double limit)
{
    const lanes lim = lanes{} + limit;
    lanes top = lanes{} - INFINITY;
    lanes hot = lanes{} - INFINITY;
    masks where = {};
    masks index = {0, 1, 2, 3};
    masks count = {};
    int i = 0;
    for (; i + width <= lastWet + 1; i += width, index += width) {
        lanes va, vn, vt;
        LOAD_LANES(va, a + i);
        LOAD_LANES(vn, n + i);
        LOAD_LANES(vt, t + i);
        const lanes f = va * vn;
        const masks higher = f > top;
        top = higher ? f : top;
        where = higher ? index : where;
        hot = vt > hot ? vt : hot;
        count -= f > lim; // a true comparison is -1
    }
    scan s = {-INFINITY, 0, 0, -INFINITY};
    for (int k = 0; k < width; k++) {
        if (top[k] > s.wettest || (top[k] == s.wettest && where[k] < s.node)) {
            s.wettest = top[k];
            s.node = (int)where[k];
        }
        if (hot[k] > s.warmest) s.warmest = hot[k];
        s.wet += (int)count[k];
    }
    for (; i <= lastWet; i++) {
        const double f = a[i] * n[i];
        if (f > s.wettest) {
            s.wettest = f;
            s.node = i;
        }
        if (t[i] > s.warmest) s.warmest = t[i];
        s.wet += f > limit;
    }
    for (; i <= last; i++)
        if (t[i] > s.warmest) s.warmest = t[i];
    return s;
}

// How far node i stands out of the line through its neighbours, K.
double kink(const double* t, int i, double tScale)
{
    return fabs(t[i] - (t[i - 1] + t[i + 1]) / 2) * tScale;
}

void note_zigzag(engine_watch* w, const parameter* p, const double* t, int node, double time)
{
    const int i = node < 1 ? 1 : node >= p->numSpace ? p->numSpace - 1 : node;
    w->zigzagTime = time;
    w->zigzagDepth = i * w->heightStep;
    w->zigzagAmplitude = kink(t, i, p->tScale);
    w->zigzagWarmest = array_max(t, p->numSpace) * p->tScale;
}

// Three neighbouring differences of alternating sign, each larger than zigzag_step: the first
// node of such a run, or -1.
int alternating_node(const double* t, int last, double tScale)
{
    const double step = zigzag_step / tScale;
    for (int i = 1; i + 2 <= last; i++) {
        const double d0 = t[i] - t[i - 1], d1 = t[i + 1] - t[i], d2 = t[i + 2] - t[i + 1];
        if (fabs(d0) > step && fabs(d1) > step && fabs(d2) > step && (d0 > 0) != (d1 > 0)
            && (d1 > 0) != (d2 > 0))
            return i;
    }
    return -1;
}

engine_status watch_start(void* context, const parameter* p, char*, size_t)
{
    engine_watch* w = (engine_watch*)context;
    w->heightStep = height_step(p);
    w->height = p->height * p->lengthScale;
    w->time = 0;
    w->wetMax = -INFINITY;
    w->wetMaxDepth = w->wetMaxTime = NAN;
    w->wetThickness = w->wetThicknessMax = 0;
    w->wetSince = w->wetSinceFraction = w->wetSinceDepth = NAN;
    w->zigzagTime = w->zigzagDepth = w->zigzagAmplitude = w->zigzagWarmest = NAN;
    w->frozenTime = w->frozenDepth = NAN;
    w->overfullTime = w->overfullFraction = w->overfullDepth = NAN;
    w->schemeWet = 0;
    w->ceiling =
        maxOfT(p->tInitial, p->tTop, p->tBottom, array_max(p->T[0], p->numSpace)) * p->tScale;
    if (!(w->saveEvery > 0)) w->saveEvery = engine_default_save_every(p, w->timeInterv);
    return ENGINE_DONE;
}

// Records a step's largest liquid fraction (at depth m) and over-wet thickness (m) at time s.
void note_wet(engine_watch* w, double wettest, double depth, double thickness, double time)
{
    if (wettest > w->wetMax) {
        w->wetMax = wettest;
        w->wetMaxDepth = depth;
        w->wetMaxTime = time;
    }
    if (wettest > 1 && isnan(w->overfullTime)) {
        w->overfullTime = time;
        w->overfullFraction = wettest;
        w->overfullDepth = depth;
    }
    w->wetThickness = thickness;
    if (w->wetThickness > w->wetThicknessMax) w->wetThicknessMax = w->wetThickness;
    if (thickness > 0 && isnan(w->wetSince)) {
        w->wetSince = time;
        w->wetSinceFraction = wettest;
        w->wetSinceDepth = depth;
    }
}

// Records the level's liquid and warmest node at time s; the liquid only while the scheme does
// not measure it on its own, finer grid.
void watch_level(engine_watch* w, const parameter* p, const double* a, const double* t, double time)
{
    const int last = p->numSpace;
    const int lastWet = w->poolBottom ? last - 1 : last;
    const scan s = scan_level(a, p->n, t, last, lastWet, w->wetLimit);
    if (!w->schemeWet) note_wet(w, s.wettest, s.node * w->heightStep, s.wet * w->heightStep, time);
    if (w->zigzag && isnan(w->zigzagTime) && s.warmest * p->tScale > w->ceiling + zigzag_margin)
        note_zigzag(w, p, t, scan_pos_largest(t, last), time);
}

void watch_begin(void* context, const parameter* p)
{
    engine_watch* w = (engine_watch*)context;
    engine_measure_column(p, p->alpha[0], p->T[0], &w->column);
    w->liquidStart = w->column.liquid;
    watch_level(w, p, p->alpha[0], p->T[0], 0);
}

void watch_step(void* context, const parameter* p, int iter)
{
    engine_watch* w = (engine_watch*)context;
    const int L = level_new(iter);
    watch_level(w, p, p->alpha[L], p->T[L], (double)iter * w->timeInterv);
}

void watch_wet(void* context, const engine_wet* wet, int iter)
{
    engine_watch* w = (engine_watch*)context;
    w->schemeWet = 1;
    note_wet(w, wet->wettest, wet->depth, wet->thickness, (double)iter * w->timeInterv);
}

int watch_refresh(void* context, const parameter* p, int iter)
{
    engine_watch* w = (engine_watch*)context;
    const int L = level_new(iter);
    w->time = (double)iter * w->timeInterv;
    engine_measure_column(p, p->alpha[L], p->T[L], &w->column);
    if (w->zigzag && isnan(w->zigzagTime)) {
        const int node = alternating_node(p->T[L], p->numSpace, p->tScale);
        if (node >= 0) note_zigzag(w, p, p->T[L], node + 1, w->time);
    }
    return 1;
}

void watch_froze(void* context, double time, double depth)
{
    engine_watch* w = (engine_watch*)context;
    w->frozenTime = time;
    w->frozenDepth = depth;
}

// The nice number (1, 2 or 5 times a power of ten) nearest above x.
double nice_above(double x)
{
    const double decade = pow(10, floor(log10(x)));
    const double steps[] = {1, 2, 5, 10};
    for (double s : steps)
        if (s * decade >= x * 0.999) return s * decade;
    return 10 * decade;
}

} // namespace

extern "C" void engine_measure_column(const parameter* p, const double* alpha, const double* T,
                                      engine_column* c)
{
    const int last = p->numSpace;
    const double step = height_step(p);
    const double height = p->height * p->lengthScale;
    double upper, lower;
    front_crossings(T, last, p->tFreeze, &upper, &lower);
    if (upper < 0) upper = lower = scan_pos_largest(T, last);
    c->upper = upper * step;
    c->lower = lower * step;
    const double share = (c->upper + (height - c->lower)) / height;
    c->frozenShare = share < 0 ? 0 : share > 1 ? 1 : share;
    double inner = 0;
    for (int i = 1; i < last; i++) inner += alpha[i] * p->n[i];
    const double ends = (alpha[0] * p->n[0] + alpha[last] * p->n[last]) / 2;
    c->liquid = (inner + ends) * p->dz * p->lengthScale;
    c->warmest = array_max(T, last) * p->tScale;
}

// A slab cooled on both faces freezes in about 0.21 h^2/kappa (1 + L/(cp dT)), h the half
// height, dT the undercooling of the faces: the factor is fitted to the default column.
extern "C" double engine_default_save_every(const parameter* p, double timeInterv)
{
    const double instants = 200;
    const double half = p->height * p->lengthScale / 2;
    const double kappa = p->thermCond / (p->density * p->cp);
    const double under = (p->tFreeze - (p->tTop + p->tBottom) / 2) * p->tScale;
    double span = under > 0 ? 0.21 * half * half / kappa * (1 + (p->latent / p->cp) / under) : 0;
    if (p->maxTime > 0 && !(span > 0 && span < p->maxTime)) span = p->maxTime;
    if (p->maxIter > 0 && !(span > 0 && span < p->maxIter * timeInterv))
        span = p->maxIter * timeInterv;
    if (!(span > 0) || !isfinite(span)) span = half * half / kappa;
    const double every = nice_above(span / instants);
    return isfinite(every) && every > 0 ? every : timeInterv;
}

extern "C" engine_observer engine_watch_observer(engine_watch* watch)
{
    engine_observer o = {};
    o.context = watch;
    o.start = watch_start;
    o.begin = watch_begin;
    o.step = watch_step;
    o.refresh = watch_refresh;
    o.froze = watch_froze;
    o.wet = watch_wet;
    return o;
}
