// Reading the scheme settings from the settings object. Each field is looked up only when the
// run needs it and only used when the object has it, so an object without them (an older
// caller's) runs the explicit scheme on the fields the main table reads and nothing more.
#include "run.h"

#include <string.h>

extern "C" int find_optional_field(JNIEnv* env, jobject settings, const char* name,
                                   const char* signature, jfieldID* id)
{
    jclass cls = env->GetObjectClass(settings);
    *id = env->GetFieldID(cls, name, signature);
    env->DeleteLocalRef(cls);
    if (*id != NULL) return 1;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    jclass missing = env->FindClass("java/lang/NoSuchFieldError");
    const int absent = missing != NULL && env->IsInstanceOf(error, missing);
    if (missing != NULL) env->DeleteLocalRef(missing);
    if (!absent && !env->ExceptionCheck()) env->Throw(error);
    env->DeleteLocalRef(error);
    return absent;
}

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

// The word in the String field of row k as its choice; 0 with an exception pending.
int read_choice(JNIEnv* env, jobject settings, jfieldID id, int k, scheme_values* values)
{
    const char* key = scheme_settings_table[k].key;
    char words[128];
    scheme_settings_words(k, words, sizeof words);
    jstring text = (jstring)env->GetObjectField(settings, id);
    if (text == NULL) return throw_java(env, illegal, "\"%s\" is null; it must be %s", key, words);
    // Enough of the text for any word and for the message; the words are plain ASCII, so the
    // virtual machine's modified UTF-8 compares as well as standard UTF-8 would.
    const jsize length = env->GetStringLength(text);
    const jsize shown = length < 40 ? length : 40;
    char word[3 * 40 + 1];
    memset(word, 0, sizeof word); // at most three bytes a character, and the end
    env->GetStringUTFRegion(text, 0, shown, word);
    env->DeleteLocalRef(text);
    values->choice[k] = shown == length ? scheme_settings_choice(k, word) : -1;
    if (values->choice[k] >= 0) return 1;
    return throw_java(env, illegal, "\"%s\" is \"%s%s\"; it must be %s", key, word,
                      shown == length ? "" : "...", words);
}

} // namespace

extern "C" int read_scheme_settings(JNIEnv* env, jobject settings, scheme_values* values)
{
    *values = scheme_settings_defaults();
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) {
        const scheme_setting& s = scheme_settings_table[k];
        if (s.implicitOnly && values->choice[SCHEME_SETTING_SCHEME] != SCHEME_IMPLICIT) continue;
        jfieldID id;
        if (!find_optional_field(env, settings, s.key, s.signature, &id)) return 0;
        if (id == NULL) continue;
        if (s.rule != FF_RULE_CHOICE) values->real[k] = env->GetDoubleField(settings, id);
        else if (!read_choice(env, settings, id, k, values)) return 0;
    }
    char message[1024];
    if (scheme_settings_check(values, message, sizeof message)) return 1;
    return throw_java(env, illegal, "%s", message);
}

extern "C" int find_figures_array(JNIEnv* env, jobject settings, jdoubleArray* figures)
{
    jfieldID id;
    *figures = NULL;
    if (!find_optional_field(env, settings, "runFigures", "[D", &id)) return 0;
    if (id != NULL) *figures = (jdoubleArray)env->GetObjectField(settings, id);
    return 1;
}
