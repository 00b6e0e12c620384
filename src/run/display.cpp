// The values the Java panels draw. The run writes them through the element buffers it
// holds; each fill is copied into the Java arrays at once, so the panels see it live even
// where the virtual machine hands out copies, and only the elements the run fills are written.
#include "run.h"

namespace {

void commit(JNIEnv* env, display* shown, int index, int numSpace)
{
    env->SetDoubleArrayRegion(shown->array[index], 0, (jsize)display_length(index, numSpace),
                              shown->element[index]);
}

} // namespace

extern "C" const char* const display_names[DISPLAY_ARRAYS] = {
    "liquidStart", "liquidPrev", "liquidNow",   "tempStart", "tempPrev",
    "tempNow",     "heightAxis", "liquidRange", "tempRange", "frontInfo",
};

extern "C" long display_length(int index, int numSpace)
{
    switch (index) {
    case LIQUID_RANGE:
    case TEMP_RANGE: return 2;
    case FRONT_INFO: return 3;
    default: return (long)numSpace + 1;
    }
}

extern "C" void FillInitialDisplay(const parameter* record, display* shown, JNIEnv* env)
{
    const int last = record->numSpace;
    double* axis = shown->element[HEIGHT_AXIS];
    double* liquid = shown->element[LIQUID_START];
    double* temp = shown->element[TEMP_START];

    shown->heightStep = record->height * record->lengthScale / (double)last;
    for (int i = 0; i <= last; i++) axis[i] = i * shown->heightStep;
    for (int i = 0; i <= last; i++) {
        liquid[i] = record->alpha[0][i] * record->n[i];
        temp[i] = record->T[0][i] * record->tScale;
    }
    commit(env, shown, HEIGHT_AXIS, last);
    commit(env, shown, LIQUID_START, last);
    commit(env, shown, TEMP_START, last);
}

extern "C" void RefreshDisplay(const parameter* record, int iter, display* shown, JNIEnv* env,
                               jobject firstPanel, jmethodID firstRepaint, jobject secondPanel,
                               jmethodID secondRepaint)
{
    const int last = record->numSpace;
    double** e = shown->element;

    e[FRONT_INFO][0] = record->frontTop * shown->heightStep;
    e[FRONT_INFO][1] = record->frontBottom * shown->heightStep;
    e[FRONT_INFO][2] = iter;

    // Always level 1, whatever the parity of iter.
    const double* a = record->alpha[1];
    const double* t = record->T[1];
    for (int i = 0; i <= last; i++) {
        e[LIQUID_PREV][i] = e[LIQUID_NOW][i];
        e[LIQUID_NOW][i] = a[i] * record->n[i];
        e[TEMP_PREV][i] = e[TEMP_NOW][i];
        e[TEMP_NOW][i] = t[i] * record->tScale;
    }

    const int count = last + 1;
    const double high = MaxOfArrays(e[LIQUID_START], e[LIQUID_PREV], e[LIQUID_NOW], count);
    const double low = MinOfArrays(e[LIQUID_START], e[LIQUID_PREV], e[LIQUID_NOW], count);
    e[LIQUID_RANGE][0] = PlotLimitMax(high, low);
    e[LIQUID_RANGE][1] = PlotLimitMin(high, low);
    e[TEMP_RANGE][0] = MaxOfArrays(e[TEMP_START], e[TEMP_PREV], e[TEMP_NOW], count);
    e[TEMP_RANGE][1] = MinOfArrays(e[TEMP_START], e[TEMP_PREV], e[TEMP_NOW], count);

    static const int written[] = {LIQUID_PREV,  LIQUID_NOW, TEMP_PREV, TEMP_NOW,
                                  LIQUID_RANGE, TEMP_RANGE, FRONT_INFO};
    for (int index : written) commit(env, shown, index, last);

    env->CallVoidMethod(firstPanel, firstRepaint);
    if (env->ExceptionCheck()) return;
    env->CallVoidMethod(secondPanel, secondRepaint);
}
