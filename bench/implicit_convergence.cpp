// Grid convergence of the implicit scheme: the time to full freezing of four 10 cm columns on
// grids of 50 to 1600 intervals, the observed order from each three successive grids and the
// value the series converges to (Richardson with that order). Prints a Markdown table.
// Usage: foamfreeze-implicit-convergence [finest grid (1600) [column (all) [relTol (1e-6)]]]
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "case.h"
#include "engine/estimate.h"
#include "fixtures.h"
#include "implicit/implicit.h"

namespace {

struct column {
    const char* name;
    double liquidFraction;
    int bottom;
    double gravity; // m/s^2
};

// The application's default column (examples/default.properties) at the given liquid fraction.
settings_values settings_of(const column& c, int numSpace)
{
    settings_values s = bench_settings(numSpace, 0);
    set_setting(&s, "timeInterv", 10);
    set_setting(&s, "thermCond", 0.6);
    set_setting(&s, "cp", 4180);
    set_setting(&s, "phiD", c.liquidFraction / 1e6); // 1e6 Plateau borders per m^2
    set_setting(&s, "gravity", c.gravity);
    return s;
}

struct frozen {
    double time; // s; NAN when the run failed
    double wall;
};

double relTol = 1e-6;

frozen freeze(const column& c, int numSpace)
{
    const settings_values s = settings_of(c, numSpace);
    implicit_options options = implicit_default_options();
    options.bottom = c.bottom;
    options.relTol = relTol;
    engine_result result;
    const auto start = std::chrono::steady_clock::now();
    const double time = engine_freezing_time(&s, &engine_implicit, &options, &result);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.status != ENGINE_DONE) fprintf(stderr, "%s: %s\n", c.name, result.message);
    return frozen{time, wall};
}

} // namespace

int main(int argc, char** argv)
{
    const int finest = argc > 1 ? atoi(argv[1]) : 1600;
    const int only = argc > 2 ? atoi(argv[2]) : -1; // one column of the list, for quick looks
    if (argc > 3) relTol = atof(argv[3]);
    const column columns[] = {
        {"dry default (0.1 %), closed", 0.001, IMPLICIT_BOTTOM_CLOSED, 9.81},
        {"5 % liquid, pool", 0.05, IMPLICIT_BOTTOM_POOL, 9.81},
        {"5 % liquid, closed", 0.05, IMPLICIT_BOTTOM_CLOSED, 9.81},
        {"20 % liquid, pool", 0.20, IMPLICIT_BOTTOM_POOL, 9.81},
        {"5 % liquid, no gravity", 0.05, IMPLICIT_BOTTOM_CLOSED, 0},
        {"0.1 % liquid, no gravity", 0.001, IMPLICIT_BOTTOM_CLOSED, 0},
    };
    std::vector<int> grids;
    for (int n = 50; n <= finest; n *= 2) grids.push_back(n);
    printf("| column (10 cm) |");
    for (int n : grids) printf(" %d |", n);
    printf(" observed order (last three) | converged |\n|---|");
    for (size_t k = 0; k <= grids.size(); k++) printf("---|");
    printf("---|\n");
    int index = -1;
    for (const column& c : columns) {
        if (++index != only && only >= 0) continue;
        std::vector<double> t;
        double wall = 0;
        for (int n : grids) {
            const frozen f = freeze(c, n);
            t.push_back(f.time);
            wall += f.wall;
        }
        printf("| %s |", c.name);
        for (double v : t) printf(" %.1f |", v);
        const size_t m = t.size();
        double order = NAN, converged = NAN;
        if (m >= 3) {
            const double r = (t[m - 3] - t[m - 2]) / (t[m - 2] - t[m - 1]);
            order = log(fabs(r)) / log(2.0);
            converged = t[m - 1] + (t[m - 1] - t[m - 2]) / (pow(2.0, order) - 1);
        }
        printf(" %.2f | %.1f s |\n", order, converged);
        fflush(stdout);
        fprintf(stderr, "%s: %.2f s of computing\n", c.name, wall);
    }
    return 0;
}
