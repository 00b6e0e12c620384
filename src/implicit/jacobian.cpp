// The Jacobian of the discretised column, df/dy, by the chain rule through the same face fluxes
// as implicit_rhs: each face's liquid and enthalpy flux depends on the two nodes beside it, each
// node's temperature, enthalpy and viscosity on its own alpha and enthalpy per volume. One pass
// costs about one evaluation of f, where difference quotients cost 2 * band + 1 of them.
#include "implicit.h"

#include <math.h>

namespace {

// Derivatives of one node's derived values with respect to its two unknowns.
struct node_slopes {
    double T_a, T_Y; // dT/dalpha, dT/dY
    double E_a, E_Y; // dE/dalpha, dE/dY
    double eta_T;    // deta/dT
    bool wet;        // alpha > 0: the fluxes see alpha itself, not its clip at zero
};

node_slopes slopes_of(const implicit_column* column, const double* y, int i)
{
    const parameter* law = &column->view;
    const int N = column->numSpace;
    node_slopes s = {0, 0, 0, 0, 0, y[1 + 2 * i] > 0};
    const double capacity = column->slope[i];
    if (i == 0 || i == N) {
        s.T_Y = 1;
        s.E_Y = capacity;
    } else {
        const double fraction = column->n[i] * (s.wet ? y[1 + 2 * i] : 0);
        if (fraction >= IMPLICIT_EMPTY_FRACTION) {
            s.E_Y = 1 / fraction;
            s.E_a = -column->E[i] * column->n[i] / fraction;
            s.T_Y = s.E_Y / capacity;
            s.T_a = s.E_a / capacity;
        }
    }
    // eta = rise p + 1 with p = 1 / (1 + exp((T - tFreeze) / etaWidth)): dp/dT = -p (1 - p) / etaWidth.
    const double rise = law->etaMax / law->etaMin - 1;
    if (rise != 0) {
        const double p = (column->eta[i] - 1) / rise;
        s.eta_T = -rise * p * (1 - p) / law->etaWidth;
    }
    return s;
}

// One face's fluxes differentiated with respect to (alpha, Y) of the node above, then below.
struct face_slopes {
    double flux[4];
    double heat[4];
};

face_slopes face_of(const implicit_column* column, const double* y, int k, const node_slopes& u,
                    const node_slopes& d)
{
    const double* n = column->n;
    const double* T = column->T;
    const double* E = column->E;
    const double* eta = column->eta;
    const double dz = column->spacing[k];
    const double A = u.wet ? y[1 + 2 * (k - 1)] : 0;
    const double B = d.wet ? y[1 + 2 * k] : 0;

    // The flux G as in the fluxes, and its partial derivatives by A, B and the two viscosities.
    const double mean_eta = (eta[k - 1] + eta[k]) * 0.5;
    const double mean_n = (n[k - 1] + n[k]) * 0.5;
    const implicit_gravity gravity = implicit_gravity_flux(column, k, A, B);
    const double root = sqrt((A + B) * 0.5);
    const double capillary = mean_n * 0.5 * root * (B - A) / dz;
    const double G = (gravity.flux - capillary) / mean_eta;
    const double dRoot = root > 0 ? 0.25 / root : 0;
    const double dCapA = mean_n * 0.5 * (dRoot * (B - A) - root) / dz;
    const double dCapB = mean_n * 0.5 * (dRoot * (B - A) + root) / dz;
    double G_A = (gravity.byAbove - dCapA) / mean_eta;
    double G_B = (gravity.byBelow - dCapB) / mean_eta;
    if (!u.wet) G_A = 0;
    if (!d.wet) G_B = 0;
    const double G_etaEach = -G / mean_eta * 0.5;

    face_slopes f;
    f.flux[0] = G_A + G_etaEach * u.eta_T * u.T_a;
    f.flux[1] = G_etaEach * u.eta_T * u.T_Y;
    f.flux[2] = G_B + G_etaEach * d.eta_T * d.T_a;
    f.flux[3] = G_etaEach * d.eta_T * d.T_Y;

    // Enthalpy carried from the node the liquid comes from.
    const bool down = G > 0;
    const double E_src = down ? E[k - 1] : E[k];
    for (int c = 0; c < 4; c++) f.heat[c] = f.flux[c] * E_src;
    if (down) {
        f.heat[0] += G * u.E_a;
        f.heat[1] += G * u.E_Y;
    } else {
        f.heat[2] += G * d.E_a;
        f.heat[3] += G * d.E_Y;
    }

    // Conduction, subtracted: K (T_k - T_k-1) with K from the mean liquid fraction.
    const double K = column->conduction * (n[k - 1] * A + n[k] * B) * 0.5 / dz;
    const double gradient = column->conduction * 0.5 * (T[k] - T[k - 1]) / dz;
    f.heat[0] -= (u.wet ? n[k - 1] * gradient : 0) - K * u.T_a;
    f.heat[1] -= -K * u.T_Y;
    f.heat[2] -= (d.wet ? n[k] * gradient : 0) + K * d.T_a;
    f.heat[3] -= K * d.T_Y;
    return f;
}

// dG/dalpha_N and dG/dpool of the flow into the pool, as pool_exchange computes G.
void pool_slopes(const implicit_column* column, const double* y, double* G_a, double* G_pool)
{
    const int N = column->numSpace;
    const double cell = column->n[N] * implicit_width(column, N);
    const double rate = cell * column->poolRate;
    const double G = rate * (y[1 + 2 * N] - column->alphaWet);
    *G_a = rate;
    *G_pool = 0;
    if (G < 0) {
        const double pool = y[2 * N + 4];
        const double reserve = 1e-3 * cell * column->alphaWet;
        if (pool <= 0) *G_a = 0;
        else if (pool < reserve) {
            *G_a = rate * pool / reserve;
            *G_pool = G / reserve;
        }
    }
}

} // namespace

extern "C" int implicit_jacobian(implicit_column* column, const double* y, implicit_blocks* J)
{
    const int N = column->numSpace;
    const long size = implicit_size(N);
    for (long k = 0; k < size; k++)
        if (!isfinite(y[k])) return 1;
    implicit_column_unpack(column, y);
    implicit_blocks_zero(J);

    node_slopes above = slopes_of(column, y, 0);
    for (int k = 1; k <= N; k++) {
        const node_slopes below = slopes_of(column, y, k);
        const face_slopes f = face_of(column, y, k, above, below);
        // The face takes from the node above (u) and gives to the node below (d). Its four
        // columns: the two of u, then the two of d; its entries go into u's and d's rows.
        const double fromU = -1 / (column->n[k - 1] * implicit_width(column, k - 1));
        const double toD = 1 / (column->n[k] * implicit_width(column, k));
        // End nodes hold their temperature.
        const double heatU = k - 1 > 0 ? -1 / implicit_width(column, k - 1) : 0;
        const double heatD = k < N ? 1 / implicit_width(column, k) : 0;
        double* rowsU[2] = {&J->diag[4 * (k - 1)], &J->upper[4 * (k - 1)]};
        double* rowsD[2] = {&J->lower[4 * k], &J->diag[4 * k]};
        for (int c = 0; c < 4; c++) {
            double* u = rowsU[c / 2] + c % 2;
            double* d = rowsD[c / 2] + c % 2;
            u[0] += fromU * f.flux[c];
            u[2] += heatU * f.heat[c];
            d[0] += toD * f.flux[c];
            d[2] += heatD * f.heat[c];
        }
        if (k == 1)
            for (int c = 0; c < 4; c++) J->top[c] += f.heat[c];
        if (k == N)
            for (int c = 0; c < 4; c++) J->bottom[c] += f.heat[c];
        above = below;
    }
    if (column->bottom == IMPLICIT_BOTTOM_POOL) {
        double G_a = 0, G_pool = 0;
        pool_slopes(column, y, &G_a, &G_pool);
        const double cell = column->n[N] * implicit_width(column, N);
        implicit_blocks_add(J, 1 + 2 * N, 1 + 2 * N, -G_a / cell);
        implicit_blocks_add(J, 1 + 2 * N, 2 * N + 4, -G_pool / cell);
        implicit_blocks_add(J, 2 * N + 4, 1 + 2 * N, G_a);
        implicit_blocks_add(J, 2 * N + 4, 2 * N + 4, G_pool);
    }
    return 0;
}
