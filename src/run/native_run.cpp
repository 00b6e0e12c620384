// foamfreeze.engine.NativeRun: a run through typed arguments, a thin adapter over ff_run. The
// values come as the arrays of the public table, the file names as standard UTF-8 bytes, and a
// RunListener hears the run: it is asked to go on at every pass and to hold after every
// iteration, gets an immutable Frame (every profile of one instant, with the watch) at the start,
// at every refresh and at the end, each warning once as it happens, and the fronts of every saved
// instant. The result says what ff_result says.
#include <stdio.h>
#include <string.h>

#include <math.h>

#include <string>
#include <type_traits>
#include <vector>

#include "../api/api.h"
#include "foamfreeze_engine_NativeRun.h"
#include "run.h"

namespace {

struct bound {
    jclass frame;          // foamfreeze.engine.Frame, global
    jmethodID frameNew;    // Frame(int, double, double[], double[], double[], double, double,
                           // double, long, Watch, double[], double[])
    jclass watch;          // foamfreeze.engine.Watch, global
    jmethodID watchNew;    // Watch(double[])
    jmethodID keepGoing;   // RunListener.keepGoing()Z
    jmethodID hold;        // RunListener.hold()V
    jmethodID frameMethod; // RunListener.frame(Lfoamfreeze/engine/Frame;)V
    jmethodID warned;      // RunListener.warned(ILfoamfreeze/engine/Watch;)V
    jmethodID instant;     // RunListener.instant(DIDD)V
} api;

const char* const illegal = "java/lang/IllegalArgumentException";

// The Java listener behind ff_listener. Once Java has an exception pending, it does nothing more.
// It keeps the start's and the previous frame's profiles: the axis ranges of a frame are the
// described display's, over the start, the previous refresh and this one.
struct listener {
    JNIEnv* env;
    jobject target;
    int frames;
    std::vector<double> liquidStart, tempStart, liquidPrev, tempPrev;
};

// The display's ranges of frame f into liquid[2] and temperature[2], then f becomes the previous.
void ranges_of(listener* l, const ff_frame* f, double* liquid, double* temperature)
{
    const int count = f->nodes;
    if (l->frames++ == 0) {
        l->liquidStart.assign(f->liquid, f->liquid + count);
        l->tempStart.assign(f->temperature, f->temperature + count);
        l->liquidPrev.assign(count, NAN);
        l->tempPrev.assign(count, NAN);
    }
    const double high = MaxOfArrays(l->liquidStart.data(), l->liquidPrev.data(), f->liquid, count);
    const double low = MinOfArrays(l->liquidStart.data(), l->liquidPrev.data(), f->liquid, count);
    liquid[0] = PlotLimitMax(high, low);
    liquid[1] = PlotLimitMin(high, low);
    temperature[0] = MaxOfArrays(l->tempStart.data(), l->tempPrev.data(), f->temperature, count);
    temperature[1] = MinOfArrays(l->tempStart.data(), l->tempPrev.data(), f->temperature, count);
    if (l->frames > 1) { // the start is no refresh: the first refresh's previous is empty
        l->liquidPrev.assign(f->liquid, f->liquid + count);
        l->tempPrev.assign(f->temperature, f->temperature + count);
    }
}

bool quiet(const listener* l)
{
    return l->env->ExceptionCheck();
}

jdoubleArray array_of(JNIEnv* env, const double* values, int count)
{
    jdoubleArray a = env->NewDoubleArray(count);
    if (a != NULL) env->SetDoubleArrayRegion(a, 0, count, values);
    return a;
}

// The watch as a Java Watch; null with an exception pending.
jobject watch_object(JNIEnv* env, const ff_watch* w)
{
    double values[WATCH_VALUES];
    api_watch_values(w, values);
    jdoubleArray v = array_of(env, values, WATCH_VALUES);
    jobject out = v ? env->NewObject(api.watch, api.watchNew, v) : NULL;
    if (v != NULL) env->DeleteLocalRef(v);
    return out;
}

int on_frame(void* context, const ff_frame* f)
{
    listener* l = (listener*)context;
    if (quiet(l)) return 0;
    JNIEnv* env = l->env;
    double liquid[2], temperature[2];
    try {
        ranges_of(l, f, liquid, temperature);
    } catch (const std::bad_alloc&) {
        throw_java(env, "java/lang/OutOfMemoryError", "no memory for the display's ranges");
        return 0;
    }
    jdoubleArray d = array_of(env, f->depth, f->nodes);
    jdoubleArray a = d ? array_of(env, f->liquid, f->nodes) : NULL;
    jdoubleArray t = a ? array_of(env, f->temperature, f->nodes) : NULL;
    jdoubleArray lr = t ? array_of(env, liquid, 2) : NULL;
    jdoubleArray tr = lr ? array_of(env, temperature, 2) : NULL;
    jobject w = tr ? watch_object(env, f->watch) : NULL;
    jobject frame =
        w ? env->NewObject(api.frame, api.frameNew, (jint)f->iteration, f->time, d, a, t,
                           f->frontTop, f->frontBottom, f->pool, (jlong)f->solverSteps, w, lr, tr)
          : NULL;
    if (frame != NULL) env->CallVoidMethod(l->target, api.frameMethod, frame);
    for (jobject o : {(jobject)d, (jobject)a, (jobject)t, (jobject)lr, (jobject)tr, w, frame})
        if (o != NULL) env->DeleteLocalRef(o);
    return !quiet(l);
}

int on_keep_going(void* context)
{
    listener* l = (listener*)context;
    if (quiet(l)) return 0;
    const jboolean go = l->env->CallBooleanMethod(l->target, api.keepGoing);
    return !quiet(l) && go;
}

void on_hold(void* context)
{
    listener* l = (listener*)context;
    if (!quiet(l)) l->env->CallVoidMethod(l->target, api.hold);
}

void on_warning(void* context, const ff_warning* warning)
{
    listener* l = (listener*)context;
    if (quiet(l)) return;
    jobject w = watch_object(l->env, warning->watch);
    if (w == NULL) return;
    l->env->CallVoidMethod(l->target, api.warned, (jint)warning->kind, w);
    l->env->DeleteLocalRef(w);
}

void on_instant(void* context, const ff_instant* s)
{
    listener* l = (listener*)context;
    if (!quiet(l))
        l->env->CallVoidMethod(l->target, api.instant, s->time, (jint)s->iteration, s->column.upper,
                               s->column.lower);
}

// A file name from standard UTF-8 bytes into path; "" for null; 0 with an exception pending.
int path_of(JNIEnv* env, jbyteArray bytes, const char* what, char* path, size_t size)
{
    path[0] = '\0';
    if (bytes == NULL) return 1;
    const jsize length = env->GetArrayLength(bytes);
    if ((size_t)length >= size)
        return throw_java(env, illegal, "the %s name is %ld bytes long; at most %ld are taken",
                          what, (long)length, (long)size - 1);
    env->GetByteArrayRegion(bytes, 0, length, (jbyte*)path);
    path[length] = '\0';
    if (length == 0 || strlen(path) != (size_t)length)
        return throw_java(env, illegal, "the %s name is empty or holds a NUL byte", what);
    return 1;
}

// Everything one call holds; released on one path however the run ends.
struct run_call {
    char report[4096];
    char profiles[4096];
    char fronts[4096];
    ff_result result;
};

jintArray ints_of(JNIEnv* env, const jint* values, int count)
{
    jintArray a = env->NewIntArray(count);
    if (a != NULL) env->SetIntArrayRegion(a, 0, count, values);
    return a;
}

// The exception for a run that did not start or whose files could not be written; the result
// for one that did: {int[] {end, cause}, double[] every figure in the order of ff_result_row,
// Watch, message, explained, note}.
jobjectArray outcome(JNIEnv* env, const run_call* call)
{
    const ff_result* r = &call->result;
    if (env->ExceptionCheck()) return NULL;
    switch (r->status) {
    case FF_RUN_BAD_SETTINGS:
    case FF_RUN_REFUSED: throw_java(env, illegal, "%s", r->message); return NULL;
    case FF_RUN_NO_MEMORY:
        throw_java(env, "java/lang/OutOfMemoryError", "%s", r->message);
        return NULL;
    case FF_RUN_NO_OUTPUT: throw_java(env, "java/io/IOException", "%s", r->message); return NULL;
    default: break;
    }
    if (!r->reportWritten) {
        char reason[256];
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed: %s", call->report,
                   strerror_r(r->reportError, reason, sizeof reason));
        return NULL;
    }
    if (!r->tablesWritten) {
        throw_java(env, "java/io/IOException", "writing the tables beside the report \"%s\" failed",
                   call->report);
        return NULL;
    }
    jclass object = env->FindClass("java/lang/Object");
    if (object == NULL) return NULL;
    jobjectArray out = env->NewObjectArray(6, object, NULL);
    env->DeleteLocalRef(object);
    if (out == NULL) return NULL;
    const jint whole[] = {(jint)r->end, (jint)r->cause};
    const int count = ff_result_count();
    std::vector<double> figures(count);
    for (int k = 0; k < count; k++) figures[k] = ff_result_figure(r, k);
    jobject parts[6] = {ints_of(env, whole, 2), NULL, NULL, NULL, NULL, NULL};
    if (parts[0] != NULL) parts[1] = array_of(env, figures.data(), count);
    if (parts[1] != NULL) parts[2] = watch_object(env, &r->watch);
    if (parts[2] != NULL) parts[3] = java_text(env, r->message);
    if (parts[3] != NULL) parts[4] = java_text(env, r->explained);
    if (parts[4] != NULL) parts[5] = java_text(env, r->note);
    for (int k = 0; k < 6; k++) {
        if (parts[k] == NULL) continue;
        env->SetObjectArrayElement(out, k, parts[k]);
        env->DeleteLocalRef(parts[k]);
    }
    return env->ExceptionCheck() ? NULL : out;
}

jobjectArray run_engine(JNIEnv* env, const ff_values* values, run_call* call, jobject target)
{
    listener heard = {env, target, 0, {}, {}, {}, {}};
    const ff_listener l = {&heard, on_keep_going, on_hold, on_frame, on_warning, on_instant};
    const ff_outputs outputs = {call->report, call->profiles[0] ? call->profiles : NULL,
                                call->fronts[0] ? call->fronts : NULL, NULL};
    ff_run(values, &outputs, &l, &call->result);
    return outcome(env, call);
}

jobjectArray run_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                        jbyteArray report, jbyteArray profiles, jbyteArray fronts, jobject target)
{
    if (target == NULL) {
        throw_java(env, "java/lang/NullPointerException", "the listener is null");
        return NULL;
    }
    java_values values;
    if (!read_java_values(env, real, whole, text, &values)) return NULL;
    run_call* call = new run_call();
    jobjectArray out = NULL;
    if (report == NULL)
        throw_java(env, "java/lang/NullPointerException", "the report name is null");
    else if (path_of(env, report, "report", call->report, sizeof call->report)
             && path_of(env, profiles, "profiles table", call->profiles, sizeof call->profiles)
             && path_of(env, fronts, "fronts table", call->fronts, sizeof call->fronts))
        out = run_engine(env, &values.values, call, target);
    delete call;
    return out;
}

jobjectArray JNICALL run(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                         jobjectArray text, jbyteArray report, jbyteArray profiles,
                         jbyteArray fronts, jobject target)
{
    return guarded<jobjectArray>(
        env, [&] { return run_answer(env, real, whole, text, report, profiles, fronts, target); });
}

static_assert(std::is_same<decltype(&run), decltype(&Java_foamfreeze_engine_NativeRun_run)>::value,
              "run differs from its declaration in NativeRun.java");

const JNINativeMethod methods[] = {
    {(char*)"run",
     (char*)"([D[J[Ljava/lang/String;[B[B[BLfoamfreeze/engine/RunListener;)[Ljava/lang/Object;",
     (void*)run},
};

} // namespace

int bind_native_run(JNIEnv* env)
{
    jclass runClass = env->FindClass("foamfreeze/engine/NativeRun");
    jclass frameClass = runClass ? env->FindClass("foamfreeze/engine/Frame") : NULL;
    jclass watchClass = frameClass ? env->FindClass("foamfreeze/engine/Watch") : NULL;
    jclass listenerClass = watchClass ? env->FindClass("foamfreeze/engine/RunListener") : NULL;
    int ok = listenerClass != NULL;
    if (ok) {
        api.frame = (jclass)env->NewGlobalRef(frameClass);
        api.watch = (jclass)env->NewGlobalRef(watchClass);
        api.frameNew =
            env->GetMethodID(frameClass, "<init>", "(ID[D[D[DDDDJLfoamfreeze/engine/Watch;[D[D)V");
        api.watchNew = api.frameNew ? env->GetMethodID(watchClass, "<init>", "([D)V") : NULL;
        api.keepGoing = api.watchNew ? env->GetMethodID(listenerClass, "keepGoing", "()Z") : NULL;
        api.hold = api.keepGoing ? env->GetMethodID(listenerClass, "hold", "()V") : NULL;
        api.frameMethod =
            api.hold ? env->GetMethodID(listenerClass, "frame", "(Lfoamfreeze/engine/Frame;)V")
                     : NULL;
        api.warned = api.frameMethod ? env->GetMethodID(listenerClass, "warned",
                                                        "(ILfoamfreeze/engine/Watch;)V")
                                     : NULL;
        api.instant = api.warned ? env->GetMethodID(listenerClass, "instant", "(DIDD)V") : NULL;
        ok = api.frame != NULL && api.watch != NULL && api.instant != NULL
             && env->RegisterNatives(runClass, methods, sizeof methods / sizeof methods[0]) == 0;
    }
    for (jclass c : {runClass, frameClass, watchClass, listenerClass})
        if (c != NULL) env->DeleteLocalRef(c);
    return ok;
}
