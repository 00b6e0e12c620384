// The entry point of the library: one call of CallCalc.cppCalc is one whole run.
//
// The call checks its arguments and the settings, reads the settings object into plain values
// (and the scheme settings it has) and hands the run to the engine with the stepper the scheme
// names and its observers: the watch and its Java view (fronts, liquid, over-wet layer, zig-zag,
// freezing time), the Java view (display arrays, panels, flags), the full-precision tables (when
// the settings name them) and the report file. What the engine reports back
// becomes the Java exception.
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
    char path[4096]; // the report's name in standard UTF-8, as the file system takes it
    engine_report report;
    char profilesPath[4096]; // standard UTF-8, from the optional fields; "" for no table
    char frontsPath[4096];
    engine_tables tables;
    char note[512]; // the report's line on the scheme
    engine_watch watch;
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

int read_table_paths(call_state* call, const settings_values* values)
{
    if (!read_optional_path(call->env, call->view.settings, "profilesFile", call->profilesPath,
                            sizeof call->profilesPath))
        return 0;
    if (!read_optional_path(call->env, call->view.settings, "frontsFile", call->frontsPath,
                            sizeof call->frontsPath))
        return 0;
    call->tables.profilesPath = call->profilesPath[0] ? call->profilesPath : NULL;
    call->tables.frontsPath = call->frontsPath[0] ? call->frontsPath : NULL;
    call->tables.timeInterv = values->real[SETTING_TIME_INTERV];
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
    call->report.path = call->path;
    return 1;
}

// The watch's settings: the wet limit also for the explicit scheme, which reads no other
// setting of the implicit one (a value out of its range watches at the default), and the instants.
int read_watch(call_state* call, const settings_values* values, const scheme_values* scheme)
{
    engine_watch* w = &call->watch;
    const bool implicit = scheme->choice[SCHEME_SETTING_SCHEME] == SCHEME_IMPLICIT;
    w->wetLimit = scheme->real[SCHEME_SETTING_WET_LIMIT];
    jfieldID id;
    if (!implicit && !find_optional_field(call->env, call->view.settings, "wetLimit", "D", &id))
        return 0;
    if (!implicit && id != NULL) {
        const double limit = call->env->GetDoubleField(call->view.settings, id);
        if (limit > 0 && limit < 1) w->wetLimit = limit;
    }
    w->timeInterv = values->real[SETTING_TIME_INTERV];
    w->poolBottom = implicit && scheme->choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL;
    w->zigzag = !implicit;
    w->saveEvery = scheme->real[SCHEME_SETTING_SAVE_EVERY];
    call->watchView = watch_view_open(call->env, call->view.settings, call->view.firstPanel, w);
    if (call->watchView != NULL) return 1;
    if (call->env->ExceptionCheck()) return 0;
    return throw_java(call->env, "java/lang/OutOfMemoryError", "no memory to watch the run");
}

// Why the loop ended, into the application's settings object's "int runEnd" (an engine_end);
// nothing for another object, or when an exception is pending already. The field is known from
// the load of the library, so no object pays a failed look-up for it.
void tell_end(JNIEnv* env, jobject settings, const engine_result* result)
{
    if (env->ExceptionCheck()) return;
    jfieldID id = run_end_field(env, settings);
    if (id != NULL) env->SetIntField(settings, id, (jint)result->end);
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

// Closes the files and hands everything back; allowed with an exception pending, it calls only
// releases. Returns 1 when every file was written completely, 0 when the report was not, -1
// when a table was not.
int release_call(call_state* call)
{
    watch_view_close(call->watchView);
    const int tables = engine_tables_close(&call->tables);
    const int report = engine_report_close(&call->report);
    java_view_release(&call->view);
    return !report ? 0 : !tables ? -1 : 1;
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

    settings_values values;
    scheme_values scheme;
    if (!check_settings(env, settings, arrays, &values)) return;
    if (read_file_name(&call) && read_table_paths(&call, &values)
        && read_scheme_settings(env, settings, &scheme)
        && (api_scheme_of(&scheme)->stepper->figures == NULL
            || find_figures_array(env, settings, &call.view.figures))
        && read_watch(&call, &values, &scheme)) {
        const api_scheme* chosen = api_scheme_of(&scheme);
        api_scheme_options options = {};
        if (chosen->prepare) {
            chosen->prepare(&scheme, &options, call.note, sizeof call.note);
            call.report.note = call.note;
        }
        call.tables.poolColumn = chosen->poolColumn;
        // The files come last, since no refused run may create one; the tables go before the
        // report because a run refused after they were opened removes them again.
        // The watch measures before its view hands the values over, which is before the
        // panels repaint.
        const engine_observer observers[] = {
            engine_watch_observer(&call.watch), watch_view_observer(call.watchView),
            java_view_observer(&call.view), engine_tables_observer(&call.tables),
            engine_report_observer(&call.report)};
        const engine_job job = {&values, chosen->stepper,     options.options, observers,
                                5,       call.watch.saveEvery};
        engine_result result;
        engine_run(&job, &result);
        tell_end(env, settings, &result);
        throw_outcome(env, &result);
    }
    const int written = release_call(&call);
    if (written == 0 && !env->ExceptionCheck()) {
        char reason[256];
        const char* text = strerror_r(call.report.error, reason, sizeof reason);
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed: %s", call.path,
                   text);
    }
    if (written < 0 && !env->ExceptionCheck())
        throw_java(env, "java/io/IOException", "writing the tables beside the report \"%s\" failed",
                   call.path);
}
