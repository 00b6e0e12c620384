// The Java side of a run as one observer of the engine: the display arrays and the panels'
// "repaint", "threadStop" as the test of going on and "threadPause" as the hold.
#include "run.h"

#include <time.h>

namespace {

engine_status view_start(void* context, const parameter* record, char*, size_t)
{
    java_view* v = (java_view*)context;
    // What the intake read is checked again: another thread may have changed "numSpace"
    // since the settings were checked.
    if (!check_lengths(v->env, v->shown.array, record->numSpace)) return ENGINE_REFUSED;
    for (int k = 0; k < DISPLAY_ARRAYS; k++) {
        v->shown.element[k] = v->env->GetDoubleArrayElements(v->shown.array[k], NULL);
        if (v->shown.element[k] == NULL) return ENGINE_REFUSED;
    }
    return ENGINE_DONE;
}

void view_begin(void* context, const parameter* record)
{
    java_view* v = (java_view*)context;
    FillInitialDisplay(record, &v->shown, v->env);
}

int view_keep_going(void* context)
{
    java_view* v = (java_view*)context;
    return v->env->GetBooleanField(v->settings, v->threadStop);
}

// A paused run reads "threadPause" about every millisecond: it costs nothing while it waits and
// goes on within a millisecond of the release.
void view_hold(void* context)
{
    java_view* v = (java_view*)context;
    const struct timespec pause = {0, 1000000};
    while (!v->env->GetBooleanField(v->settings, v->threadPause)) nanosleep(&pause, NULL);
}

void view_figures(void* context, const engine_figures* figures)
{
    java_view* v = (java_view*)context;
    if (v->figures == NULL) return;
    const double shown[] = {figures->pool, (double)figures->solverSteps};
    const jsize room = v->env->GetArrayLength(v->figures);
    const jsize count = (jsize)(sizeof shown / sizeof shown[0]);
    v->env->SetDoubleArrayRegion(v->figures, 0, room < count ? room : count, shown);
}

int view_refresh(void* context, const parameter* record, int iter)
{
    java_view* v = (java_view*)context;
    RefreshDisplay(record, iter, &v->shown, v->env, v->firstPanel, v->firstRepaint, v->secondPanel,
                   v->secondRepaint);
    return !v->env->ExceptionCheck();
}

} // namespace

extern "C" engine_observer java_view_observer(java_view* view)
{
    engine_observer o = {};
    o.context = view;
    o.start = view_start;
    o.begin = view_begin;
    o.keep_going = view_keep_going;
    o.hold = view_hold;
    o.figures = view_figures;
    o.refresh = view_refresh;
    return o;
}

extern "C" void java_view_release(java_view* view)
{
    for (int k = 0; k < DISPLAY_ARRAYS; k++)
        if (view->shown.element[k] != NULL)
            view->env->ReleaseDoubleArrayElements(view->shown.array[k], view->shown.element[k],
                                                  JNI_ABORT); // every fill was copied already
    for (int k = 0; k < DISPLAY_ARRAYS; k++) view->shown.element[k] = NULL;
}
