// The column as conservative finite volumes on the scheme's grid (implicit_grid_build), a cell
// around every node from the middles between it and its neighbours, half cells at the end nodes,
// so that the cells make up the column's height exactly:
//
//   n d(alpha)/dt          + d(n Q)/dz   = 0,  Q = (g alpha^2 - 1/2 sqrt(alpha) d(alpha)/dz) / eta
//   d(n alpha E)/dt        + d(n Q E)/dz = (1/heatNumber) d/dz (n alpha dT/dz)
//
// The second is the heat equation multiplied by n alpha capacity, with dE/dT = capacity. Across
// the face between nodes k-1 and k: the gravity flux from the node above (upwind for falling
// liquid), the capillary flux centred with sqrt of the mean area, eta the mean of the two nodes;
// enthalpy carried from the node the liquid comes from; conduction on the compact three-point
// stencil with the mean liquid fraction. The top face is closed; the bottom one is closed or
// opens on a pool of liquid that holds the lowest node at alphaWet. The end nodes hold their
// temperatures. Negative trial areas count as empty, so nothing flows out of an empty cell.
#include "implicit.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "../model/model.h"

namespace {

inline double clipped(double a)
{
    return a > 0 ? a : 0;
}

// Liquid from the lowest node into the pool: fast relaxation of that node to alphaWet, in both
// directions, but the pool gives back only while it holds liquid (the back flow fades out over
// its last thousandth of a cell's worth, so the pool never runs below empty).
double pool_exchange(const implicit_column* column, const double* y)
{
    const int N = column->numSpace;
    const double cell = column->n[N] * implicit_width(column, N);
    const double excess = y[1 + 2 * N] - column->alphaWet;
    double G = cell * column->poolRate * excess;
    if (G < 0) {
        const double pool = y[2 * N + 4];
        const double reserve = 1e-3 * cell * column->alphaWet;
        G = pool <= 0 ? 0 : pool < reserve ? G * pool / reserve : G;
    }
    return G;
}

} // namespace

// The face value is the upwind node's plus theta times half the step to the other node: theta 1 is
// the centred face (second order), theta 0 the upwind node. theta = (1 + x^4)^(-1/4), x half the
// cell Peclet number of the face (gravity's speed 2 g a against the capillary diffusivity
// sqrt(a) / 2), keeps the flux monotone at every x (theta x < 1, so more liquid below never
// draws more down) and departs from 1 only by x^4 / 4: second order where the liquid is
// resolved, upwind in a layer thinner than a cell.
extern "C" implicit_gravity implicit_gravity_flux(const implicit_column* column, int k, double A,
                                                  double B)
{
    const double g = column->gravity;
    const double* n = column->n;
    const bool fromAbove = g >= 0;
    const double up = fromAbove ? A : B, down = fromAbove ? B : A;
    const double nUp = n[fromAbove ? k - 1 : k], nDown = n[fromAbove ? k : k - 1];
    const double c = 2 * fabs(g) * column->spacing[k];
    const double s = (A + B) * 0.5; // x^2 = c^2 s
    const double x4 = c * c * c * c * s * s;
    const double theta = 1 / sqrt(sqrt(1 + x4));
    const double theta5 = theta * theta * theta * theta * theta;
    const double theta_s = -0.5 * c * c * c * c * s * theta5 * 0.5; // d theta / dA = d theta / dB
    const double a = up + 0.5 * theta * (down - up);
    const double nFace = nUp + 0.5 * theta * (nDown - nUp);
    const double a_up = 1 - 0.5 * theta + 0.5 * (down - up) * theta_s;
    const double a_down = 0.5 * theta + 0.5 * (down - up) * theta_s;
    const double n_each = 0.5 * (nDown - nUp) * theta_s;
    const double byUp = g * (n_each * a * a + 2 * nFace * a * a_up);
    const double byDown = g * (n_each * a * a + 2 * nFace * a * a_down);
    implicit_gravity f;
    f.flux = g * nFace * a * a;
    f.byAbove = fromAbove ? byUp : byDown;
    f.byBelow = fromAbove ? byDown : byUp;
    return f;
}

extern "C" long implicit_size(int numSpace)
{
    return 2L * numSpace + 5;
}

extern "C" int implicit_column_init(implicit_column* column, const parameter* record, int bottom,
                                    double wetLimit)
{
    memset(column, 0, sizeof *column);
    if (!implicit_grid_build(column, record)) {
        implicit_column_free(column);
        return 0;
    }
    const int N = column->numSpace;
    column->gravity = record->gravity;
    column->conduction = 1 / record->heatNumber;
    column->n = column->nodeCount;
    column->bottom = bottom;
    column->alphaWet = wetLimit / column->n[N];
    // Ten thousand times faster than liquid at the wet limit crosses the lowest cell, by gravity
    // or by capillarity: the lowest node stays within a small fraction of alphaWet while it sheds.
    const double a = column->alphaWet;
    const double h = column->spacing[N];
    column->poolRate = 1e4 * (fabs(record->gravity) * a + sqrt(a) / h) / h;
    column->view = *record;
    column->view.numSpace = N;

    const size_t nodes = (size_t)N + 1;
    column->T = (double*)malloc(nodes * sizeof(double));
    column->E = (double*)malloc(nodes * sizeof(double));
    column->eta = (double*)malloc(nodes * sizeof(double));
    column->flux = (double*)calloc(nodes + 1, sizeof(double));
    column->heat = (double*)calloc(nodes + 1, sizeof(double));
    column->seen = (double*)malloc(2 * nodes * sizeof(double));
    column->slope = (double*)malloc(nodes * sizeof(double));
    if (!column->T || !column->E || !column->eta || !column->flux || !column->heat || !column->seen
        || !column->slope) {
        implicit_column_free(column);
        return 0;
    }
    // The initial areas go through the pool exchange's scratch, unused until the first step.
    implicit_grid_initial(column, record, column->seen, column->T);
    for (size_t k = 0; k < 2 * nodes; k++) column->seen[k] = NAN;             // equal to nothing
    for (size_t i = 0; i < nodes; i++) column->E[i] = column->slope[i] = NAN; // none solved yet
    return 1;
}

extern "C" void implicit_column_free(implicit_column* column)
{
    free(column->T);
    free(column->E);
    free(column->eta);
    free(column->flux);
    free(column->heat);
    free(column->seen);
    free(column->slope);
    column->T = column->E = column->eta = column->flux = column->heat = column->seen = NULL;
    column->slope = NULL;
    implicit_grid_free(column);
}

extern "C" void implicit_column_unpack(implicit_column* column, const double* y)
{
    const int N = column->numSpace;
    const parameter* law = &column->view;
    bool changed = false;
    for (int i = 0; i <= N; i++) {
        const double a = y[1 + 2 * i];
        const double held = y[2 + 2 * i];
        // The same unknowns give the same T and E: the Jacobian is taken where f just was.
        if (a == column->seen[2 * i] && held == column->seen[2 * i + 1]) continue;
        column->seen[2 * i] = a;
        column->seen[2 * i + 1] = held;
        changed = true;
        if (i == 0 || i == N) {
            column->T[i] = held;
            column->E[i] = implicit_enthalpy(law, held);
            column->slope[i] = implicit_capacity(law, held);
            continue;
        }
        double fraction = column->n[i] * clipped(a);
        if (fraction < IMPLICIT_EMPTY_FRACTION) fraction = IMPLICIT_EMPTY_FRACTION;
        const implicit_point last = {column->T[i], column->E[i], column->slope[i]};
        const implicit_point point = implicit_temperature_near(law, held / fraction, last);
        column->T[i] = point.T;
        column->E[i] = point.E;
        column->slope[i] = point.slope;
    }
    if (changed) calc_eta_of(&column->view, column->T, column->eta);
}

extern "C" int implicit_rhs(implicit_column* column, const double* y, double* ydot)
{
    const int N = column->numSpace;
    const long size = implicit_size(N);
    for (long k = 0; k < size; k++)
        if (!isfinite(y[k])) return 1;
    implicit_column_unpack(column, y);

    const double* n = column->n;
    const double* T = column->T;
    const double* E = column->E;
    const double* eta = column->eta;
    const double* spacing = column->spacing;
    double* flux = column->flux;
    double* heat = column->heat;

    flux[0] = heat[0] = 0; // closed top
    for (int k = 1; k <= N; k++) {
        const double above = clipped(y[1 + 2 * (k - 1)]);
        const double below = clipped(y[1 + 2 * k]);
        const double mean_eta = (eta[k - 1] + eta[k]) * 0.5;
        const double mean_n = (n[k - 1] + n[k]) * 0.5;
        const double gravity = implicit_gravity_flux(column, k, above, below).flux;
        const double dz = spacing[k];
        const double capillary = mean_n * 0.5 * sqrt((above + below) * 0.5) * (below - above) / dz;
        const double G = (gravity - capillary) / mean_eta;
        const double carried = G > 0 ? G * E[k - 1] : G * E[k];
        const double conducted =
            column->conduction * (n[k - 1] * above + n[k] * below) * 0.5 * (T[k] - T[k - 1]) / dz;
        flux[k] = G;
        heat[k] = carried - conducted;
    }
    flux[N + 1] = column->bottom == IMPLICIT_BOTTOM_POOL ? pool_exchange(column, y) : 0;
    heat[N + 1] = 0; // the lowest node is held at its temperature: nothing to balance

    ydot[0] = heat[1];
    for (int i = 0; i <= N; i++) {
        ydot[1 + 2 * i] = (flux[i] - flux[i + 1]) / (n[i] * implicit_width(column, i));
        ydot[2 + 2 * i] =
            i == 0 || i == N ? 0 : (heat[i] - heat[i + 1]) / implicit_width(column, i);
    }
    ydot[2 * N + 3] = heat[N];
    ydot[2 * N + 4] = flux[N + 1];
    return 0;
}
