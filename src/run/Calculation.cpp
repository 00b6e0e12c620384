// The entry point of the library: one call of CallCalc.cppCalc is one whole run.
//
// The call checks its arguments and the settings, reads the settings object into plain values
// (and the scheme settings it has) and hands the run to the one run of the engine's API
// (api_run, as ff_run): its watch, heard by the watch's Java view (fronts, liquid, over-wet
// layer, zig-zag, freezing time), then the Java view (display arrays, panels, flags), the
// full-precision tables (when the settings name them) and the report file. What the run reports
// back becomes the Java exception.
#include <stdio.h>
#include <string.h>

#include "../api/api.h"
#include "CallCalc.h"
#include "run.h"

namespace {

// Everything the call holds; released on one path however the run ends.
struct call_state {
    JNIEnv* env;
    java_view view;
    jfieldID fileNameField;
    char path[4096];         // the report's name in standard UTF-8, as the file system takes it
    char profilesPath[4096]; // standard UTF-8, from the optional fields; "" for no table
    char frontsPath[4096];
    ff_outputs outputs;
    ff_result result;
    void* watchView; // null until opened
};

// Reads an optional file name of the settings into path: "" when the class has no such field
// or it is null; 0 with an exception pending when the name cannot be used.
int read_optional_path(JNIEnv* env, jobject settings, const char* name, char* path, size_t size)
{
    path[0] = '\0';
    jfieldID id;
    if (!find_optional_field(env, settings, name, "Ljava/lang/String;", &id)) return 0;
    if (id == NULL) return 1;
    jstring text = (jstring)env->GetObjectField(settings, id);
    if (text == NULL) return 1;
    const int read = jstring_to_utf8(env, text, path, size, name);
    env->DeleteLocalRef(text);
    if (!read) return 0;
    if (path[0] == '\0')
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"%s\" is empty; it must name a file, or be null for none", name);
    return 1;
}

int read_table_paths(call_state* call)
{
    if (!read_optional_path(call->env, call->view.settings, "profilesFile", call->profilesPath,
                            sizeof call->profilesPath))
        return 0;
    if (!read_optional_path(call->env, call->view.settings, "frontsFile", call->frontsPath,
                            sizeof call->frontsPath))
        return 0;
    call->outputs.profiles = call->profilesPath[0] ? call->profilesPath : NULL;
    call->outputs.fronts = call->frontsPath[0] ? call->frontsPath : NULL;
    return 1;
}

jmethodID find_repaint(JNIEnv* env, jobject panel)
{
    jclass cls = env->GetObjectClass(panel);
    jmethodID id = env->GetMethodID(cls, "repaint", "()V");
    env->DeleteLocalRef(cls);
    return id;
}

int find_handles(call_state* call)
{
    JNIEnv* env = call->env;
    java_view* v = &call->view;
    jclass cls = env->GetObjectClass(v->settings);
    v->threadStop = env->GetFieldID(cls, "threadStop", "Z");
    v->threadPause = v->threadStop ? env->GetFieldID(cls, "threadPause", "Z") : NULL;
    call->fileNameField =
        v->threadPause ? env->GetFieldID(cls, "fileName", "Ljava/lang/String;") : NULL;
    env->DeleteLocalRef(cls);
    if (call->fileNameField == NULL) return 0;
    v->firstRepaint = find_repaint(env, v->firstPanel);
    if (v->firstRepaint == NULL) return 0;
    v->secondRepaint = find_repaint(env, v->secondPanel);
    return v->secondRepaint != NULL;
}

int read_file_name(call_state* call)
{
    JNIEnv* env = call->env;
    jstring fileName = (jstring)env->GetObjectField(call->view.settings, call->fileNameField);
    if (fileName == NULL)
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is null; it must name the report file");
    const int read = jstring_to_utf8(env, fileName, call->path, sizeof call->path, "fileName");
    env->DeleteLocalRef(fileName);
    if (!read) return 0;
    if (call->path[0] == '\0')
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is empty; it must name the report file");
    call->outputs.report = call->path;
    return 1;
}

// The explicit scheme reads no setting of the implicit one but the watch's wet limit, from an
// object that has it (a value out of its range watches at the default). Then the watch's view
// opens.
int read_watch(call_state* call, scheme_values* scheme)
{
    jfieldID id;
    if (scheme->choice[SCHEME_SETTING_SCHEME] != SCHEME_IMPLICIT) {
        if (!find_optional_field(call->env, call->view.settings, "wetLimit", "D", &id)) return 0;
        const double limit = id ? call->env->GetDoubleField(call->view.settings, id) : 0;
        if (limit > 0 && limit < 1) scheme->real[SCHEME_SETTING_WET_LIMIT] = limit;
    }
    call->watchView = watch_view_open(call->env, call->view.settings, call->view.firstPanel);
    if (call->watchView != NULL) return 1;
    if (call->env->ExceptionCheck()) return 0;
    return throw_java(call->env, "java/lang/OutOfMemoryError", "no memory to watch the run");
}

// The Java exception for how the engine ended, unless one is pending already.
void throw_outcome(JNIEnv* env, const ff_result* result)
{
    if (env->ExceptionCheck()) return;
    switch (result->status) {
    case FF_RUN_FAILED:
        throw_java(env, "java/lang/ArithmeticException", "%s", result->message);
        break;
    case FF_RUN_BAD_SETTINGS:
        throw_java(env, "java/lang/IllegalArgumentException", "%s", result->message);
        break;
    case FF_RUN_NO_MEMORY:
        throw_java(env, "java/lang/OutOfMemoryError", "%s", result->message);
        break;
    case FF_RUN_NO_OUTPUT: throw_java(env, "java/io/IOException", "%s", result->message); break;
    default: break;
    }
}

// Hands everything back; allowed with an exception pending, it calls only releases.
void release_call(call_state* call)
{
    watch_view_close(call->watchView);
    java_view_release(&call->view);
}

} // namespace

extern "C" JNIEXPORT void JNICALL Java_CallCalc_cppCalc(
    JNIEnv* env, jclass, jobject settings, jobject firstPanel, jobject secondPanel,
    jdoubleArray liquidStart, jdoubleArray liquidPrev, jdoubleArray liquidNow,
    jdoubleArray tempStart, jdoubleArray tempPrev, jdoubleArray tempNow, jdoubleArray heightAxis,
    jdoubleArray liquidRange, jdoubleArray tempRange, jdoubleArray frontInfo)
{
    call_state call;
    memset(&call, 0, sizeof call);
    call.result.reportWritten = call.result.tablesWritten = 1;
    call.env = env;
    call.view.env = env;
    call.view.settings = settings;
    call.view.firstPanel = firstPanel;
    call.view.secondPanel = secondPanel;
    const jdoubleArray arrays[DISPLAY_ARRAYS] = {liquidStart, liquidPrev, liquidNow,  tempStart,
                                                 tempPrev,    tempNow,    heightAxis, liquidRange,
                                                 tempRange,   frontInfo};
    memcpy(call.view.shown.array, arrays, sizeof arrays);

    if (!check_arguments(env, settings, firstPanel, secondPanel, arrays)) return;
    if (!find_handles(&call)) return;

    settings_values values;
    scheme_values scheme;
    if (!check_settings(env, settings, arrays, &values)) return;
    if (read_file_name(&call) && read_table_paths(&call)
        && read_scheme_settings(env, settings, &scheme)
        && (api_scheme_of(&scheme)->stepper->figures == NULL
            || find_figures_array(env, settings, &call.view.figures))
        && read_watch(&call, &scheme)) {
        const ff_listener heard = watch_view_listener(call.watchView);
        const engine_observer view = java_view_observer(&call.view);
        const api_run_job job = {&values, &scheme, NULL, &call.outputs, &heard, &view, 1};
        api_run(&job, &call.result);
        throw_outcome(env, &call.result);
    }
    release_call(&call);
    if (!call.result.reportWritten && !env->ExceptionCheck()) {
        char reason[256];
        const char* text = strerror_r(call.result.reportError, reason, sizeof reason);
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed: %s", call.path,
                   text);
    }
    if (!call.result.tablesWritten && !env->ExceptionCheck())
        throw_java(env, "java/io/IOException", "writing the tables beside the report \"%s\" failed",
                   call.path);
}
