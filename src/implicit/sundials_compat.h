// Where SUNDIALS 6 and 7 differ for the implicit scheme, in one place, so that the solver builds
// against either: 7 dropped realtype and SUNLS_SUCCESS (sunrealtype, which 6 has too, and
// SUN_SUCCESS), takes a SUNComm where 6 took a pointer to create a context, and replaced each
// integrator's error handler (CVodeSetErrHandlerFn) by the context's stack of handlers, to which
// warnings no longer go (they go to its logger). Also the module's functions that take SUNDIALS
// types.
#ifndef FOAMFREEZE_SUNDIALS_COMPAT_H
#define FOAMFREEZE_SUNDIALS_COMPAT_H

#include <cvode/cvode.h>
#include <sundials/sundials_config.h>
#include <sundials/sundials_context.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>
#include <sundials/sundials_types.h>

#include "implicit.h"

#if SUNDIALS_VERSION_MAJOR >= 7

#define IMPLICIT_LS_SUCCESS SUN_SUCCESS
#define IMPLICIT_NO_COMM SUN_COMM_NULL
// The parameters of a message handler: code, the function that failed, its message, the data.
#define IMPLICIT_MESSAGE_PARAMETERS                                                                \
    int, const char *function, const char *, const char *text, SUNErrCode code, void *data,        \
        SUNContext
#define IMPLICIT_MESSAGE_IS_WARNING(code) ((void)(code), 0)
typedef SUNErrHandlerFn implicit_message_fn;

// CVODE's messages to handler instead of the default handler's stderr; 0 when they are.
static inline int implicit_keep_messages(SUNContext context, void* cvode,
                                         implicit_message_fn handler, void* data)
{
    (void)cvode;
    if (SUNContext_ClearErrHandlers(context) != SUN_SUCCESS) return -1;
    return SUNContext_PushErrHandler(context, handler, data);
}

#else

#define IMPLICIT_LS_SUCCESS SUNLS_SUCCESS
#define IMPLICIT_NO_COMM NULL
#define IMPLICIT_MESSAGE_PARAMETERS                                                                \
    int code, const char *, const char *function, char *text, void *data
#define IMPLICIT_MESSAGE_IS_WARNING(code) ((code) == CV_WARNING)
typedef CVErrHandlerFn implicit_message_fn;

static inline int implicit_keep_messages(SUNContext context, void* cvode,
                                         implicit_message_fn handler, void* data)
{
    (void)context;
    return CVodeSetErrHandlerFn(cvode, handler, data);
}

#endif

#ifdef __cplusplus
extern "C" {
#endif

// The block matrix as a SUNDIALS matrix (NULL when memory runs out), the blocks inside one, and
// the direct solver CVODE's linear solver interface takes with it.
SUNMatrix implicit_blocks_matrix(int numSpace, SUNContext context);
implicit_blocks* implicit_blocks_of(SUNMatrix matrix);
SUNLinearSolver implicit_blocks_solver(SUNContext context);

#ifdef __cplusplus
}
#endif

#endif
