// What a run needs before it may start. Every check of the start runs before anything is
// created under "fileName", so a refused run leaves no trace. The settings are read once, by the
// intake's reader (read_settings, as set_parameters reads them), judged as it goes: the run is
// built from the very values that were checked, so another thread changing a field meanwhile
// cannot slip a value past the checks.
#include "run.h"

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

int check_row(JNIEnv* env, int k, const settings_values* values)
{
    char message[1024];
    if (setting_check(k, values, message, sizeof message)) return 1;
    return throw_java(env, illegal, "%s", message);
}

int check_temperatures(JNIEnv* env, const settings_values* values)
{
    char message[1024];
    if (settings_check_temperatures(values, message, sizeof message)) return 1;
    return throw_java(env, illegal, "%s", message);
}

const settings_judge judge = {check_row, check_temperatures};

} // namespace

extern "C" int check_lengths(JNIEnv* env, const jdoubleArray* arrays, int numSpace)
{
    for (int k = 0; k < DISPLAY_ARRAYS; k++) {
        const long length = env->GetArrayLength(arrays[k]);
        const long needed = display_length(k, numSpace);
        if (length < needed)
            return throw_java(env, illegal,
                              "\"%s\" has length %ld; it needs at least %ld (\"numSpace\" is %d)",
                              display_names[k], length, needed, numSpace);
    }
    return 1;
}

extern "C" int check_arguments(JNIEnv* env, jobject settings, jobject firstPanel,
                               jobject secondPanel, const jdoubleArray* arrays)
{
    const char* const npe = "java/lang/NullPointerException";
    if (settings == NULL) return throw_java(env, npe, "\"settings\" is null");
    if (firstPanel == NULL) return throw_java(env, npe, "\"firstPanel\" is null");
    if (secondPanel == NULL) return throw_java(env, npe, "\"secondPanel\" is null");
    for (int k = 0; k < DISPLAY_ARRAYS; k++)
        if (arrays[k] == NULL) return throw_java(env, npe, "\"%s\" is null", display_names[k]);
    return 1;
}

extern "C" int check_settings(JNIEnv* env, jobject settings, const jdoubleArray* arrays,
                              settings_values* values)
{
    return read_settings(env, settings, values, &judge)
           && check_lengths(env, arrays, (int)values->whole[SETTING_NUM_SPACE]);
}
