// The entry point of the library: one call of CallCalc.cppCalc is one whole run.
//
// Start: checks, intake, report header, start-of-run display. Each pass of the loop tests
// (column not frozen, "threadStop" true, iteration limit not passed), then runs one iteration
// of the six kernels, refreshes the display every plotFreq and writes a snapshot every printFreq
// iterations, and waits while "threadPause" is false. End: fronts, display and snapshot once more.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "CallCalc.h"
#include "../model/model.h"
#include "../report/report.h"
#include "run.h"

namespace {

// Everything a run holds; released on one path however the run ends.
struct run_state {
    JNIEnv* env;
    display shown;
    jstring fileName;
    const char* path;
    char name[1024]; // the report's name, for messages after the string is released
    FILE* report;
    parameter record;
};

struct run_handles {
    jfieldID threadStop;
    jfieldID threadPause;
    jfieldID fileName;
    jmethodID firstRepaint;
    jmethodID secondRepaint;
};

jmethodID find_repaint(JNIEnv* env, jobject panel)
{
    jclass cls = env->GetObjectClass(panel);
    jmethodID id = env->GetMethodID(cls, "repaint", "()V");
    env->DeleteLocalRef(cls);
    return id;
}

int find_handles(JNIEnv* env, jobject settings, jobject firstPanel, jobject secondPanel,
                 run_handles* h)
{
    jclass cls = env->GetObjectClass(settings);
    h->threadStop = env->GetFieldID(cls, "threadStop", "Z");
    h->threadPause = h->threadStop ? env->GetFieldID(cls, "threadPause", "Z") : NULL;
    h->fileName = h->threadPause ? env->GetFieldID(cls, "fileName", "Ljava/lang/String;") : NULL;
    env->DeleteLocalRef(cls);
    if (h->fileName == NULL) return 0;
    h->firstRepaint = find_repaint(env, firstPanel);
    if (h->firstRepaint == NULL) return 0;
    h->secondRepaint = find_repaint(env, secondPanel);
    return h->secondRepaint != NULL;
}

int read_file_name(run_state* run, jobject settings, jfieldID id)
{
    JNIEnv* env = run->env;
    run->fileName = (jstring)env->GetObjectField(settings, id);
    if (run->fileName == NULL)
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is null; it must name the report file");
    run->path = env->GetStringUTFChars(run->fileName, NULL);
    if (run->path == NULL) return 0;
    if (run->path[0] == '\0')
        return throw_java(env, "java/lang/IllegalArgumentException",
                          "\"fileName\" is empty; it must name the report file");
    snprintf(run->name, sizeof run->name, "%s", run->path);
    return 1;
}

int acquire_arrays(run_state* run)
{
    for (int k = 0; k < DISPLAY_ARRAYS; k++) {
        run->shown.element[k] = run->env->GetDoubleArrayElements(run->shown.array[k], NULL);
        if (run->shown.element[k] == NULL) return 0;
    }
    return 1;
}

int open_report(run_state* run)
{
    run->report = fopen(run->path, "w");
    if (run->report != NULL) return 1;
    char reason[256];
    const char* text = strerror_r(errno, reason, sizeof reason);
    return throw_java(run->env, "java/io/IOException", "cannot open the report \"%s\": %s",
                      run->path, text);
}

void release_file_name(run_state* run)
{
    if (run->path != NULL) run->env->ReleaseStringUTFChars(run->fileName, run->path);
    run->path = NULL;
}

// Closes the report and hands everything back; returns 0 when the report could not be
// written completely. Allowed with an exception pending: it calls only releases.
int release_run(run_state* run)
{
    int written = 1;
    if (run->report != NULL) {
        written = !ferror(run->report);
        written &= fclose(run->report) == 0;
    }
    release_file_name(run);
    for (int k = 0; k < DISPLAY_ARRAYS; k++)
        if (run->shown.element[k] != NULL)
            run->env->ReleaseDoubleArrayElements(run->shown.array[k], run->shown.element[k],
                                                 JNI_ABORT); // every fill was copied already
    free_profiles(&run->record);
    return written;
}

} // namespace

extern "C" JNIEXPORT void JNICALL Java_CallCalc_cppCalc(
    JNIEnv* env, jclass, jobject settings, jobject firstPanel, jobject secondPanel,
    jdoubleArray liquidStart, jdoubleArray liquidPrev, jdoubleArray liquidNow,
    jdoubleArray tempStart, jdoubleArray tempPrev, jdoubleArray tempNow, jdoubleArray heightAxis,
    jdoubleArray liquidRange, jdoubleArray tempRange, jdoubleArray frontInfo)
{
    run_state run;
    memset(&run, 0, sizeof run);
    run.env = env;
    const jdoubleArray arrays[DISPLAY_ARRAYS] = {liquidStart, liquidPrev, liquidNow, tempStart,
                                                 tempPrev,    tempNow,    heightAxis, liquidRange,
                                                 tempRange,   frontInfo};
    memcpy(run.shown.array, arrays, sizeof arrays);

    run_handles h;
    if (!check_arguments(env, settings, firstPanel, secondPanel, arrays)) return;
    if (!find_handles(env, settings, firstPanel, secondPanel, &h)) return;
    if (!check_settings(env, settings, arrays)) return;

    parameter* p = &run.record;
    int iter = 0;
    if (!read_file_name(&run, settings, h.fileName)) goto abandon;
    set_parameters(p, env, settings);
    if (env->ExceptionCheck() || !check_record(env, p, arrays)) goto abandon;
    // The properties of the initial state, so that a run ending before its first
    // iteration reports only computed values.
    calc_eta(p, 0);
    calc_cp(p, 0);
    if (!acquire_arrays(&run) || !open_report(&run)) goto abandon;
    release_file_name(&run);

    file_print_parameters(run.report, *p);
    FillInitialDisplay(p, &run.shown, env);

    {
        int sound = 1;
        while (array_max(p->T[iter % 2], p->numSpace) >= p->tFreeze
               && env->GetBooleanField(settings, h.threadStop)
               && !(p->maxIter != 0 && iter > p->maxIter)
               && iter < INT32_MAX) { // the counter has 32 bits: a run without limit ends there
            iter++;
            calc_eta(p, iter);
            calc_cp(p, iter);
            det_freezing_front(p, iter);
            calc_Q(p, iter);
            diff_temp(p, iter);
            diff_alpha(p, iter);
            if (!step_is_sound(p, iter)) {
                sound = 0;
                break;
            }
            if (iter % p->plotFreq == 1 && iter != 1) {
                RefreshDisplay(p, iter, &run.shown, env, firstPanel, h.firstRepaint, secondPanel,
                               h.secondRepaint);
                if (env->ExceptionCheck()) goto abandon;
            }
            if (iter % p->printFreq == 1) file_print_arrays(run.report, *p, iter);
            while (!env->GetBooleanField(settings, h.threadPause)) {
            }
        }

        det_freezing_front(p, iter);
        RefreshDisplay(p, iter, &run.shown, env, firstPanel, h.firstRepaint, secondPanel,
                       h.secondRepaint);
        if (env->ExceptionCheck()) goto abandon;
        file_print_arrays(run.report, *p, iter);
        if (!sound) throw_unsound_step(env, p, iter, p->dt * p->timeScale);
    }
    if (!release_run(&run) && !env->ExceptionCheck())
        throw_java(env, "java/io/IOException", "writing the report \"%s\" failed", run.name);
    return;

abandon:
    release_run(&run);
}
