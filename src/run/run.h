// The simulation run seen from Java: the display arrays and their plot limits,
// and the checks and error plumbing that only the entry point uses.
#ifndef FOAMFREEZE_RUN_H
#define FOAMFREEZE_RUN_H

#include <jni.h>

#include "../parameters/parameters.h"

#ifdef __cplusplus
extern "C" {
#endif

// The ten double[] arguments of cppCalc, in argument order.
enum display_index {
    LIQUID_START, LIQUID_PREV, LIQUID_NOW, TEMP_START, TEMP_PREV, TEMP_NOW,
    HEIGHT_AXIS, LIQUID_RANGE, TEMP_RANGE, FRONT_INFO, DISPLAY_ARRAYS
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

// Throws a new exception of the named class and returns 0, so callers can write
// `return throw_java(...)`. Nothing else may follow but releases.
int throw_java(JNIEnv* env, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Checks made before anything of the run is held. Each returns 1 when the run may go on,
// and 0 with a Java exception pending.
int check_arguments(JNIEnv* env, jobject settings, jobject firstPanel, jobject secondPanel,
                    const jdoubleArray* arrays);
int check_settings(JNIEnv* env, jobject settings, const jdoubleArray* arrays);
// After intake: the grid and periods as read, the allocation, the derived scales and the
// initial profiles.
int check_record(JNIEnv* env, const parameter* record, const jdoubleArray* arrays);

// 1 when the new level of alpha and T is finite and alpha is not negative.
int step_is_sound(const parameter* record, int iter);
// Throws the ArithmeticException that describes the first unsound node of the new level.
int throw_unsound_step(JNIEnv* env, const parameter* record, int iter, double timeInterv);

#ifdef __cplusplus
}
#endif

#endif
