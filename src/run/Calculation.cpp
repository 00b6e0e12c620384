// The entry point of the library: one call of CallCalc.cppCalc is one whole run.
//
// The call checks its arguments and the settings, reads the settings object into plain values
// and hands the run to the engine with two observers, the Java view (display arrays, panels,
// flags) and the report file. What the engine reports back becomes the Java exception.
#include <stdio.h>
#include <string.h>

#include "CallCalc.h"
#include "run.h"

namespace {

// Everything the call holds; released on one path however the run ends.
struct call_state {
    JNIEnv* env;
    java_view view;
    jfieldID fileNameField;
    jstring fileName;
    const char* path;
    char name[1024]; // the report's name, for messages
    engine_report report;
};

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
    call->fileName = (jstring)env->GetObjectField(call->view.settings, call->fileNameField);
    if (call->fileName == NULL)
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is null; it must name the report file");
    call->path = env->GetStringUTFChars(call->fileName, NULL);
    if (call->path == NULL) return 0;
    if (call->path[0] == '\0')
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is empty; it must name the report file");
    snprintf(call->name, sizeof call->name, "%s", call->path);
    call->report.path = call->path;
    return 1;
}

// The Java exception for how the engine ended, unless one is pending already.
void throw_outcome(JNIEnv* env, const engine_result* result)
{
    if (env->ExceptionCheck()) return;
    switch (result->status) {
    case ENGINE_FAILED:
        throw_java(env, "java/lang/ArithmeticException", "%s", result->message);
        break;
    case ENGINE_BAD_SETTINGS:
        throw_java(env, "java/lang/IllegalArgumentException", "%s", result->message);
        break;
    case ENGINE_NO_MEMORY:
        throw_java(env, "java/lang/OutOfMemoryError", "%s", result->message);
        break;
    case ENGINE_NO_OUTPUT: throw_java(env, "java/io/IOException", "%s", result->message); break;
    default: break;
    }
}

// Closes the report and hands everything back; allowed with an exception pending, it calls
// only releases. Returns 0 when the report could not be written completely.
int release_call(call_state* call)
{
    const int written = engine_report_close(&call->report);
    if (call->path != NULL) call->env->ReleaseStringUTFChars(call->fileName, call->path);
    call->path = NULL;
    java_view_release(&call->view);
    return written;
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
    if (!check_settings(env, settings, arrays)) return;

    settings_values values;
    if (read_file_name(&call) && read_settings(env, settings, &values)) {
        // The report comes last: it creates the file, which no refused run may do.
        const engine_observer observers[] = {java_view_observer(&call.view),
                                             engine_report_observer(&call.report)};
        const engine_job job = {&values, &engine_explicit, NULL, observers, 2};
        engine_result result;
        engine_run(&job, &result);
        throw_outcome(env, &result);
    }
    if (!release_call(&call) && !env->ExceptionCheck())
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed", call.name);
}
