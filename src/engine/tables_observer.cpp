// The full-precision tables beside the report: a tidy table of every node at every saved instant
// and a table of the fronts, for programs that read numbers (pandas, numpy, gnuplot). Numbers are
// the shortest text that reads back to the same double (std::to_chars), whatever the locale; one
// header row, then "#" comments, all before the first row of numbers.
#include <locale.h>
#include <math.h>
#include <stdio.h>

#include <charconv>

#include "../model/model.h"
#include "engine.h"

namespace {

// While it lives, this thread prints numbers with the C locale's decimal point, whatever
// locale the host process has chosen (for the header's comments).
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

// One row of numbers, built in a buffer and written at once.
struct row {
    char text[512];
    char* end = text;
    void number(double v)
    {
        if (end != text) *end++ = ',';
        if (isnan(v)) {
            *end++ = 'n', *end++ = 'a', *end++ = 'n';
            return;
        }
        end = std::to_chars(end, text + sizeof text - 2, v).ptr;
    }
    void whole(long v)
    {
        if (end != text) *end++ = ',';
        end = std::to_chars(end, text + sizeof text - 2, v).ptr;
    }
    void write(FILE* file)
    {
        *end++ = '\n';
        fwrite(text, 1, (size_t)(end - text), file);
        end = text;
    }
};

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
    t->metTime = NAN;
    t->metDepth = NAN;
    const engine_status status =
        open_table(t->profilesPath, "report's profile table", &t->profiles, message, size);
    if (status != ENGINE_DONE) return status;
    return open_table(t->frontsPath, "report's fronts table", &t->fronts, message, size);
}

// Node i of the dimensionless profiles a and T in physical units: liquid fraction,
// Plateau-border area in m^2, temperature in K.
void node_values(const parameter* p, const double* a, const double* T, int i, double* liquid,
                 double* area, double* temperature)
{
    *liquid = a[i] * p->n[i];
    *area = a[i] * (p->lengthScale * p->lengthScale);
    *temperature = T[i] * p->tScale;
}

void write_profiles(engine_tables* t, const parameter* p, int iter, double time, const double* a,
                    const double* T)
{
    if (t->profiles == NULL) return;
    row r;
    for (int i = 0; i <= p->numSpace; i++) {
        double liquid, area, temperature;
        node_values(p, a, T, i, &liquid, &area, &temperature);
        r.number(time);
        r.whole(iter);
        r.number(i * t->heightStep);
        r.number((p->numSpace - i) * t->heightStep);
        r.number(liquid);
        r.number(area);
        r.number(temperature);
        r.write(t->profiles);
    }
    t->lastProfile = iter;
}

void flush_fronts(engine_tables* t, double metTime, double metDepth)
{
    if (t->fronts == NULL || !t->pending) return;
    const double* v = t->pendingRow;
    row r;
    r.number(t->pendingTime);
    r.whole(t->pendingIter);
    for (int k = 0; k < 5; k++) r.number(v[k]);
    r.number(metTime);
    r.number(metDepth);
    r.number(v[5]);
    r.number(v[6]);
    if (t->poolColumn) {
        r.number(v[7]);
        r.number(v[3] + v[7]);
    }
    r.write(t->fronts);
    t->pending = 0;
}

// The fronts row of this instant waits: the end gives the meeting of the fronts to the last row.
void hold_fronts(engine_tables* t, const parameter* p, int iter, double time, const double* a,
                 const double* T)
{
    if (t->fronts == NULL) return;
    flush_fronts(t, NAN, NAN);
    engine_column c;
    engine_measure_column(p, a, T, &c);
    double* r = t->pendingRow;
    r[0] = c.upper;
    r[1] = c.lower;
    r[2] = c.frozenShare;
    r[3] = c.liquid;
    r[4] = c.warmest;
    r[5] = p->frontTop * t->heightStep;
    r[6] = p->frontBottom * t->heightStep;
    r[7] = t->pool;
    t->pending = 1;
    t->pendingIter = iter;
    t->pendingTime = time;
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
                "# foamfreeze profiles: every node at the start, at every saved instant (every "
                "saveEvery simulated seconds) and at the end\n"
                "# time_s: simulated time; iteration: the step it belongs to (timeInterv %.6g "
                "s); depth_m below the top, height_m above the bottom; %d intervals of %.6g m\n"
                "# liquid_fraction: Plateau-border area x borders per area; pb_area_m2: "
                "Plateau-border cross-section; temperature_K\n",
                t->timeInterv, p->numSpace, t->heightStep);
    if (t->fronts != NULL)
        fprintf(t->fronts,
                "time_s,iteration,upper_front_depth_m,lower_front_depth_m,frozen_share,"
                "total_liquid_m,warmest_K,fronts_met_time_s,fronts_met_depth_m,"
                "upper_front_node_depth_m,lower_front_node_depth_m%s\n"
                "# foamfreeze fronts: the freezing fronts at the start, at every saved instant "
                "and at the end\n"
                "# upper_front_depth_m, lower_front_depth_m: where the temperature crosses "
                "tempFreeze, interpolated between nodes: the first crossing from the top and the "
                "last from the bottom (both below the top)\n"
                "# frozen_share: share of the height above the upper and below the lower front; "
                "total_liquid_m: liquid in the foam per unit cross-section, the integral of the "
                "liquid fraction with half cells at the end nodes (m^3/m^2); warmest_K: highest "
                "temperature\n"
                "# fronts_met_time_s, fronts_met_depth_m: when the warmest node reached "
                "tempFreeze (located within the last step) and the depth of the node that froze "
                "last, in the last row; nan otherwise\n"
                "# upper_front_node_depth_m, lower_front_node_depth_m: the report's nodal fronts, "
                "the first unfrozen node below the frozen top layer and the last above the frozen "
                "bottom layer\n%s",
                t->poolColumn ? ",pool_depth_m,foam_and_pool_liquid_m" : "",
                t->poolColumn ? "# pool_depth_m: depth of the liquid that ran into the pool below "
                                "the column (m^3/m^2); foam_and_pool_liquid_m: its sum with "
                                "total_liquid_m\n"
                              : "");
}

void tables_figures(void* context, const engine_figures* figures)
{
    ((engine_tables*)context)->pool = figures->pool;
}

void tables_instant(void* context, const parameter* p, int iter, double time, const double* a,
                    const double* T)
{
    engine_tables* t = (engine_tables*)context;
    write_profiles(t, p, iter, time, a, T);
    hold_fronts(t, p, iter, time, a, T);
}

void tables_froze(void* context, double time, double depth)
{
    engine_tables* t = (engine_tables*)context;
    t->metTime = time;
    t->metDepth = depth;
}

void tables_end(void* context, const parameter*, int)
{
    engine_tables* t = (engine_tables*)context;
    flush_fronts(t, t->metTime, t->metDepth);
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
    o.instant = tables_instant;
    o.froze = tables_froze;
    o.end = tables_end;
    return o;
}

extern "C" void engine_tables_profile(const parameter* record, const double* alpha, const double* T,
                                      double* liquid, double* area, double* temperature)
{
    for (int i = 0; i <= record->numSpace; i++)
        node_values(record, alpha, T, i, &liquid[i], &area[i], &temperature[i]);
}

extern "C" int engine_tables_close(engine_tables* tables)
{
    flush_fronts(tables, NAN, NAN); // a run that ended at a refresh
    int written = close_table(&tables->profiles, tables->profilesPath, tables->began);
    written &= close_table(&tables->fronts, tables->frontsPath, tables->began);
    return written;
}
