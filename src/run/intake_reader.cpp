// Reading the Java settings object: every field of the settings table, each read once, the reals
// before the whole numbers. The entry point reads its settings with read_settings too, judging
// each stage before the next is read; building the record from the values is the plain intake's
// job, in the run.
#include "run.h"

extern "C" void read_setting(JNIEnv* env, jobject settings, jfieldID id, int k,
                             settings_values* values)
{
    switch (settings_table[k].signature[0]) {
    case 'D': values->real[k] = env->GetDoubleField(settings, id); break;
    case 'I': values->whole[k] = env->GetIntField(settings, id); break;
    default: values->whole[k] = env->GetLongField(settings, id); break;
    }
}

namespace {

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

int read_all(JNIEnv* env, jobject settings, jclass cls, settings_values* values,
             const settings_judge* judge)
{
    const auto judged = [&](int k) { return judge == NULL || judge->row(env, k, values); };
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (!setting_is_whole(k) && (!read_row(env, settings, cls, k, values) || !judged(k)))
            return 0;
    if (judge != NULL && !judge->temperatures(env, values)) return 0;
    // The counts are all read before any is judged; the limit comes last.
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_COUNT && !read_row(env, settings, cls, k, values))
            return 0;
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_COUNT && !judged(k)) return 0;
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (settings_table[k].rule == FF_RULE_LIMIT
            && (!read_row(env, settings, cls, k, values) || !judged(k)))
            return 0;
    return 1;
}

} // namespace

extern "C" int read_settings(JNIEnv* env, jobject settings, settings_values* values,
                             const settings_judge* judge)
{
    *values = settings_values{};
    jclass cls = env->GetObjectClass(settings);
    const int ok = read_all(env, settings, cls, values, judge);
    env->DeleteLocalRef(cls);
    return ok;
}

extern "C" void set_parameters(parameter* record, JNIEnv* env, jobject settings)
{
    settings_values values;
    if (!read_settings(env, settings, &values, NULL)) {
        *record = parameter{}; // no profile: the record can be freed
        return;
    }
    intake_build(record, &values);
}
