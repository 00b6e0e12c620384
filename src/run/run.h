// The simulation run seen from Java: reading the settings object, the display arrays and their
// plot limits, the panels and flags as an observer of the engine, and the checks and error
// plumbing that only the entry point uses.
#ifndef FOAMFREEZE_RUN_H
#define FOAMFREEZE_RUN_H

#include <jni.h>

#include "../engine/engine.h"
#include "../foamfreeze.h"
#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the settings object into the record (the intake of the library's Java interface).
void set_parameters(parameter* record, JNIEnv* env, jobject settings);
// How the entry point judges what it reads: one row (0 with the exception pending), the
// temperatures together.
typedef struct settings_judge {
    int (*row)(JNIEnv* env, int k, const settings_values* values);
    int (*temperatures)(JNIEnv* env, const settings_values* values);
} settings_judge;
// Reads every field of the settings table: the reals in table order, then the counts, then the
// limit. With a judge each real is judged as it is read, the temperatures before any count is
// read, the counts once all are read, the limit last. 0 with the exception pending
// (NoSuchFieldError when a field is missing).
int read_settings(JNIEnv* env, jobject settings, settings_values* values,
                  const settings_judge* judge);
// Reads the field of row k of the settings table through its identity.
void read_setting(JNIEnv* env, jobject settings, jfieldID id, int k, settings_values* values);
// Reads the scheme settings the object has (the implicit scheme's own only for that scheme),
// the rest at their defaults, and checks them; 0 with IllegalArgumentException pending.
int read_scheme_settings(JNIEnv* env, jobject settings, scheme_values* values);
// The object's "double[] runFigures", where an implicit run shows its figures, into *figures
// (null when it has none or it is null); 0 with an exception pending when the look-up failed
// for another reason than a missing field.
int find_figures_array(JNIEnv* env, jobject settings, jdoubleArray* figures);
// The identity of a field a settings class may lack: 1 with *id null when the class has no
// such field; 0 with the exception pending when the look-up failed otherwise.
int find_optional_field(JNIEnv* env, jobject settings, const char* name, const char* signature,
                        jfieldID* id);

// The ten double[] arguments of cppCalc, in argument order.
enum display_index {
    LIQUID_START,
    LIQUID_PREV,
    LIQUID_NOW,
    TEMP_START,
    TEMP_PREV,
    TEMP_NOW,
    HEIGHT_AXIS,
    LIQUID_RANGE,
    TEMP_RANGE,
    FRONT_INFO,
    DISPLAY_ARRAYS
};

typedef struct display {
    jdoubleArray array[DISPLAY_ARRAYS];
    double* element[DISPLAY_ARRAYS]; // held from the start of the run to its end
    double heightStep;               // node spacing in metres
} display;

// Fills heightStep, heightAxis, liquidStart and tempStart.
void FillInitialDisplay(const parameter* record, display* shown, JNIEnv* env);
// Writes the history, current profiles, limits and fronts, then asks both panels to
// repaint; the second is not asked when the first leaves an exception pending.
void RefreshDisplay(const parameter* record, int iter, display* shown, JNIEnv* env,
                    jobject firstPanel, jmethodID firstRepaint, jobject secondPanel,
                    jmethodID secondRepaint);

double MaxOfArrays(const double* first, const double* second, const double* third, int count);
double MinOfArrays(const double* first, const double* second, const double* third, int count);
double PlotLimitMax(double high, double low);
double PlotLimitMin(double high, double low);

// Minimum length of each display array for a grid of numSpace intervals.
long display_length(int index, int numSpace);
extern const char* const display_names[DISPLAY_ARRAYS];

// The Java side of a run: the settings object with its flags, the panels and the display.
typedef struct java_view {
    JNIEnv* env;
    jobject settings;
    jobject firstPanel;
    jobject secondPanel;
    jfieldID threadStop;
    jfieldID threadPause;
    jmethodID firstRepaint;
    jmethodID secondRepaint;
    display shown;
    jdoubleArray figures; // [pool depth m, solver steps] at every refresh; null for none
} java_view;

// The view as an observer: at the start it checks the arrays against the record and acquires
// them, then fills the start of the display; "threadStop" is its keep_going, "threadPause" its
// hold, the scheme's figures go to the figures array, and a refresh ends the run when a
// repaint leaves an exception pending.
engine_observer java_view_observer(java_view* view);
// Hands the arrays back; allowed with an exception pending.
void java_view_release(java_view* view);

// The run's watch seen from Java (watch_view.cpp), as the entry point's listener: its values
// into the settings' optional "double[] runWatch" and the fronts of the saved instants to the
// panel's optional "instants(double[])", at every refresh. Open returns null when it cannot (an
// exception may be pending); close is allowed with an exception pending.
void* watch_view_open(JNIEnv* env, jobject settings, jobject panel);
ff_listener watch_view_listener(void* view);
void watch_view_close(void* view);

// Throws a new exception of the named class and returns 0, so callers can write
// `return throw_java(...)`. Nothing else may follow but releases.
int throw_java(JNIEnv* env, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Checks made before anything of the run is held. Each returns 1 when the run may go on,
// and 0 with a Java exception pending.
int check_arguments(JNIEnv* env, jobject settings, jobject firstPanel, jobject secondPanel,
                    const jdoubleArray* arrays);
// Reads every setting once into values, checking each by its rule as it goes; the run is built
// from these values.
int check_settings(JNIEnv* env, jobject settings, const jdoubleArray* arrays,
                   settings_values* values);

// Converts a Java string to standard UTF-8 (surrogate pairs as one four-byte character, unlike
// the JVM's modified UTF-8), NUL-terminated in out. Returns 1, or 0 with an
// IllegalArgumentException naming the setting pending: for an unpaired surrogate, an embedded
// NUL, or a text longer than size - 1 bytes.
int jstring_to_utf8(JNIEnv* env, jstring text, char* out, size_t size, const char* setting);
// Every array at least as long as a grid of numSpace intervals needs.
int check_lengths(JNIEnv* env, const jdoubleArray* arrays, int numSpace);

#ifdef __cplusplus
}

#include <new>
#include <stdexcept>
#include <string>

// The values NativeApi and NativeRun take: one entry per row of the public table in each of
// three arrays, and the texts the values point into.
struct java_values {
    ff_values values;
    std::string text[FF_SETTINGS_MAX];
};
// Reads the three arrays; 0 with an exception pending.
int read_java_values(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                     java_values* out);
// Standard UTF-8 as a Java string (a broken sequence becomes U+FFFD); null with an exception
// pending.
jstring java_text(JNIEnv* env, const char* text);
// The answer of body(), or a Java exception for a C++ one (OutOfMemoryError when memory ran
// out), so that none crosses into the virtual machine.
template <typename R, typename F>
R guarded(JNIEnv* env, F body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        if (!env->ExceptionCheck())
            throw_java(env, "java/lang/OutOfMemoryError", "no memory for the engine's answer");
    } catch (const std::exception& e) {
        if (!env->ExceptionCheck())
            throw_java(env, "java/lang/IllegalStateException", "%s", e.what());
    }
    return R();
}

// Binds NativeRun's natives and caches what they need, when the library loads; 0 when the
// application's classes are not there.
int bind_native_run(JNIEnv* env);
// Binds NativeApi's natives of the engine's words (native_words.cpp); 0 when it cannot.
int bind_native_words(JNIEnv* env, jclass nativeApi);
#endif

#endif
