// Reading the Java settings object: every field of the settings table, looked up in table order
// before any value is read. Building the record from the values is the plain intake's job.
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

extern "C" int read_settings(JNIEnv* env, jobject settings, settings_values* values)
{
    *values = settings_values{};
    jclass cls = env->GetObjectClass(settings);
    jfieldID id[SETTINGS_COUNT];
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        id[k] = env->GetFieldID(cls, settings_table[k].key, settings_table[k].signature);
        if (id[k] == NULL && setting_is_optional(k)) {
            env->ExceptionClear(); // the NoSuchFieldError of a field that may be absent
            continue;
        }
        if (id[k] == NULL) {
            // NoSuchFieldError is pending: nothing may be read through a failed identity.
            env->DeleteLocalRef(cls);
            return 0;
        }
    }
    env->DeleteLocalRef(cls);
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        if (id[k] != NULL) read_setting(env, settings, id[k], k, values);
        else {
            values->real[k] = setting_default(k);
            values->whole[k] = (long long)setting_default(k);
        }
    }
    return 1;
}

extern "C" void set_parameters(parameter* record, JNIEnv* env, jobject settings)
{
    settings_values values;
    if (!read_settings(env, settings, &values)) {
        *record = parameter{}; // no profile: the record can be freed
        return;
    }
    intake_build(record, &values);
}
