// How far the latent-heat peak of width cW moves a freezing front from where a sharp front
// would be: the similarity solutions of a cooled end of a semi-infinite column (both phases with
// the same conductivity and heat capacity, as the model has them), the sharp one (Neumann) in
// closed form and the one with the Gaussian capacity peak by shooting. Milliseconds: for a run,
// not for a keystroke.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "api.h"

namespace {

struct peak_problem {
    double cold, freeze, warm; // K
    double latent;             // latent / cp, K
    double width;              // cW, K
};

// Neumann's root: the front at 2 lambda sqrt(diffusivity t).
double sharp_front(const peak_problem& p)
{
    double lo = 1e-9, hi = 6;
    for (int k = 0; k < 200; k++) {
        const double l = 0.5 * (lo + hi);
        const double f = (p.freeze - p.cold) * exp(-l * l) / erf(l)
                         - (p.warm - p.freeze) * exp(-l * l) / erfc(l) - l * sqrt(M_PI) * p.latent;
        if (f > 0) lo = l;
        else hi = l;
    }
    return 0.5 * (lo + hi);
}

double capacity(const peak_problem& p, double T)
{
    const double x = (T - p.freeze) / p.width;
    return 1 + p.latent * exp(-x * x / 2) / p.width / sqrt(6.28318);
}

// T'' = -2 eta C(T) T' from T(0) = cold, T'(0) = slope, to eta = reach: T there, and the eta
// where T crossed the freezing temperature (NaN for none).
void shoot(const peak_problem& p, double slope, double reach, int steps, double* end, double* front)
{
    const double h = reach / steps;
    double T = p.cold, q = slope, eta = 0;
    *front = NAN;
    for (int i = 0; i < steps; i++) {
        const double k1T = q, k1q = -2 * eta * capacity(p, T) * q;
        const double T2 = T + h / 2 * k1T, q2 = q + h / 2 * k1q;
        const double k2T = q2, k2q = -2 * (eta + h / 2) * capacity(p, T2) * q2;
        const double T3 = T + h / 2 * k2T, q3 = q + h / 2 * k2q;
        const double k3T = q3, k3q = -2 * (eta + h / 2) * capacity(p, T3) * q3;
        const double T4 = T + h * k3T, q4 = q + h * k3q;
        const double k4T = q4, k4q = -2 * (eta + h) * capacity(p, T4) * q4;
        const double next = T + h / 6 * (k1T + 2 * k2T + 2 * k3T + k4T);
        q += h / 6 * (k1q + 2 * k2q + 2 * k3q + k4q);
        if (isnan(*front) && T < p.freeze && next >= p.freeze)
            *front = eta + h * (p.freeze - T) / (next - T);
        T = next;
        eta += h;
    }
    *end = T;
}

// The smeared front against the sharp one, relative; NaN where the end is not below freezing.
double front_offset(const peak_problem& p)
{
    if (!(p.cold < p.freeze && p.freeze < p.warm && p.width > 0 && p.latent > 0)) return NAN;
    const double lambda = sharp_front(p);
    const double reach = lambda + 6;
    // Cells of the peak's width at the front resolved by ten steps at least.
    const double slopeAtFront = (p.freeze - p.cold) / lambda;
    const int steps = (int)fmin(fmax(reach / (p.width / slopeAtFront / 10), 2000), 200000);
    double lo = 0, hi = 20 * (p.warm - p.cold), end, front = NAN;
    for (int k = 0; k < 60; k++) {
        const double slope = 0.5 * (lo + hi);
        shoot(p, slope, reach, steps, &end, &front);
        if (end < p.warm) lo = slope;
        else hi = slope;
    }
    shoot(p, lo, reach, steps, &end, &front);
    return front / lambda - 1;
}

} // namespace

extern "C" double ff_advise_peak(const ff_values* values, char* out, size_t size)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    peak_problem p;
    p.freeze = v.real[SETTING_TEMP_FREEZE];
    p.warm = v.real[SETTING_TEMP_INITIAL];
    p.latent = v.real[SETTING_LATENT] / v.real[SETTING_CP];
    p.width = v.real[SETTING_CW];
    double worst = NAN, cold = NAN;
    for (double end : {v.real[SETTING_TEMP_TOP], v.real[SETTING_TEMP_BOTTOM]}) {
        p.cold = end;
        const double offset = front_offset(p);
        if (isnan(worst) || fabs(offset) > fabs(worst)) {
            worst = offset;
            cold = end;
        }
    }
    if (out != NULL && size > 0) {
        out[0] = '\0';
        if (fabs(worst) >= 0.005)
            snprintf(out, size,
                     "the latent-heat peak of cW = %g K is wide against the %g K from tempFreeze "
                     "to an end at %g K and the initial %g K: the fronts may sit %+.2f %% deeper "
                     "than a sharp front's (the similarity solution); a smaller cW needs a finer "
                     "grid",
                     p.width, p.freeze - cold, cold, p.warm, 100 * worst);
    }
    return worst;
}
