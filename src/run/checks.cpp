// What a run needs before it may start. Every check of the start runs before anything is
// created under "fileName", so a refused run leaves no trace. The rules are those of the
// settings table; the fields are looked up and read as the checks go, reals first, each read
// once: the run is built from the very values that were checked, so another thread changing a
// field meanwhile cannot slip a value past the checks.
#include "run.h"

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

// Looks the field of row k up and reads it into values; 0 with NoSuchFieldError pending. An
// optional field the object lacks reads as its default.
int read_row(JNIEnv* env, jobject settings, jclass cls, int k, settings_values* values)
{
    const setting& s = settings_table[k];
    const jfieldID id = env->GetFieldID(cls, s.key, s.signature);
    if (id == NULL && setting_is_optional(k)) {
        env->ExceptionClear(); // the NoSuchFieldError of a field that may be absent
        values->real[k] = setting_default(k);
        values->whole[k] = (long long)setting_default(k);
        return 1;
    }
    if (id == NULL) return 0;
    read_setting(env, settings, id, k, values);
    return 1;
}

int check_row(JNIEnv* env, int k, const settings_values* values)
{
    char message[1024];
    if (setting_check(k, values, message, sizeof message)) return 1;
    return throw_java(env, illegal, "%s", message);
}

int check_values(JNIEnv* env, jobject settings, jclass cls, settings_values* read)
{
    settings_values& values = *read;
    values = settings_values{};
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (!setting_is_whole(k)
            && (!read_row(env, settings, cls, k, &values) || !check_row(env, k, &values)))
            return 0;
    char message[1024];
    if (!settings_check_temperatures(&values, message, sizeof message))
        return throw_java(env, illegal, "%s", message);

    // The counts are all read before any is judged; the limit comes last.
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_COUNT && !read_row(env, settings, cls, k, &values))
            return 0;
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_COUNT && !check_row(env, k, &values)) return 0;
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_LIMIT
            && (!read_row(env, settings, cls, k, &values) || !check_row(env, k, &values)))
            return 0;
    return 1;
}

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
    jclass cls = env->GetObjectClass(settings);
    const int ok = check_values(env, settings, cls, values);
    env->DeleteLocalRef(cls);
    return ok && check_lengths(env, arrays, (int)values->whole[SETTING_NUM_SPACE]);
}
