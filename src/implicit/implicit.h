// The implicit, adaptive scheme: the column's drainage and heat equations as conservative
// finite volumes on the nodes of the record, integrated in time by CVODE (BDF, Newton on the
// column's block-tridiagonal Jacobian) with local error control. It runs over a record that
// intake and the initial profiles built.
#ifndef FOAMFREEZE_IMPLICIT_H
#define FOAMFREEZE_IMPLICIT_H

#include <stddef.h>

#include "../engine/engine.h"
#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

enum implicit_bottom {
    IMPLICIT_BOTTOM_CLOSED = 0, // nothing leaves the lowest node
    IMPLICIT_BOTTOM_POOL = 1 // the foam stands on its liquid: the lowest node is held at wetLimit
};

typedef struct implicit_options {
    double relTol;   // relative tolerance of the local error test
    double absTol;   // absolute tolerance, as a fraction of the initial largest value of each field
    int bottom;      // an implicit_bottom
    double wetLimit; // liquid fraction above which the bubbles no longer touch
} implicit_options;

// relTol 1e-6, absTol 1e-9, closed bottom, wetLimit 0.36.
implicit_options implicit_default_options(void);
// The options the scheme settings choose (absTol at its default).
implicit_options implicit_options_from(const scheme_values* values);
// The report's comment line for a run with these options: the scheme and its tolerances.
void implicit_describe(const implicit_options* options, char* text, size_t size);

// The scheme as a stepper of the run engine; its options are an implicit_options.
extern const engine_stepper engine_implicit;

typedef struct implicit_state implicit_state;

// Figures of a run so far, for progress lines and summaries. Liquid and heat are per unit
// cross-section in the record's units (depth times liquid fraction; depth times enthalpy).
typedef struct implicit_totals {
    double pool;     // liquid that ran into the pool (0 with a closed bottom)
    double heatIn;   // net enthalpy that entered the inner nodes through the two end faces
    double liquid;   // liquid in the foam, over the scheme's finite volumes
    double enthalpy; // enthalpy of the inner nodes, the ones whose temperature is free
    long steps;      // internal solver steps
    long rhsEvals;   // evaluations of the right-hand side, the Jacobian's included
} implicit_totals;

// After intake and the initial profiles (level 0 filled, level 1 a copy of it). Checks the
// record and the options; returns NULL with a message when they cannot be integrated.
implicit_state* implicit_start(parameter* record, const implicit_options* options, char* message,
                               size_t size);
// Iteration iter (>= 1): from simulated time (iter - 1) dt to iter dt, dt being the largest
// internal step. Writes level iter % 2 of alpha and T, fills eta, capacity and Q from the new
// state and moves the fronts. Returns 1, or 0 with a message when the solver gives up.
int implicit_step(implicit_state* state, parameter* record, int iter, char* message, size_t size);
// The simulated time in s at which the warmest node fell to the freezing temperature within the
// last iteration, located by the solver's root finding; -1 unless the iteration ended frozen.
double implicit_freeze_time(const implicit_state* state);
// The state at simulated time `time` s within the solver's last internal step (its interpolating
// polynomial), as the record holds it: T of every record node and, as its alpha, the liquid of its
// cell. 0 when time lies outside that step, which ends on the iteration's time and may be shorter
// than the iteration: earlier instants of the iteration are no longer held.
int implicit_sample(implicit_state* state, const parameter* record, double time, double* alpha,
                    double* T);
// The simulated seconds between the instants the engine saves: each step then keeps the state
// at every instant within it, interpolated by the solver, for implicit_sample to give; 0 keeps
// none. A step keeps at most a thousand instants (fewer on grids so large that they would take
// more than 64 MB); sample gives the others only where they lie within the last internal step.
void implicit_schedule(implicit_state* state, double every);
// The largest liquid fraction on the scheme's own grid (the pool's surface node left out), its
// depth and the thickness of the layer wetter than wetLimit, after the last step; returns 1.
int implicit_wet(const implicit_state* state, struct engine_wet* wet);
typedef struct implicit_column implicit_column;
// The scheme's grid and its latest temperatures (T at each of its nodes, from the last step).
const implicit_column* implicit_column_of(const implicit_state* state);
// How the solver asks, from inside a step, whether the run is to go on (about every tenth of a
// second of computing): when it hears no, the step ends at the time it reached.
void implicit_watch(implicit_state* state, int (*keep_going)(const void* context),
                    const void* context);
void implicit_totals_get(const implicit_state* state, implicit_totals* totals);
void implicit_finish(implicit_state* state);

// The enthalpy law: E(T) = T + (latent / (cp tScale)) Phi((T - tFreeze) tScale / cW), Phi the
// standard normal distribution, so that dE/dT is the heat capacity with its latent-heat peak.
double implicit_enthalpy(const parameter* record, double T);
// Its inverse; guess is any temperature near the answer (it only saves iterations).
double implicit_temperature(const parameter* record, double E, double guess);
// dE/dT at T: the heat capacity with its latent-heat peak.
double implicit_capacity(const parameter* record, double T);
// A solved point of the enthalpy law: T, E(T) and dE/dT there.
typedef struct implicit_point {
    double T, E, slope;
} implicit_point;
// The point of enthalpy E, starting from one solved before: near the answer, that saves the
// first evaluation of the law.
implicit_point implicit_temperature_near(const parameter* record, double E, implicit_point last);

// ---- inside the module ----

// The discretised column as a system y' = f(y). Unknowns, a node's two side by side so that
// the Jacobian is a narrow band:
//   y[0]                  enthalpy that entered through the top face
//   y[1 + 2i], y[2 + 2i]  alpha_i and, for 0 < i < N, the enthalpy per volume n_i alpha_i E_i;
//                         for the end nodes their held temperature
//   y[2N + 3]             enthalpy that left through the bottom face
//   y[2N + 4]             liquid in the pool
// Below this liquid fraction a node's enthalpy per volume no longer says anything about its T:
// its enthalpy is taken over that floor, and held in the Jacobian.
#define IMPLICIT_EMPTY_FRACTION 1e-300

struct implicit_column {
    int numSpace; // intervals of the scheme's grid (see implicit_grid_build)
    int recordSpace;
    int* at;           // the scheme's node of each record node, recordSpace + 1
    double* depth;     // of each node, numSpace + 1
    double* width;     // of each node's finite volume: half a cell at the two end nodes
    double* spacing;   // distance of each node from the one above (spacing[0] is 0)
    double* nodeCount; // Plateau borders per area at each node; n points to it
    double gravity;
    double conduction; // 1 / heatNumber
    const double* n;
    int bottom;
    double alphaWet;      // alpha of the lowest node at the wet limit
    double poolRate;      // how fast the lowest node relaxes to alphaWet through the pool
    double floorFraction; // liquid fraction below which a node's enthalpy is taken as its last
    parameter view;       // the record's constants with the scheme's numSpace; profiles unused
    double* T;            // scratch, N + 1 each
    double* E;
    double* eta;
    double* flux;  // total liquid flux per unit area across the face above each node, N + 2
    double* heat;  // enthalpy flux across the face above each node, N + 2
    double* slope; // scratch, N + 1: dE/dT at T
    double* seen;  // each node's alpha and Y that T, E, slope and eta were last derived from
};

// Width of node i's finite volume: from the middle between it and the node above to the middle
// between it and the node below, half a cell at the two end nodes, whose faces are the column's
// ends; the volumes add up to the column's height.
static inline double implicit_width(const implicit_column* column, int i)
{
    return column->width[i];
}

// The scheme's grid for a record of recordSpace intervals: its number of intervals, and the grid
// itself into the column (0 when memory runs out; implicit_grid_free releases it either way).
int implicit_grid_nodes(int recordSpace);
int implicit_grid_build(implicit_column* column, const parameter* record);
void implicit_grid_free(implicit_column* column);
// The liquid of state y over each record node's cell (half cells at the ends), as that node's
// alpha: the record's liquid adds up to the scheme's exactly.
void implicit_grid_liquid(const implicit_column* column, const parameter* record, const double* y,
                          double* alpha);
// The record's initial alpha and T at the scheme's nodes (numSpace + 1 each).
void implicit_grid_initial(const implicit_column* column, const parameter* record, double* alpha,
                           double* T);

// The gravity flux across the face above node k (k - 1 above it, areas A and B clipped at zero),
// g n a^2 with a and n reconstructed at the face, and its slopes by A and B.
typedef struct implicit_gravity {
    double flux, byAbove, byBelow;
} implicit_gravity;
implicit_gravity implicit_gravity_flux(const implicit_column* column, int k, double A, double B);

// 1 when the scheme can integrate the record with these options, else 0 and a message.
int implicit_check(const parameter* record, const implicit_options* options, char* message,
                   size_t size);

// Unknowns of a column of numSpace intervals of the scheme's grid.
long implicit_size(int numSpace);
// Allocates the scratch and copies the record's constants; 0 when memory runs out.
int implicit_column_init(implicit_column* column, const parameter* record, int bottom,
                         double wetLimit);
void implicit_column_free(implicit_column* column);
// The temperatures and enthalpies of state y into the column's scratch (T, E, slope, eta).
void implicit_column_unpack(implicit_column* column, const double* y);
// f(y); returns 0, or 1 when y holds no number (the solver then tries a smaller step).
int implicit_rhs(implicit_column* column, const double* y, double* ydot);

// A matrix of the shape of df/dy: 2x2 blocks (a node's alpha and Y) on three block diagonals,
// the rows of the two heat accumulators, and the pool's coupling to the lowest node. Entries are
// addressed by (row, col) of the whole system; the ones outside that shape are zero.
typedef struct implicit_blocks {
    int numSpace;
    double* lower;    // 4 per node, row-major: the block of node i's rows in node i - 1's columns
    double* diag;     // node i's rows in its own columns
    double* upper;    // node i's rows in node i + 1's columns
    double top[4];    // the top accumulator's row in the columns of nodes 0 and 1
    double bottom[4]; // the bottom accumulator's row in the columns of nodes N - 1 and N
    double topSelf, bottomSelf;            // the accumulators' diagonal entries
    double alphaPool, poolAlpha, poolPool; // alpha_N's row in the pool's column, and the pool's row
    double* inverse; // the factorisation: inverses of the reduced diagonal blocks
    double* across;  // and those inverses times the upper blocks
    double* storage;
} implicit_blocks;

// 0 when memory runs out.
int implicit_blocks_init(implicit_blocks* m, int numSpace);
void implicit_blocks_free(implicit_blocks* m);
void implicit_blocks_zero(implicit_blocks* m);
void implicit_blocks_copy(implicit_blocks* to, const implicit_blocks* from);
// m = c m + I.
void implicit_blocks_scale_add_identity(implicit_blocks* m, double c);
// Adds value to entry (row, col); an entry outside the shape is left out.
void implicit_blocks_add(implicit_blocks* m, long row, long col, double value);
double implicit_blocks_entry(const implicit_blocks* m, long row, long col);
// Factorises m for implicit_blocks_solve; 0 when a pivot block is singular.
int implicit_blocks_factor(implicit_blocks* m);
// x = m^-1 x, m factorised.
void implicit_blocks_solve(const implicit_blocks* m, double* x);

// The block matrix as a SUNDIALS matrix and its solver: sundials_compat.h, which speaks SUNDIALS.

// df/dy at y into m (every entry of its shape written). Where a trial area is clipped at zero,
// the slope is the clipped one. Returns 0, or 1 as implicit_rhs does.
int implicit_jacobian(implicit_column* column, const double* y, implicit_blocks* m);

#ifdef __cplusplus
}
#endif

#endif
