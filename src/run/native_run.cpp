// foamfreeze.engine.NativeRun: a run through typed arguments. The values come as the arrays of
// the public table, the file names as standard UTF-8 bytes, and a RunListener hears the run: it
// is asked to go on at every pass and to hold after every iteration, and gets an immutable Frame
// (every profile of one instant) at the start, at every refresh and at the end. The same engine
// and observers as cppCalc's write the report and the tables.
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>

#include "../api/api.h"
#include "../model/model.h"
#include "foamfreeze_engine_NativeRun.h"
#include "run.h"

namespace {

struct bound {
    jclass frame; // foamfreeze.engine.Frame, global
    jmethodID
        frameNew; // Frame(int, double, double[], double[], double[], double, double, double, long)
    jmethodID keepGoing;   // RunListener.keepGoing()Z
    jmethodID hold;        // RunListener.hold()V
    jmethodID frameMethod; // RunListener.frame(Lfoamfreeze/engine/Frame;)V
} api;

const char* const illegal = "java/lang/IllegalArgumentException";

// The listener as an observer. Once Java has an exception pending, it does nothing more.
struct listener {
    JNIEnv* env;
    jobject target;
    double timeInterv; // s, as entered: the simulated time of an iteration
    double heightStep; // m between nodes
    engine_figures figures;
};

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

// The frame of the record's latest level after iteration iter; 0 when Java could not take it.
int send_frame(listener* l, const parameter* r, int iter)
{
    if (quiet(l)) return 0;
    JNIEnv* env = l->env;
    const int count = r->numSpace + 1;
    const int level = level_new(iter);
    std::string buffer((size_t)count * 3 * sizeof(double), '\0');
    double* depth = (double*)&buffer[0];
    double* liquid = depth + count;
    double* temperature = liquid + count;
    for (int i = 0; i < count; i++) {
        depth[i] = i * l->heightStep;
        liquid[i] = r->alpha[level][i] * r->n[i];
        temperature[i] = r->T[level][i] * r->tScale;
    }
    jdoubleArray d = array_of(env, depth, count);
    jdoubleArray a = d ? array_of(env, liquid, count) : NULL;
    jdoubleArray t = a ? array_of(env, temperature, count) : NULL;
    jobject frame =
        t ? env->NewObject(api.frame, api.frameNew, (jint)iter, iter * l->timeInterv, d, a, t,
                           r->frontTop * l->heightStep, r->frontBottom * l->heightStep,
                           l->figures.pool, (jlong)l->figures.solverSteps)
          : NULL;
    if (frame != NULL) env->CallVoidMethod(l->target, api.frameMethod, frame);
    for (jobject o : {(jobject)d, (jobject)a, (jobject)t, frame})
        if (o != NULL) env->DeleteLocalRef(o);
    return !quiet(l);
}

void on_begin(void* context, const parameter* r)
{
    listener* l = (listener*)context;
    l->heightStep = r->height * r->lengthScale / (double)r->numSpace;
    send_frame(l, r, 0);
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

void on_figures(void* context, const engine_figures* figures)
{
    ((listener*)context)->figures = *figures;
}

int on_refresh(void* context, const parameter* r, int iter)
{
    return send_frame((listener*)context, r, iter);
}

engine_observer listener_observer(listener* l)
{
    engine_observer o = {};
    o.context = l;
    o.begin = on_begin;
    o.keep_going = on_keep_going;
    o.hold = on_hold;
    o.figures = on_figures;
    o.refresh = on_refresh;
    return o;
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
    char note[512];
    engine_report reportFile;
    engine_tables tables;
    listener heard;
};

// The exception for a run that did not start; the result for one that did.
jobjectArray outcome(JNIEnv* env, const engine_result* result)
{
    if (env->ExceptionCheck()) return NULL;
    switch (result->status) {
    case ENGINE_BAD_SETTINGS: throw_java(env, illegal, "%s", result->message); return NULL;
    case ENGINE_NO_MEMORY:
        throw_java(env, "java/lang/OutOfMemoryError", "%s", result->message);
        return NULL;
    case ENGINE_NO_OUTPUT:
        throw_java(env, "java/io/IOException", "%s", result->message);
        return NULL;
    case ENGINE_REFUSED: throw_java(env, illegal, "the run was refused"); return NULL;
    default: break;
    }
    jclass object = env->FindClass("java/lang/Object");
    if (object == NULL) return NULL;
    jobjectArray out = env->NewObjectArray(2, object, NULL);
    env->DeleteLocalRef(object);
    if (out == NULL) return NULL;
    const jint figures[] = {(jint)result->end, (jint)result->iter};
    jintArray numbers = env->NewIntArray(2);
    if (numbers == NULL) return NULL;
    env->SetIntArrayRegion(numbers, 0, 2, figures);
    env->SetObjectArrayElement(out, 0, numbers);
    env->DeleteLocalRef(numbers);
    jstring message = java_text(env, result->message);
    if (message == NULL) return NULL;
    env->SetObjectArrayElement(out, 1, message);
    env->DeleteLocalRef(message);
    return out;
}

jobjectArray run_engine(JNIEnv* env, const ff_values* values, run_call* call, jobject target)
{
    settings_values settings;
    scheme_values scheme;
    api_engine_values(values, &settings, &scheme);
    char message[1024];
    if (!scheme_settings_check(&scheme, message, sizeof message)) {
        throw_java(env, illegal, "%s", message);
        return NULL;
    }
    const api_scheme* chosen = api_scheme_of(&scheme);
    api_scheme_options options = {};
    call->reportFile.path = call->report;
    call->tables.profilesPath = call->profiles[0] ? call->profiles : NULL;
    call->tables.frontsPath = call->fronts[0] ? call->fronts : NULL;
    call->tables.timeInterv = settings.real[SETTING_TIME_INTERV];
    call->tables.poolColumn = chosen->poolColumn;
    if (chosen->prepare) {
        chosen->prepare(&scheme, &options, call->note, sizeof call->note);
        call->reportFile.note = call->note;
    }
    call->heard.env = env;
    call->heard.target = target;
    call->heard.timeInterv = settings.real[SETTING_TIME_INTERV];
    // The files come last: no refused run may create one.
    const engine_observer observers[] = {listener_observer(&call->heard),
                                         engine_tables_observer(&call->tables),
                                         engine_report_observer(&call->reportFile)};
    const engine_job job = {&settings, chosen->stepper, options.options, observers, 3, 0};
    engine_result result;
    engine_run(&job, &result);
    const int tables = engine_tables_close(&call->tables);
    const int report = engine_report_close(&call->reportFile);
    if (!report && !env->ExceptionCheck()) {
        char reason[256];
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed: %s", call->report,
                   strerror_r(call->reportFile.error, reason, sizeof reason));
    }
    if (!tables && !env->ExceptionCheck())
        throw_java(env, "java/io/IOException", "writing the tables beside the report \"%s\" failed",
                   call->report);
    return outcome(env, &result);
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
    jclass listenerClass = frameClass ? env->FindClass("foamfreeze/engine/RunListener") : NULL;
    int ok = listenerClass != NULL;
    if (ok) {
        api.frame = (jclass)env->NewGlobalRef(frameClass);
        api.frameNew = env->GetMethodID(frameClass, "<init>", "(ID[D[D[DDDDJ)V");
        api.keepGoing = api.frameNew ? env->GetMethodID(listenerClass, "keepGoing", "()Z") : NULL;
        api.hold = api.keepGoing ? env->GetMethodID(listenerClass, "hold", "()V") : NULL;
        api.frameMethod =
            api.hold ? env->GetMethodID(listenerClass, "frame", "(Lfoamfreeze/engine/Frame;)V")
                     : NULL;
        ok = api.frame != NULL && api.frameMethod != NULL
             && env->RegisterNatives(runClass, methods, sizeof methods / sizeof methods[0]) == 0;
    }
    for (jclass c : {runClass, frameClass, listenerClass})
        if (c != NULL) env->DeleteLocalRef(c);
    return ok;
}
