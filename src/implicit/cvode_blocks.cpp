// The block matrix of the column as a SUNDIALS matrix, and its direct solver, for CVODE's linear
// solver interface: CVODE fills the matrix through the Jacobian function, keeps a copy, forms
// I - gamma J with the matrix operations below and hands it to the solver's setup and solve.
#include "implicit.h"

#include <stdlib.h>

#include <nvector/nvector_serial.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>

#include "sundials_compat.h"

namespace {

implicit_blocks* blocks(SUNMatrix A)
{
    return (implicit_blocks*)A->content;
}

SUNMatrix_ID matrix_id(SUNMatrix)
{
    return SUNMATRIX_CUSTOM;
}

void matrix_destroy(SUNMatrix A)
{
    if (A == NULL) return;
    if (A->content != NULL) {
        implicit_blocks_free(blocks(A));
        free(A->content);
        A->content = NULL;
    }
    SUNMatFreeEmpty(A);
}

SUNMatrix matrix_clone(SUNMatrix A)
{
    return implicit_blocks_matrix(blocks(A)->numSpace, A->sunctx);
}

int matrix_zero(SUNMatrix A)
{
    implicit_blocks_zero(blocks(A));
    return 0;
}

int matrix_copy(SUNMatrix from, SUNMatrix to)
{
    implicit_blocks_copy(blocks(to), blocks(from));
    return 0;
}

int matrix_scale_add_identity(sunrealtype c, SUNMatrix A)
{
    implicit_blocks_scale_add_identity(blocks(A), c);
    return 0;
}

int matrix_space(SUNMatrix A, long* real, long* whole)
{
    *real = 5 * 4 * ((long)blocks(A)->numSpace + 1) + 13;
    *whole = 1;
    return 0;
}

SUNLinearSolver_Type solver_type(SUNLinearSolver)
{
    return SUNLINEARSOLVER_DIRECT;
}

SUNLinearSolver_ID solver_id(SUNLinearSolver)
{
    return SUNLINEARSOLVER_CUSTOM;
}

int solver_initialize(SUNLinearSolver)
{
    return IMPLICIT_LS_SUCCESS;
}

// A singular pivot block is recoverable: CVODE then retries with a smaller step.
int solver_setup(SUNLinearSolver, SUNMatrix A)
{
    return implicit_blocks_factor(blocks(A)) ? IMPLICIT_LS_SUCCESS : SUNLS_LUFACT_FAIL;
}

int solver_solve(SUNLinearSolver, SUNMatrix A, N_Vector x, N_Vector b, sunrealtype)
{
    N_VScale(1.0, b, x);
    implicit_blocks_solve(blocks(A), N_VGetArrayPointer(x));
    return IMPLICIT_LS_SUCCESS;
}

int solver_free(SUNLinearSolver S)
{
    if (S != NULL) SUNLinSolFreeEmpty(S);
    return IMPLICIT_LS_SUCCESS;
}

} // namespace

extern "C" SUNMatrix implicit_blocks_matrix(int numSpace, SUNContext context)
{
    SUNMatrix A = SUNMatNewEmpty(context);
    if (A == NULL) return NULL;
    A->ops->getid = matrix_id;
    A->ops->clone = matrix_clone;
    A->ops->destroy = matrix_destroy;
    A->ops->zero = matrix_zero;
    A->ops->copy = matrix_copy;
    A->ops->scaleaddi = matrix_scale_add_identity;
    A->ops->space = matrix_space;
    implicit_blocks* m = (implicit_blocks*)malloc(sizeof(implicit_blocks));
    A->content = m;
    if (m == NULL || !implicit_blocks_init(m, numSpace)) {
        matrix_destroy(A);
        return NULL;
    }
    return A;
}

extern "C" implicit_blocks* implicit_blocks_of(SUNMatrix A)
{
    return blocks(A);
}

extern "C" SUNLinearSolver implicit_blocks_solver(SUNContext context)
{
    SUNLinearSolver S = SUNLinSolNewEmpty(context);
    if (S == NULL) return NULL;
    S->ops->gettype = solver_type;
    S->ops->getid = solver_id;
    S->ops->initialize = solver_initialize;
    S->ops->setup = solver_setup;
    S->ops->solve = solver_solve;
    S->ops->free = solver_free;
    return S;
}
