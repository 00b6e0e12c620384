// The column's Jacobian as the shape it has: each node's two unknowns (alpha, Y) coupled only to
// its two neighbours' (2x2 blocks, block tridiagonal), the two accumulators of heat through the
// end faces fed by the two nodes beside their face, and the pool tied to the lowest node.
// Solved by block elimination down the column and back (the pool first folded into the lowest
// node, the accumulators last), about twenty operations a node where a band LU of the same
// matrix takes a few hundred.
#include "implicit.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Row-major 2x2 blocks: [alpha row: d/dalpha, d/dY; Y row: d/dalpha, d/dY].
inline void multiply(const double* a, const double* b, double* out)
{
    out[0] = a[0] * b[0] + a[1] * b[2];
    out[1] = a[0] * b[1] + a[1] * b[3];
    out[2] = a[2] * b[0] + a[3] * b[2];
    out[3] = a[2] * b[1] + a[3] * b[3];
}

inline void apply(const double* a, const double* x, double* out)
{
    const double x0 = x[0], x1 = x[1];
    out[0] = a[0] * x0 + a[1] * x1;
    out[1] = a[2] * x0 + a[3] * x1;
}

// The inverse of a, or 0 when a is singular to working precision (or holds no number).
inline int invert(const double* a, double* out)
{
    const double det = a[0] * a[3] - a[1] * a[2];
    const double size = fabs(a[0] * a[3]) + fabs(a[1] * a[2]);
    if (!(fabs(det) > 1e-14 * size) || !isfinite(det)) return 0;
    out[0] = a[3] / det;
    out[1] = -a[1] / det;
    out[2] = -a[2] / det;
    out[3] = a[0] / det;
    return 1;
}

// Where entry (row, col) of the whole matrix lives, or null outside the structure.
double* slot(implicit_blocks* m, long row, long col)
{
    const int N = m->numSpace;
    const long last = 2L * N + 3; // bottom accumulator; the pool after it
    if (row == 0) {
        if (col == 0) return &m->topSelf;
        return col >= 1 && col <= 4 ? &m->top[col - 1] : NULL;
    }
    if (row == last) {
        if (col == last) return &m->bottomSelf;
        return col >= 2L * N - 1 && col <= 2L * N + 2 ? &m->bottom[col - (2L * N - 1)] : NULL;
    }
    if (row == last + 1) {
        if (col == last + 1) return &m->poolPool;
        return col == 2L * N + 1 ? &m->poolAlpha : NULL;
    }
    if (row < 1 || row > 2L * N + 2) return NULL;
    if (col == last + 1) return row == 2L * N + 1 ? &m->alphaPool : NULL;
    if (col < 1 || col > 2L * N + 2) return NULL;
    const long i = (row - 1) / 2, j = (col - 1) / 2;
    const long entry = 2 * ((row - 1) % 2) + (col - 1) % 2;
    if (j == i) return &m->diag[4 * i + entry];
    if (j == i - 1) return &m->lower[4 * i + entry];
    if (j == i + 1) return &m->upper[4 * i + entry];
    return NULL;
}

} // namespace

extern "C" int implicit_blocks_init(implicit_blocks* m, int numSpace)
{
    memset(m, 0, sizeof *m);
    m->numSpace = numSpace;
    const size_t each = 4 * ((size_t)numSpace + 1);
    m->storage = (double*)calloc(5 * each, sizeof(double));
    if (m->storage == NULL) return 0;
    m->lower = m->storage;
    m->diag = m->lower + each;
    m->upper = m->diag + each;
    m->inverse = m->upper + each;
    m->across = m->inverse + each;
    return 1;
}

extern "C" void implicit_blocks_free(implicit_blocks* m)
{
    free(m->storage);
    m->storage = m->lower = m->diag = m->upper = m->inverse = m->across = NULL;
}

extern "C" void implicit_blocks_zero(implicit_blocks* m)
{
    memset(m->storage, 0, 3 * 4 * ((size_t)m->numSpace + 1) * sizeof(double));
    memset(m->top, 0, sizeof m->top);
    memset(m->bottom, 0, sizeof m->bottom);
    m->topSelf = m->bottomSelf = m->alphaPool = m->poolAlpha = m->poolPool = 0;
}

extern "C" void implicit_blocks_copy(implicit_blocks* to, const implicit_blocks* from)
{
    memcpy(to->storage, from->storage, 3 * 4 * ((size_t)from->numSpace + 1) * sizeof(double));
    memcpy(to->top, from->top, sizeof to->top);
    memcpy(to->bottom, from->bottom, sizeof to->bottom);
    to->topSelf = from->topSelf;
    to->bottomSelf = from->bottomSelf;
    to->alphaPool = from->alphaPool;
    to->poolAlpha = from->poolAlpha;
    to->poolPool = from->poolPool;
}

extern "C" void implicit_blocks_scale_add_identity(implicit_blocks* m, double c)
{
    const size_t count = 3 * 4 * ((size_t)m->numSpace + 1);
    for (size_t k = 0; k < count; k++) m->storage[k] *= c;
    for (int i = 0; i <= m->numSpace; i++) {
        m->diag[4 * i] += 1;
        m->diag[4 * i + 3] += 1;
    }
    for (int k = 0; k < 4; k++) {
        m->top[k] *= c;
        m->bottom[k] *= c;
    }
    m->topSelf = c * m->topSelf + 1;
    m->bottomSelf = c * m->bottomSelf + 1;
    m->alphaPool *= c;
    m->poolAlpha *= c;
    m->poolPool = c * m->poolPool + 1;
}

extern "C" void implicit_blocks_add(implicit_blocks* m, long row, long col, double value)
{
    double* entry = slot(m, row, col);
    if (entry != NULL) *entry += value;
}

extern "C" double implicit_blocks_entry(const implicit_blocks* m, long row, long col)
{
    const double* entry = slot((implicit_blocks*)m, row, col);
    return entry != NULL ? *entry : 0;
}

extern "C" int implicit_blocks_factor(implicit_blocks* m)
{
    const int N = m->numSpace;
    if (!(m->poolPool != 0) || !(m->topSelf != 0) || !(m->bottomSelf != 0)) return 0;
    double reduced[4], product[4];
    for (int i = 0; i <= N; i++) {
        memcpy(reduced, &m->diag[4 * i], sizeof reduced);
        if (i > 0) {
            multiply(&m->lower[4 * i], &m->across[4 * (i - 1)], product);
            for (int k = 0; k < 4; k++) reduced[k] -= product[k];
        }
        // The pool's row folded into the lowest node's alpha row.
        if (i == N) reduced[0] -= m->alphaPool * m->poolAlpha / m->poolPool;
        if (!invert(reduced, &m->inverse[4 * i])) return 0;
        if (i < N) multiply(&m->inverse[4 * i], &m->upper[4 * i], &m->across[4 * i]);
    }
    return 1;
}

extern "C" void implicit_blocks_solve(const implicit_blocks* m, double* x)
{
    const int N = m->numSpace;
    const long pool = 2L * N + 4;
    double r[2], t[2];
    // Down the column: node i's right-hand side less what the node above passes on.
    for (int i = 0; i <= N; i++) {
        double* xi = &x[1 + 2 * i];
        r[0] = xi[0];
        r[1] = xi[1];
        if (i > 0) {
            apply(&m->lower[4 * i], &x[1 + 2 * (i - 1)], t);
            r[0] -= t[0];
            r[1] -= t[1];
        }
        if (i == N) r[0] -= m->alphaPool * x[pool] / m->poolPool;
        apply(&m->inverse[4 * i], r, xi);
    }
    // Back up: each node less what its neighbour below takes.
    for (int i = N - 1; i >= 0; i--) {
        apply(&m->across[4 * i], &x[1 + 2 * (i + 1)], t);
        x[1 + 2 * i] -= t[0];
        x[2 + 2 * i] -= t[1];
    }
    x[pool] = (x[pool] - m->poolAlpha * x[1 + 2 * N]) / m->poolPool;
    double top = x[0], bottom = x[2L * N + 3];
    for (int k = 0; k < 4; k++) {
        top -= m->top[k] * x[1 + k];
        bottom -= m->bottom[k] * x[2L * N - 1 + k];
    }
    x[0] = top / m->topSelf;
    x[2L * N + 3] = bottom / m->bottomSelf;
}
