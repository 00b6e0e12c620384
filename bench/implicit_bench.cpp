// Whole runs of the two schemes through the run engine, one after the other on one core: the
// default column frozen through by each, with the error of its fronts against a fine reference,
// and wet columns frozen by the implicit scheme. Prints one line per run, its wall time the
// fastest of three.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "api/api.h"
#include "case.h"
#include "engine/estimate.h"
#include "fixtures.h"
#include "foamfreeze.h"
#include "implicit/implicit.h"

namespace {

const int hour = 3600;

// The default settings of the application (examples/default.properties), run until frozen.
// examples/wet-foam.properties as the public values, with changes ("key=value" words).
ff_values wet_example(const std::vector<std::string>& changes)
{
    ff_values v;
    ff_values_default(&v);
    std::string source = __FILE__;
    source = source.substr(0, source.rfind("bench/")) + "examples/wet-foam.properties";
    std::ifstream in(source);
    static std::vector<std::string> keep; // ff_values holds the text of choices by pointer
    std::string line;
    auto set = [&](const std::string& key, const std::string& value) {
        keep.push_back(value);
        ff_values_set(&v, key.c_str(), keep.back().c_str());
    };
    keep.reserve(4096);
    while (std::getline(in, line)) {
        const size_t eq = line.find(" = ");
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        set(line.substr(0, eq), line.substr(eq + 3));
    }
    for (const std::string& c : changes) set(c.substr(0, c.find('=')), c.substr(c.find('=') + 1));
    return v;
}

// A run of the public values as the runner makes it: the report, both tables and the watch, into
// a scratch folder. Returns the located freezing time, s (NAN when it did not freeze).
double run_with_outputs(const ff_values& v)
{
    settings_values s;
    scheme_values scheme;
    api_engine_values(&v, &s, &scheme);
    const api_scheme* chosen = api_scheme_of(&scheme);
    api_scheme_options options = {};
    char note[512];
    if (chosen->prepare) chosen->prepare(&scheme, &options, note, sizeof note);
    char folder[] = "/tmp/foamfreeze-bench-XXXXXX";
    if (mkdtemp(folder) == NULL) return NAN;
    const std::string base = std::string(folder) + "/run";
    const std::string report = base + ".txt", fronts = base + ".fronts.csv",
                      profiles = base + ".profiles.csv";
    engine_report r = {report.c_str(), NULL, note, 0};
    engine_tables t = {};
    t.profilesPath = profiles.c_str();
    t.frontsPath = fronts.c_str();
    t.timeInterv = s.real[SETTING_TIME_INTERV];
    t.poolColumn = chosen->poolColumn;
    engine_watch w = {};
    w.wetLimit = scheme.real[SCHEME_SETTING_WET_LIMIT];
    w.timeInterv = s.real[SETTING_TIME_INTERV];
    w.poolBottom = scheme.choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL;
    const engine_observer observers[] = {engine_watch_observer(&w), engine_report_observer(&r),
                                         engine_tables_observer(&t)};
    const engine_job job = {&s, chosen->stepper, options.options, observers, 3, 0};
    engine_result result;
    const engine_status status = engine_run(&job, &result);
    engine_report_close(&r);
    engine_tables_close(&t);
    for (const std::string& f : {report, fronts, profiles}) remove(f.c_str());
    remove(folder);
    if (status != ENGINE_DONE) fprintf(stderr, "%s\n", result.message);
    return status == ENGINE_DONE ? w.frozenTime : NAN;
}

settings_values default_column(int numSpace, double timeInterv)
{
    settings_values s = bench_settings(numSpace, 0);
    set_setting(&s, "timeInterv", timeInterv);
    set_setting(&s, "thermCond", 0.6);
    set_setting(&s, "cp", 4180);
    set_setting(&s, "phiD", 1e-9);
    return s;
}

// Depth in metres of both fronts, from a profile smoothed by (1 2 1)/4 (which removes the
// explicit scheme's odd-even ripple), interpolated between the nodes where T crosses tFreeze.
struct fronts {
    double top, bottom;
};

fronts locate(const parameter* r, const double* T)
{
    const int N = r->numSpace;
    std::vector<double> s(T, T + N + 1);
    for (int i = 1; i < N; i++) s[i] = (T[i - 1] + 2 * T[i] + T[i + 1]) / 4;
    const double tf = r->tFreeze;
    const double unit = r->dz * r->lengthScale;
    fronts f = {r->height * r->lengthScale, 0};
    for (int i = 0; i < N; i++)
        if (s[i] <= tf && s[i + 1] > tf) {
            f.top = (i + (tf - s[i]) / (s[i + 1] - s[i])) * unit;
            break;
        }
    for (int i = N; i > 0; i--)
        if (s[i] <= tf && s[i - 1] > tf) {
            f.bottom = (i - (tf - s[i]) / (s[i - 1] - s[i])) * unit;
            break;
        }
    return f;
}

struct outcome {
    double wall;                // seconds
    double frozenAt;            // simulated seconds
    std::vector<fronts> hourly; // fronts at every full hour
    long steps;
    double pool; // metres of liquid
    double maxLiquid;
};

// An observer that samples the fronts at every full hour. The record the engine built lives
// until the run ends, so the pointer start hands over is good for every later iteration.
struct sampler {
    const parameter* record;
    int perHour;
    int iter;
    outcome* out;
};

engine_status sample_start(void* c, const parameter* record, char*, size_t)
{
    ((sampler*)c)->record = record;
    return ENGINE_DONE;
}
void sample_hold(void* c)
{
    sampler* s = (sampler*)c;
    s->iter++;
    if (s->iter % s->perHour == 0)
        s->out->hourly.push_back(locate(s->record, s->record->T[level_new(s->iter)]));
}
void sample_figures(void* c, const engine_figures* figures)
{
    sampler* s = (sampler*)c;
    s->out->pool = figures->pool;
    s->out->steps = figures->solverSteps;
}
void sample_end(void* c, const parameter* record, int iter)
{
    double largest = 0;
    for (int i = 0; i <= record->numSpace; i++)
        largest = fmax(largest, record->n[i] * record->alpha[level_new(iter)][i]);
    ((sampler*)c)->out->maxLiquid = largest;
}

// One whole run through the engine, from its intake to the frozen column.
outcome run_once(const settings_values& s, const engine_stepper* stepper, const void* options)
{
    outcome o = {};
    const double interval = s.real[settings_find("timeInterv")];
    sampler sample = {NULL, (int)lround(hour / interval), 0, &o};
    engine_observer observer = {};
    observer.context = &sample;
    observer.start = sample_start;
    observer.hold = sample_hold;
    observer.figures = sample_figures;
    observer.end = sample_end;
    const engine_job job = {&s, stepper, options, &observer, 1, 0};
    engine_result result;
    const auto start = std::chrono::steady_clock::now();
    if (engine_run(&job, &result) != ENGINE_DONE) fprintf(stderr, "%s\n", result.message);
    o.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.frozenAt = result.iter * interval;
    if (stepper == &engine_explicit) o.steps = result.iter;
    return o;
}

// The fastest of three identical runs: the implicit ones take milliseconds, where one
// interruption by the system would show.
outcome run(const settings_values& s, const engine_stepper* stepper, const void* options)
{
    outcome best = run_once(s, stepper, options);
    for (int k = 1; k < 3; k++) {
        const outcome again = run_once(s, stepper, options);
        if (again.wall < best.wall) best.wall = again.wall;
    }
    return best;
}

outcome run_explicit(const settings_values& s)
{
    return run(s, &engine_explicit, NULL);
}

outcome run_implicit(const settings_values& s, int bottom, double relTol)
{
    implicit_options options = implicit_default_options();
    options.bottom = bottom;
    options.relTol = relTol;
    return run(s, &engine_implicit, &options);
}

// Largest distance, in millimetres, of a run's hourly fronts from the reference's.
double front_error(const outcome& run, const outcome& reference)
{
    double worst = 0;
    const size_t count =
        run.hourly.size() < reference.hourly.size() ? run.hourly.size() : reference.hourly.size();
    for (size_t k = 0; k < count; k++) {
        worst = fmax(worst, fabs(run.hourly[k].top - reference.hourly[k].top));
        worst = fmax(worst, fabs(run.hourly[k].bottom - reference.hourly[k].bottom));
    }
    return worst * 1e3;
}

void print(const char* what, const outcome& o, double error)
{
    printf("%-56s wall %8.4f s  frozen at %6.0f s  steps %8ld  front error %6.3f mm\n", what,
           o.wall, o.frozenAt, o.steps, error);
}

} // namespace

int main()
{
    // Reference fronts: the implicit scheme on a four times finer grid with tight tolerances.
    const outcome reference = run_implicit(default_column(600, 1), IMPLICIT_BOTTOM_CLOSED, 1e-8);
    printf("reference: implicit, 600 intervals, timeInterv 1 s, relTol 1e-8: frozen at %.0f s\n",
           reference.frozenAt);

    printf("\ndefault column (150 intervals), both schemes:\n");
    const outcome explicitRun = run_explicit(default_column(150, 0.05));
    const double explicitError = front_error(explicitRun, reference);
    print("explicit, timeInterv 0.05 s", explicitRun, explicitError);
    // The implicit scheme's step is limited by accuracy only: a larger timeInterv, a looser
    // relTol and, where its fronts allow, a coarser grid.
    struct variant {
        int numSpace;
        double interval, relTol;
    };
    double best = 0;
    for (variant v : {variant{150, 1, 1e-6}, variant{150, 60, 1e-6}, variant{150, 600, 1e-3},
                      variant{125, 600, 1e-3}, variant{120, 600, 3e-3}, variant{100, 600, 3e-3}}) {
        const outcome run =
            run_implicit(default_column(v.numSpace, v.interval), IMPLICIT_BOTTOM_CLOSED, v.relTol);
        const double error = front_error(run, reference);
        char what[80];
        snprintf(what, sizeof what, "implicit, %d intervals, timeInterv %g s, relTol %g",
                 v.numSpace, v.interval, v.relTol);
        print(what, run, error);
        if (error <= explicitError && (best == 0 || run.wall < best)) best = run.wall;
    }
    if (best > 0)
        printf("implicit at equal or better front accuracy: %.1f times faster\n",
               explicitRun.wall / best);

    printf("\nwet columns, 10 cm, 1 mm cells (100 intervals), implicit, timeInterv 10 s:\n");
    for (double fraction : {0.10, 0.20}) {
        for (int bottom : {IMPLICIT_BOTTOM_POOL, IMPLICIT_BOTTOM_CLOSED}) {
            settings_values s = default_column(100, 10);
            set_setting(&s, "phiD", fraction / 1e6); // 1e6 Plateau borders per m^2
            const outcome run = run_implicit(s, bottom, 1e-6);
            printf("%2.0f %% liquid, %-6s bottom  wall %6.4f s  frozen at %6.0f s  steps %6ld  "
                   "pool %5.2f mm  largest liquid fraction now %.3f\n",
                   fraction * 100, bottom == IMPLICIT_BOTTOM_POOL ? "pool" : "closed", run.wall,
                   run.frozenAt, run.steps, run.pool * 1e3, run.maxLiquid);
        }
    }

    // The run and its error estimate (the same column on grids half and a quarter as fine).
    printf("\nwith the error estimate of the time to full freezing (implicit, timeInterv 10 s):\n");
    for (double fraction : {0.05, 0.10}) {
        for (int bottom : {IMPLICIT_BOTTOM_POOL, IMPLICIT_BOTTOM_CLOSED}) {
            settings_values s = default_column(100, 10);
            set_setting(&s, "phiD", fraction / 1e6);
            implicit_options options = implicit_default_options();
            options.bottom = bottom;
            engine_estimate e;
            double best = INFINITY;
            for (int k = 0; k < 3; k++) {
                const auto start = std::chrono::steady_clock::now();
                engine_estimate_error(&s, &engine_implicit, &options, NAN, &e);
                best = fmin(best,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                .count());
            }
            printf("%2.0f %% liquid, %-6s bottom  wall %6.4f s  frozen at %7.1f s  grids "
                   "%d/%d/%d  ",
                   fraction * 100, bottom == IMPLICIT_BOTTOM_POOL ? "pool" : "closed", best,
                   e.times[0], e.grids[2], e.grids[1], e.grids[0]);
            if (e.made)
                printf("order %.2f  estimated error %.2g %%  converged %.1f s\n", e.order,
                       100 * e.error, e.converged);
            else printf("no estimate: %s\n", e.why);
        }
    }
    // The accurate answer as the runner computes it: numSpace = auto for accuracy (the grid
    // doubled until the estimate holds), the run with its report, tables and watch, then the
    // run's error estimate from its own freezing time. Each case first with the estimates' kept
    // runs dropped, as in a fresh process.
    printf("\nthe accurate answer, examples/wet-foam.properties, numSpace = auto (one core):\n");
    struct accurate {
        const char* name;
        std::vector<std::string> changes;
    } cases[] = {
        {"10 % liquid, pool, accuracy 1 %", {"accuracy=0.01"}},
        {"5 % liquid, closed, accuracy 0.5 %", {"phiD=5e-8", "bottom=closed", "accuracy=0.005"}},
    };
    for (const accurate& c : cases) {
        api_estimate_forget();
        ff_values v = wet_example(c.changes);
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        ff_auto chosen;
        if (!ff_advise_auto(&v, 1, 0, &chosen)) {
            printf("%s: no choice: %s\n", c.name, chosen.problem.message);
            continue;
        }
        const double autoCpu = (double)(std::clock() - cpu) / CLOCKS_PER_SEC;
        const double frozenAt = run_with_outputs(v);
        const double runCpu = (double)(std::clock() - cpu) / CLOCKS_PER_SEC - autoCpu;
        ff_estimate e;
        ff_estimate_error(&v, frozenAt, &e);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double all = (double)(std::clock() - cpu) / CLOCKS_PER_SEC;
        printf("%-36s grid %4d  estimated error %.2g %%  fronts %.2g mm  frozen at %7.1f s "
               "(converged %7.1f s)  computing %.2f s (cpu %.2f s: auto %.2f, run %.2f, estimate "
               "%.2f)\n",
               c.name, e.grids[0], 100 * e.error, 1e3 * e.frontsError, e.times[0], e.converged,
               wall, all, autoCpu, runCpu, all - autoCpu - runCpu);
    }
    return 0;
}
