// The scheme's own grid: the record's nodes, with the cells of the tenth of the column next to
// each end split into finer ones, sixteen parts in the cells of the fortieth nearest the end,
// then eight, four and two further in, so that the thin wet layer over a pool or a closed
// bottom and the first instants at the cooled ends are resolved on every grid (without it the
// freezing time of a wet foam converges at first order and is 9 % early on 1 mm cells). Every
// record node is a node of this grid, so the record gets its values without interpolation.
#include "implicit.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int levels = 4;                 // the cells at an end are split into 2^levels parts
const double graded = 0.1;            // the share of the column at each end whose cells are split
const double bands = levels / graded; // bands of equal depth per column, one per level

// Parts uniform cell c (between record nodes c and c + 1) is split into: by the share of the
// column between the cell and the nearer end, so that every grid of the same column is graded
// alike and the errors of a grid series fall as one power of the cells.
int parts_of(int c, int N)
{
    const int fromEnd = c < N - 1 - c ? c : N - 1 - c;
    const int band = (int)floor(bands * fromEnd / N);
    return band < levels ? 1 << (levels - band) : 1;
}

// Value of a record profile at x record cells from the top, linearly between its nodes.
double between(const double* v, int N, double x)
{
    int i = (int)x;
    if (i >= N) i = N - 1;
    if (i < 0) i = 0;
    const double w = x - i;
    return v[i] * (1 - w) + v[i + 1] * w;
}

} // namespace

extern "C" int implicit_grid_nodes(int recordSpace)
{
    int M = 0;
    for (int c = 0; c < recordSpace; c++) M += parts_of(c, recordSpace);
    return M;
}

extern "C" int implicit_grid_build(implicit_column* column, const parameter* record)
{
    const int N = record->numSpace;
    const int M = implicit_grid_nodes(N);
    const size_t nodes = (size_t)M + 1;
    column->recordSpace = N;
    column->numSpace = M;
    column->at = (int*)malloc(((size_t)N + 1) * sizeof(int));
    column->depth = (double*)malloc(nodes * sizeof(double));
    column->width = (double*)malloc(nodes * sizeof(double));
    column->spacing = (double*)malloc(nodes * sizeof(double));
    column->nodeCount = (double*)malloc(nodes * sizeof(double));
    if (!column->at || !column->depth || !column->width || !column->spacing || !column->nodeCount)
        return 0;
    // Positions in record cells, so that the record's nodes fall exactly on whole numbers.
    int j = 0;
    for (int c = 0; c < N; c++) {
        const int p = parts_of(c, N);
        column->at[c] = j;
        for (int q = 0; q < p; q++, j++) column->depth[j] = c + (double)q / p;
    }
    column->at[N] = M;
    column->depth[M] = N;
    for (int k = 0; k <= M; k++) {
        const double x = column->depth[k];
        column->nodeCount[k] = between(record->n, N, x);
        column->depth[k] = x * record->dz;
    }
    column->depth[M] = record->height; // the column's end, whatever N dz rounds to
    column->spacing[0] = 0;
    for (int k = 1; k <= M; k++) column->spacing[k] = column->depth[k] - column->depth[k - 1];
    for (int k = 0; k <= M; k++) {
        const double above = k > 0 ? column->spacing[k] : 0;
        const double below = k < M ? column->spacing[k + 1] : 0;
        column->width[k] = 0.5 * (above + below);
    }
    for (int i = 0; i <= N; i++) column->nodeCount[column->at[i]] = record->n[i];
    return 1;
}

extern "C" void implicit_grid_free(implicit_column* column)
{
    free(column->at);
    free(column->depth);
    free(column->width);
    free(column->spacing);
    free(column->nodeCount);
    column->at = NULL;
    column->depth = column->width = column->spacing = column->nodeCount = NULL;
}

extern "C" void implicit_grid_initial(const implicit_column* column, const parameter* record,
                                      double* alpha, double* T)
{
    const int N = record->numSpace;
    const int M = column->numSpace;
    // Inside the column the temperature is the inner nodes' profile, carried to the ends: the
    // end nodes alone are held at the cooling temperatures.
    double* inner = (double*)malloc(((size_t)N + 1) * sizeof(double));
    const double* from = record->T[0];
    if (inner != NULL) {
        memcpy(inner, from, ((size_t)N + 1) * sizeof(double));
        if (N >= 2) {
            inner[0] = inner[1];
            inner[N] = inner[N - 1];
        }
        from = inner;
    }
    for (int k = 0; k <= M; k++) {
        const double x = column->depth[k] / record->dz;
        alpha[k] = between(record->alpha[0], N, x);
        T[k] = between(from, N, x);
    }
    for (int i = 0; i <= N; i++) {
        alpha[column->at[i]] = record->alpha[0][i];
        T[column->at[i]] = record->T[0][i];
    }
    free(inner);
}

extern "C" void implicit_grid_liquid(const implicit_column* column, const parameter* record,
                                     const double* y, double* alpha)
{
    const int N = record->numSpace;
    const int M = column->numSpace;
    for (int i = 0; i <= N; i++) alpha[i] = 0;
    // The liquid between each two nodes of the scheme, linear between their values, given to the
    // record cells it lies in (a record face falls inside such a piece at most once). Its sum
    // over the column is the scheme's liquid, cell by cell (the trapezoid weights are the
    // widths), and each record cell's share is second order where the cells change size.
    double zAbove = 0;
    double above = column->n[0] * (y[1] > 0 ? y[1] : 0);
    for (int j = 1; j <= M; j++) {
        const double z = j < M ? column->depth[j] / record->dz : N;
        const double here = column->n[j] * (y[1 + 2 * j] > 0 ? y[1 + 2 * j] : 0);
        const int r = (int)floor(zAbove + 0.5); // the record cell the piece starts in
        const double face = r + 0.5;
        if (z > face && r < N) {
            const double w = (face - zAbove) / (z - zAbove);
            const double middle = above + w * (here - above);
            alpha[r] += 0.5 * (above + middle) * (face - zAbove);
            alpha[r + 1] += 0.5 * (middle + here) * (z - face);
        } else {
            alpha[r < N ? r : N] += 0.5 * (above + here) * (z - zAbove);
        }
        zAbove = z;
        above = here;
    }
    for (int i = 0; i <= N; i++) {
        const double width = i == 0 || i == N ? 0.5 : 1;
        alpha[i] /= record->n[i] * width;
    }
}
