// What the implicit scheme needs of a record and its options before it starts, each refusal
// naming the setting to change.
#include "implicit.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

int refuse(char* message, size_t size, const char* format, ...)
{
    if (message != NULL && size > 0) {
        va_list args;
        va_start(args, format);
        vsnprintf(message, size, format, args);
        va_end(args);
    }
    return 0;
}

inline bool positive(double x)
{
    return isfinite(x) && x > 0;
}

} // namespace

extern "C" implicit_options implicit_default_options(void)
{
    implicit_options options;
    options.relTol = 1e-6;
    options.absTol = 1e-9;
    options.bottom = IMPLICIT_BOTTOM_CLOSED;
    options.wetLimit = 0.36;
    return options;
}

extern "C" int implicit_check(const parameter* record, const implicit_options* options,
                              char* message, size_t size)
{
    if (!(options->relTol > 0 && options->relTol < 1))
        return refuse(message, size, "\"relTol\" is %g; it must lie between 0 and 1 (try 1e-6)",
                      options->relTol);
    if (!(options->absTol > 0 && options->absTol < 1))
        return refuse(message, size, "\"absTol\" is %g; it must lie between 0 and 1 (try 1e-9)",
                      options->absTol);
    if (options->bottom != IMPLICIT_BOTTOM_CLOSED && options->bottom != IMPLICIT_BOTTOM_POOL)
        return refuse(message, size, "\"bottom\" must be closed or pool");
    if (!(options->wetLimit > 0 && options->wetLimit < 1))
        return refuse(message, size, "\"wetLimit\" is %g; it must lie between 0 and 1 (try 0.36)",
                      options->wetLimit);

    const int N = record->numSpace;
    if (N < 1) return refuse(message, size, "\"numSpace\" is %d; it must be at least 1", N);
    if (!positive(record->dz) || !positive(record->dt) || !positive(record->heatNumber))
        return refuse(message, size,
                      "the scaled grid, step or heat number is not a positive number: check "
                      "\"foamHeight\", \"timeInterv\", \"thermCond\", \"cp\", \"etaMin\", "
                      "\"surfTens\" and \"density\"");
    if (!positive(record->tScale) || !positive(record->cW) || !positive(record->cp)
        || !isfinite(record->latent) || record->latent < 0 || !isfinite(record->etaWidth)
        || record->etaWidth == 0 || !isfinite(record->gravity))
        return refuse(message, size,
                      "the viscosity and heat-capacity laws need positive \"cW\", \"cp\" and "
                      "temperatures, a finite nonzero \"etaC\", a non-negative \"latent\" and a "
                      "finite \"gravity\"");
    double liquid = 0;
    for (int i = 0; i <= N; i++) {
        if (!positive(record->n[i]))
            return refuse(message, size,
                          "the Plateau-border count from \"bubbleA\"..\"bubbleE\" is %g 1/m^2 "
                          "at node %d; the implicit scheme needs it positive at every node",
                          record->n[i] / (record->lengthScale * record->lengthScale), i);
        const double a = record->alpha[0][i];
        if (!isfinite(a) || a < 0)
            return refuse(message, size,
                          "the Plateau-border area from \"phiA\"..\"phiE\" is %g m^2 at node "
                          "%d; it must be a non-negative number at every node",
                          a * record->lengthScale * record->lengthScale, i);
        if (!positive(record->T[0][i]))
            return refuse(message, size,
                          "the initial temperature is %g K at node %d; \"tempInitial\", "
                          "\"tempTop\" and \"tempBottom\" must be positive for the implicit "
                          "scheme",
                          record->T[0][i] * record->tScale, i);
        liquid += record->n[i] * a;
    }
    if (!(liquid > 0))
        return refuse(message, size,
                      "the column holds no liquid: \"phiA\"..\"phiE\" give a zero area at "
                      "every node");
    return 1;
}
