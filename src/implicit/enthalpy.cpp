// The enthalpy of the liquid and its inverse. Carrying the latent heat in E instead of in the
// apparent capacity lets a step that crosses the narrow peak still release all of it.
//
//   E(T) = T + L Phi(x),  L = latent / (cp tScale),  x = (T - tFreeze) tScale / cW
#include "implicit.h"

#include <math.h>

namespace {

const double sqrt_half = 0.70710678118654752440;
const double inv_sqrt_2pi = 0.39894228040143267794;
const int max_iterations = 200;
const double tail = 9.0;

// Phi(x) through erfc, which keeps its precision in the far left tail.
inline double normal_cdf(double x)
{
    return 0.5 * erfc(-x * sqrt_half);
}

} // namespace

extern "C" double implicit_enthalpy(const parameter* record, double T)
{
    const double latent = record->latent / (record->cp * record->tScale);
    const double x = (T - record->tFreeze) * record->tScale / record->cW;
    return T + latent * normal_cdf(x);
}

extern "C" double implicit_capacity(const parameter* record, double T)
{
    const double width = record->cW / record->tScale;
    const double x = (T - record->tFreeze) / width;
    const double latent = record->latent / (record->cp * record->tScale);
    return 1 + latent * inv_sqrt_2pi * exp(-0.5 * x * x) / width;
}

namespace {

// Halley's method kept inside a bracket: E - L <= T <= E because 0 <= Phi <= 1, and E grows
// with T at a slope of at least 1, so the root is unique. A step that would leave the bracket
// becomes a secant step between its ends instead of a halving: near the peak's shoulders the
// steps overshoot, often past an end that is already next to the root. A point solved before
// (known) stands in for the first evaluation. Returns the point of E: T and dE/dT there.
implicit_point solve(const parameter* record, double E, double guess, const implicit_point* known)
{
    const double latent = record->latent / (record->cp * record->tScale);
    if (!(latent > 0)) return implicit_point{E, E, 1};
    const double width = record->cW / record->tScale;
    double lo = E - latent;
    double hi = E;
    // Nine peak widths out, L Phi or L (1 - Phi) is below 1e-19 L: under the last bit of T, and
    // the peak's part of the slope below 1e-16.
    if ((lo - record->tFreeze) / width > tail) return implicit_point{lo, E, 1};
    if ((hi - record->tFreeze) / width < -tail) return implicit_point{hi, E, 1};
    double gLo = 0, gHi = 0; // residuals at the ends, once an iterate has become that end
    bool knownLo = false, knownHi = false;
    const bool warm =
        known != NULL && known->T > lo && known->T < hi && isfinite(known->E) && known->slope >= 1;
    if (warm) guess = known->T;
    double T = guess > lo && guess < hi                       ? guess
               : record->tFreeze > lo && record->tFreeze < hi ? record->tFreeze
                                                              : 0.5 * (lo + hi);
    const double close = 2.3e-16 * fabs(E);
    for (int k = 0; k < max_iterations; k++) {
        const double x = (T - record->tFreeze) / width;
        const bool recalled = warm && k == 0;
        const double g = recalled ? known->E - E : T + latent * normal_cdf(x) - E;
        const double peak =
            recalled ? known->slope - 1 : latent * inv_sqrt_2pi * exp(-0.5 * x * x) / width;
        const double slope = 1 + peak;
        if (!recalled && fabs(g) <= close) return implicit_point{T, E, slope};
        if (g > 0) {
            hi = T;
            gHi = g;
            knownHi = true;
        } else {
            lo = T;
            gLo = g;
            knownLo = true;
        }
        // Halley's step: E'' = -x peak / width bends the Newton step toward the curve.
        const double newton = g / slope;
        const double bend = 1 + 0.5 * newton * peak * x / (width * slope);
        const bool halley = bend > 0.5 && bend < 2;
        const double step = halley ? newton / bend : newton;
        double next = T - step;
        // A step below half a unit in the last place: T is the root as a double.
        if (next == T && !recalled) return implicit_point{T, E, slope};
        // An end of the bracket that no iterate has reached yet is E or E - L itself, the root
        // as a double far out on either side of the peak: Newton may land on it.
        const bool inside =
            (next > lo && next < hi) || (next == lo && !knownLo) || (next == hi && !knownHi);
        if (inside) {
            // Inside the bracket the step converges cubically (quadratically where it fell back
            // to Newton's), the error after it being about (E''/E')^2 step^3 (|E''/2E'| step^2),
            // |E''/E'| <= (|x| + 1)/width: once that is under the last bit of T, no further
            // evaluation can change the answer. A recalled point is not exact enough for that.
            const double reach = (fabs(x) + 1) / width * fabs(step);
            const double left = halley ? reach * reach * fabs(step) : 0.5 * reach * fabs(step);
            if (left <= 1e-17 * fabs(T) && !recalled)
                return implicit_point{next, E, slope + peak * x / width * step};
        } else {
            next = knownLo && knownHi ? lo - gLo * (hi - lo) / (gHi - gLo) : 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        }
        if (!recalled) {
            if (next == T || hi - lo <= 4e-16 * fabs(T)) return implicit_point{next, E, slope};
            if (fabs(next - T) <= 1e-15 * fabs(T)) return implicit_point{next, E, slope};
        }
        T = next;
    }
    return implicit_point{T, E, implicit_capacity(record, T)};
}

} // namespace

extern "C" double implicit_temperature(const parameter* record, double E, double guess)
{
    return solve(record, E, guess, NULL).T;
}

extern "C" implicit_point implicit_temperature_near(const parameter* record, double E,
                                                    implicit_point last)
{
    return solve(record, E, last.T, &last);
}
