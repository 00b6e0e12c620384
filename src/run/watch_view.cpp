// The watch seen from Java: at every refresh, before the panels repaint, its values go into the
// settings' "double[] runWatch" and the fronts of the instants saved since the last refresh are
// handed to the first panel's "instants(double[])", four numbers an instant (time s, upper and
// lower front depth m, iteration). Both are optional: an object without them gets nothing.
#include "run.h"

#include <new>
#include <vector>

namespace {

struct watch_view {
    JNIEnv* env;
    jobject panel;
    jmethodID instants; // null: the panel takes none
    jdoubleArray values;
    const engine_watch* watch;
    std::vector<double> rows;
};

void view_instant(void* context, const parameter* p, int iter, double time, const double* a,
                  const double* T)
{
    watch_view* v = (watch_view*)context;
    if (v->instants == NULL) return;
    engine_column c;
    engine_measure_column(p, a, T, &c);
    try {
        v->rows.insert(v->rows.end(), {time, c.upper, c.lower, (double)iter});
    } catch (const std::bad_alloc&) {
        v->instants = NULL; // the history stops; the run goes on
    }
}

int view_refresh(void* context, const parameter*, int)
{
    watch_view* v = (watch_view*)context;
    JNIEnv* env = v->env;
    if (v->values != NULL) {
        double values[WATCH_VALUES];
        engine_watch_values(v->watch, values);
        const jsize room = env->GetArrayLength(v->values);
        env->SetDoubleArrayRegion(v->values, 0, room < WATCH_VALUES ? room : WATCH_VALUES, values);
    }
    if (v->instants == NULL || v->rows.empty()) return !env->ExceptionCheck();
    jdoubleArray rows = env->NewDoubleArray((jsize)v->rows.size());
    if (rows == NULL) return 0;
    env->SetDoubleArrayRegion(rows, 0, (jsize)v->rows.size(), v->rows.data());
    v->rows.clear();
    env->CallVoidMethod(v->panel, v->instants, rows);
    env->DeleteLocalRef(rows);
    return !env->ExceptionCheck();
}

// The method a panel may lack: null without an exception when it has none.
jmethodID find_optional_method(JNIEnv* env, jobject object, const char* name, const char* type)
{
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, name, type);
    env->DeleteLocalRef(cls);
    if (id == NULL) env->ExceptionClear();
    return id;
}

} // namespace

extern "C" void* watch_view_open(JNIEnv* env, jobject settings, jobject panel,
                                 const engine_watch* watch)
{
    watch_view* v = new (std::nothrow) watch_view();
    if (v == NULL) return NULL;
    v->env = env;
    v->panel = panel;
    v->watch = watch;
    v->instants = find_optional_method(env, panel, "instants", "([D)V");
    jfieldID id;
    if (!find_optional_field(env, settings, "runWatch", "[D", &id)) {
        delete v;
        return NULL;
    }
    if (id != NULL) v->values = (jdoubleArray)env->GetObjectField(settings, id);
    return v;
}

extern "C" engine_observer watch_view_observer(void* view)
{
    engine_observer o = {};
    o.context = view;
    o.instant = view_instant;
    o.refresh = view_refresh;
    return o;
}

extern "C" void watch_view_close(void* view)
{
    watch_view* v = (watch_view*)view;
    if (v != NULL && v->values != NULL) v->env->DeleteLocalRef(v->values);
    delete v;
}
