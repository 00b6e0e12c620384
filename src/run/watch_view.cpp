// The watch seen from Java, as the entry point's listener of the run: at every refresh, before
// the panels repaint, its values go into the
// settings' "double[] runWatch" and the fronts of the instants saved since the last refresh are
// handed to the first panel's "instants(double[])", four numbers an instant (time s, upper and
// lower front depth m, iteration). Both are optional: an object without them gets nothing.
#include "run.h"

#include <new>
#include <vector>

#include "../api/api.h"

namespace {

struct watch_view {
    JNIEnv* env;
    jobject panel;
    jmethodID instants; // null: the panel takes none
    jdoubleArray values;
    int frames; // seen so far: the first, at the start, is no refresh
    std::vector<double> rows;
};

void view_instant(void* context, const ff_instant* s)
{
    watch_view* v = (watch_view*)context;
    if (v->instants == NULL) return;
    try {
        v->rows.insert(v->rows.end(),
                       {s->time, s->column.upper, s->column.lower, (double)s->iteration});
    } catch (const std::bad_alloc&) {
        v->instants = NULL; // the history stops; the run goes on
    }
}

int view_frame(void* context, const ff_frame* f)
{
    watch_view* v = (watch_view*)context;
    JNIEnv* env = v->env;
    if (v->frames++ == 0) return 1;
    if (v->values != NULL) {
        double values[WATCH_VALUES];
        api_watch_values(f->watch, values);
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

extern "C" void* watch_view_open(JNIEnv* env, jobject settings, jobject panel)
{
    watch_view* v = new (std::nothrow) watch_view();
    if (v == NULL) return NULL;
    v->env = env;
    v->panel = panel;
    v->instants = find_optional_method(env, panel, "instants", "([D)V");
    jfieldID id;
    if (!find_optional_field(env, settings, "runWatch", "[D", &id)) {
        delete v;
        return NULL;
    }
    if (id != NULL) v->values = (jdoubleArray)env->GetObjectField(settings, id);
    return v;
}

extern "C" ff_listener watch_view_listener(void* view)
{
    ff_listener l = {};
    l.context = view;
    l.frame = view_frame;
    l.instant = view_instant;
    return l;
}

extern "C" void watch_view_close(void* view)
{
    watch_view* v = (watch_view*)view;
    if (v != NULL && v->values != NULL) v->env->DeleteLocalRef(v->values);
    delete v;
}
