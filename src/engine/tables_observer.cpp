// The full-precision tables beside the report: a tidy table of every node at every saved instant
// and a table of the fronts, for programs that read numbers (pandas, numpy, gnuplot). Values are
// the current level, with 17 significant digits so they read back to the same doubles; one
// header row, then "#" comments, all before the first row of numbers.
#include <locale.h>
#include <math.h>
#include <stdio.h>

#include "../model/model.h"
#include "engine.h"

namespace {

// While it lives, this thread prints numbers with the C locale's decimal point, whatever
// locale the host process has chosen.
struct c_numbers {
    locale_t c;
    locale_t saved;
    c_numbers() : c(newlocale(LC_NUMERIC_MASK, "C", (locale_t)0)), saved(c ? uselocale(c) : 0) {}
    ~c_numbers()
    {
        if (c == 0) return;
        uselocale(saved);
        freelocale(c);
    }
    c_numbers(const c_numbers&) = delete;
    c_numbers& operator=(const c_numbers&) = delete;
};

double instant_time(const engine_tables* t, int iter)
{
    return (double)iter * t->timeInterv;
}

engine_status open_table(const char* path, const char* what, FILE** file, char* message,
                         size_t size)
{
    if (path == NULL) return ENGINE_DONE;
    return engine_open_output(path, what, file, message, size);
}

engine_status tables_start(void* context, const parameter*, char* message, size_t size)
{
    engine_tables* t = (engine_tables*)context;
    t->lastProfile = -1;
    t->pending = 0;
    const engine_status status =
        open_table(t->profilesPath, "report's profile table", &t->profiles, message, size);
    if (status != ENGINE_DONE) return status;
    return open_table(t->frontsPath, "report's fronts table", &t->fronts, message, size);
}

// Node i of level L in physical units: liquid fraction, Plateau-border area in m^2, temperature
// in K.
void node_values(const parameter* p, int L, int i, double* liquid, double* area, double* T)
{
    *liquid = p->alpha[L][i] * p->n[i];
    *area = p->alpha[L][i] * (p->lengthScale * p->lengthScale);
    *T = p->T[L][i] * p->tScale;
}

void write_profiles(engine_tables* t, const parameter* p, int iter)
{
    if (t->profiles == NULL || iter == t->lastProfile) return;
    const int L = level_new(iter);
    const double time = instant_time(t, iter);
    for (int i = 0; i <= p->numSpace; i++) {
        double liquid, area, T;
        node_values(p, L, i, &liquid, &area, &T);
        fprintf(t->profiles, "%.17g,%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", time, iter,
                i * t->heightStep, (p->numSpace - i) * t->heightStep, liquid, area, T);
    }
    t->lastProfile = iter;
}

void flush_fronts(engine_tables* t, double metTime, double metDepth)
{
    if (t->fronts == NULL || !t->pending) return;
    const double* r = t->pendingRow;
    fprintf(t->fronts, "%.17g,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g",
            instant_time(t, t->pendingIter), t->pendingIter, r[0], r[1], r[2], r[3], r[4], metTime,
            metDepth);
    if (t->poolColumn) fprintf(t->fronts, ",%.17g", r[5]);
    fputc('\n', t->fronts);
    t->pending = 0;
}

// The fronts row of this instant waits: the end may repeat the instant with fronts it has just
// detected again, and then the end's row replaces it.
void hold_fronts(engine_tables* t, const parameter* p, int iter)
{
    if (t->fronts == NULL) return;
    if (t->pending && t->pendingIter != iter) flush_fronts(t, NAN, NAN);
    const int L = level_new(iter);
    const double height = p->height * p->lengthScale;
    const double upper = p->frontTop * t->heightStep;
    const double lower = p->frontBottom * t->heightStep;
    double share = (upper + (height - lower)) / height;
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    double liquid = 0;
    double warmest = p->T[L][0];
    for (int i = 0; i <= p->numSpace; i++) {
        liquid += p->alpha[L][i] * p->n[i];
        if (p->T[L][i] > warmest) warmest = p->T[L][i];
    }
    double* r = t->pendingRow;
    r[0] = upper;
    r[1] = lower;
    r[2] = share;
    r[3] = liquid * p->dz * p->lengthScale;
    r[4] = warmest * p->tScale;
    r[5] = t->pool;
    t->pending = 1;
    t->pendingIter = iter;
}

void tables_begin(void* context, const parameter* p)
{
    engine_tables* t = (engine_tables*)context;
    const c_numbers c;
    t->began = 1;
    // As the display computes it, so that both give the same positions.
    t->heightStep = p->height * p->lengthScale / (double)p->numSpace;
    // The header row comes first: numpy's genfromtxt(names=True) takes the first line, even a
    // comment, for the names; pandas (comment='#') and gnuplot skip the comments after it.
    if (t->profiles != NULL)
        fprintf(t->profiles,
                "time_s,iteration,depth_m,height_m,liquid_fraction,pb_area_m2,temperature_K\n"
                "# foamfreeze profiles: every node at the start, at every display refresh and at "
                "the end\n"
                "# time_s: simulated time, iterations x %.6g s; depth_m below the top, height_m "
                "above the bottom; %d intervals of %.6g m\n"
                "# liquid_fraction: Plateau-border area x borders per area; pb_area_m2: "
                "Plateau-border cross-section; temperature_K\n",
                t->timeInterv, p->numSpace, t->heightStep);
    if (t->fronts != NULL)
        fprintf(t->fronts,
                "time_s,iteration,upper_front_depth_m,lower_front_depth_m,frozen_share,"
                "total_liquid_m,warmest_K,fronts_met_time_s,fronts_met_depth_m%s\n"
                "# foamfreeze fronts: the freezing fronts at the start, at every display refresh "
                "and at the end\n"
                "# upper_front_depth_m: first unfrozen node below the frozen top layer; "
                "lower_front_depth_m: last unfrozen node above the frozen bottom layer (both "
                "below the top)\n"
                "# frozen_share: share of the height in the two frozen layers; total_liquid_m: "
                "liquid volume per unit cross-section (m^3/m^2); warmest_K: highest temperature\n"
                "# fronts_met_time_s, fronts_met_depth_m: when the column froze completely and "
                "the depth of its last node to freeze, in the last row; nan otherwise\n%s",
                t->poolColumn ? ",pool_depth_m" : "",
                t->poolColumn ? "# pool_depth_m: depth of the liquid that ran into the pool below "
                                "the column (m^3/m^2)\n"
                              : "");
    write_profiles(t, p, 0);
    hold_fronts(t, p, 0);
}

void tables_figures(void* context, const engine_figures* figures)
{
    ((engine_tables*)context)->pool = figures->pool;
}

int tables_refresh(void* context, const parameter* p, int iter)
{
    engine_tables* t = (engine_tables*)context;
    const c_numbers c;
    write_profiles(t, p, iter);
    hold_fronts(t, p, iter);
    return 1;
}

// The loop ended by its frozen test when the newest level is below freezing after at least one
// iteration; the node that froze last is the warmest of the level before.
void tables_end(void* context, const parameter* p, int iter)
{
    engine_tables* t = (engine_tables*)context;
    const c_numbers c;
    double metTime = NAN;
    double metDepth = NAN;
    if (iter > 0 && array_max(p->T[level_new(iter)], p->numSpace) < p->tFreeze) {
        metTime = instant_time(t, iter);
        metDepth = pos_array_max(p->T[level_old(iter)], p->numSpace) * t->heightStep;
    }
    flush_fronts(t, metTime, metDepth);
}

int close_table(FILE** file, const char* path, int keep)
{
    if (*file == NULL) return 1;
    const int written = engine_close_output(file) == 0;
    if (!keep) remove(path);
    return written;
}

} // namespace

extern "C" engine_observer engine_tables_observer(engine_tables* tables)
{
    engine_observer o = {};
    o.context = tables;
    tables->profiles = NULL;
    tables->fronts = NULL;
    tables->began = 0;
    tables->pool = 0;
    if (tables->profilesPath == NULL && tables->frontsPath == NULL) return o;
    o.figures = tables_figures;
    o.start = tables_start;
    o.begin = tables_begin;
    o.refresh = tables_refresh;
    o.end = tables_end;
    return o;
}

extern "C" void engine_tables_profile(const parameter* record, int iter, double* liquid,
                                      double* area, double* T)
{
    const int L = level_new(iter);
    for (int i = 0; i <= record->numSpace; i++)
        node_values(record, L, i, &liquid[i], &area[i], &T[i]);
}

extern "C" int engine_tables_close(engine_tables* tables)
{
    {
        const c_numbers c;
        flush_fronts(tables, NAN, NAN); // a run that ended at a refresh
    }
    int written = close_table(&tables->profiles, tables->profilesPath, tables->began);
    written &= close_table(&tables->fronts, tables->frontsPath, tables->began);
    return written;
}
