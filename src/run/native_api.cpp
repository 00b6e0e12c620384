// foamfreeze.engine.NativeApi: the public interface (foamfreeze.h) seen from Java. Its natives
// are bound when the library loads, with the class references they need cached there; a library
// loaded where that class is not found still runs cppCalc.
//
// Values cross as one array per kind, indexed by the rows of the table; text crosses as UTF-16
// and is converted here (unpaired surrogates and NUL become U+FFFD), so every message comes back
// as valid Java text whatever the settings held.
#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "../foamfreeze.h"
#include "foamfreeze_engine_NativeApi.h"
#include "run.h"

namespace {

jclass stringClass; // java.lang.String, global
jclass objectClass; // java.lang.Object, global
jclass nativeApi;   // foamfreeze.engine.NativeApi, global

const char* const illegal = "java/lang/IllegalArgumentException";

void put_utf8(unsigned long c, std::string* out)
{
    if (c < 0x80) {
        out->push_back((char)c);
    } else if (c < 0x800) {
        out->push_back((char)(0xc0 | (c >> 6)));
        out->push_back((char)(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out->push_back((char)(0xe0 | (c >> 12)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3f)));
        out->push_back((char)(0x80 | (c & 0x3f)));
    } else {
        out->push_back((char)(0xf0 | (c >> 18)));
        out->push_back((char)(0x80 | ((c >> 12) & 0x3f)));
        out->push_back((char)(0x80 | ((c >> 6) & 0x3f)));
        out->push_back((char)(0x80 | (c & 0x3f)));
    }
}

// A Java string as standard UTF-8; 0 with an exception pending when it cannot be read.
int text_of(JNIEnv* env, jstring text, std::string* out)
{
    out->clear();
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(length > 0 ? length : 1);
    env->GetStringRegion(text, 0, length, units.data());
    if (env->ExceptionCheck()) return 0;
    for (jsize k = 0; k < length; k++) {
        unsigned long c = units[k];
        if (c >= 0xd800 && c < 0xdc00 && k + 1 < length && units[k + 1] >= 0xdc00
            && units[k + 1] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (units[++k] - 0xdc00);
        else if ((c >= 0xd800 && c < 0xe000) || c == 0) c = 0xfffd;
        put_utf8(c, out);
    }
    return 1;
}

} // namespace

jstring java_text(JNIEnv* env, const char* text)
{
    std::vector<jchar> units;
    const unsigned char* p = (const unsigned char*)text;
    while (*p != '\0') {
        unsigned long c = *p;
        int more = c < 0x80             ? 0
                   : (c & 0xe0) == 0xc0 ? 1
                   : (c & 0xf0) == 0xe0 ? 2
                   : (c & 0xf8) == 0xf0 ? 3
                                        : -1;
        if (more > 0) c &= 0x3f >> more;
        p++;
        for (int k = 0; k < more; k++, p++) {
            if ((*p & 0xc0) != 0x80) {
                more = -1;
                break;
            }
            c = (c << 6) | (*p & 0x3f);
        }
        if (more < 0 || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) c = 0xfffd;
        if (c >= 0x10000) {
            units.push_back((jchar)(0xd800 + ((c - 0x10000) >> 10)));
            units.push_back((jchar)(0xdc00 + ((c - 0x10000) & 0x3ff)));
        } else {
            units.push_back((jchar)c);
        }
    }
    return env->NewString(units.data(), (jsize)units.size());
}

namespace {

// A String[] of the texts; null with an exception pending.
jobjectArray java_texts(JNIEnv* env, const std::vector<std::string>& texts)
{
    jobjectArray out = env->NewObjectArray((jsize)texts.size(), stringClass, NULL);
    for (size_t k = 0; out != NULL && k < texts.size(); k++) {
        jstring s = java_text(env, texts[k].c_str());
        if (s == NULL) return NULL;
        env->SetObjectArrayElement(out, (jsize)k, s);
        env->DeleteLocalRef(s);
    }
    return out;
}

} // namespace

int read_java_values(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                     java_values* out)
{
    const jsize rows = ff_settings_count();
    if (real == NULL || whole == NULL || text == NULL)
        return throw_java(env, "java/lang/NullPointerException", "a values array is null");
    if (env->GetArrayLength(real) != rows || env->GetArrayLength(whole) != rows
        || env->GetArrayLength(text) != rows)
        return throw_java(env, illegal, "the values arrays must have one entry per setting (%d)",
                          (int)rows);
    ff_values_default(&out->values);
    env->GetDoubleArrayRegion(real, 0, rows, out->values.real);
    jlong longs[FF_SETTINGS_MAX];
    env->GetLongArrayRegion(whole, 0, rows, longs);
    for (jsize k = 0; k < rows; k++) out->values.whole[k] = longs[k];
    for (jsize k = 0; k < rows; k++) {
        jstring s = (jstring)env->GetObjectArrayElement(text, k);
        if (env->ExceptionCheck()) return 0;
        out->values.text[k] = NULL;
        if (s == NULL) continue;
        const int read = text_of(env, s, &out->text[k]);
        env->DeleteLocalRef(s);
        if (!read) return 0;
        out->values.text[k] = out->text[k].c_str();
    }
    return 1;
}

namespace {

std::string row_text(const ff_setting* s)
{
    const char* types[] = {"REAL", "WHOLE", "CHOICE", "TEXT"};
    return std::string(s->key) + "\t" + types[s->type] + "\t" + s->signature + "\t" + s->unit + "\t"
           + s->defaultText + "\t" + ff_rule_name(s->rule) + "\t" + s->group + "\t" + s->label
           + "\t" + s->help + "\t" + s->schemes + "\t" + s->choices;
}

jobjectArray table_answer(JNIEnv* env)
{
    std::vector<std::string> rows;
    for (int k = 0; k < ff_settings_count(); k++) rows.push_back(row_text(ff_settings_row(k)));
    return java_texts(env, rows);
}

jobjectArray JNICALL table(JNIEnv* env, jclass)
{
    return guarded<jobjectArray>(env, [&] { return table_answer(env); });
}

jobjectArray groups_answer(JNIEnv* env)
{
    std::vector<std::string> out;
    for (int k = 0; k < ff_settings_group_count(); k++) out.push_back(ff_settings_group(k));
    return java_texts(env, out);
}

jobjectArray JNICALL groups(JNIEnv* env, jclass)
{
    return guarded<jobjectArray>(env, [&] { return groups_answer(env); });
}

jobjectArray figures_answer(JNIEnv* env)
{
    const char* types[] = {"REAL", "INT", "LONG"};
    std::vector<std::string> out;
    for (int k = 0; k < ff_result_count(); k++) {
        const ff_figure* f = ff_result_row(k);
        out.push_back(std::string(f->key) + "\t" + f->unit + "\t" + types[f->type] + "\t"
                      + f->help);
    }
    return java_texts(env, out);
}

jobjectArray JNICALL figures(JNIEnv* env, jclass)
{
    return guarded<jobjectArray>(env, [&] { return figures_answer(env); });
}

jobjectArray rules_answer(JNIEnv* env)
{
    std::vector<std::string> out;
    for (int k = FF_RULE_ANY; k <= FF_RULE_NAME; k++)
        out.push_back(std::string(ff_rule_name((ff_rule)k)) + "\t" + ff_rule_allowed((ff_rule)k));
    return java_texts(env, out);
}

jobjectArray JNICALL rules(JNIEnv* env, jclass)
{
    return guarded<jobjectArray>(env, [&] { return rules_answer(env); });
}

void add_problem(const ff_problem& p, std::vector<std::string>* out)
{
    out->push_back(p.warning ? "warning" : "error");
    out->push_back(p.key);
    out->push_back(p.value);
    out->push_back(p.message);
}

jobjectArray check_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                          jdouble frontBytesPerNode)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    v.values.frontBytesPerNode = frontBytesPerNode;
    v.values.frontName = frontBytesPerNode > 0 ? "Java" : NULL;
    ff_problems problems;
    ff_check(&v.values, &problems);
    std::vector<std::string> out;
    for (int k = 0; k < problems.count; k++) add_problem(problems.problem[k], &out);
    return java_texts(env, out);
}

jobjectArray JNICALL check(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                           jobjectArray text, jdouble frontBytesPerNode)
{
    return guarded<jobjectArray>(
        env, [&] { return check_answer(env, real, whole, text, frontBytesPerNode); });
}

jobjectArray advise_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    ff_advice a;
    ff_advise(&v.values, &a);
    const double figures[] = {a.maxTimeIntervInitial,       a.maxTimeIntervGathered,
                              (double)a.minNumSpaceInitial, (double)a.minNumSpaceGathered,
                              a.gatheredLiquidFraction,     a.maxTimeInterv,
                              a.suggestedTimeInterv,        (double)a.suggestedNumSpace};
    const jsize count = (jsize)(sizeof figures / sizeof figures[0]);
    std::vector<std::string> texts = {a.summary, a.failureAdvice};
    for (int k = 0; k < a.warningCount; k++) add_problem(a.warning[k], &texts);
    jobjectArray out = env->NewObjectArray(2, objectClass, NULL);
    if (out == NULL) return NULL;
    jdoubleArray numbers = env->NewDoubleArray(count);
    if (numbers == NULL) return NULL;
    env->SetDoubleArrayRegion(numbers, 0, count, figures);
    env->SetObjectArrayElement(out, 0, numbers);
    env->DeleteLocalRef(numbers);
    jobjectArray words = java_texts(env, texts);
    if (words == NULL) return NULL;
    env->SetObjectArrayElement(out, 1, words);
    env->DeleteLocalRef(words);
    return out;
}

jobjectArray JNICALL advise(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                            jobjectArray text)
{
    return guarded<jobjectArray>(env, [&] { return advise_answer(env, real, whole, text); });
}

jobjectArray choose_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                           jboolean grid, jboolean step)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    ff_auto chosen;
    std::vector<std::string> out;
    if (ff_advise_auto(&v.values, grid, step, &chosen)) {
        out.push_back("ok");
        for (int k = 0; k < chosen.lines; k++) out.push_back(chosen.line[k]);
        const jsize rows = ff_settings_count();
        jlong longs[FF_SETTINGS_MAX];
        for (jsize k = 0; k < rows; k++) longs[k] = v.values.whole[k];
        env->SetDoubleArrayRegion(real, 0, rows, v.values.real);
        env->SetLongArrayRegion(whole, 0, rows, longs);
    } else {
        out.push_back("refused");
        out.push_back(chosen.problem.key);
        out.push_back(chosen.problem.message);
    }
    return java_texts(env, out);
}

jobjectArray JNICALL choose(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                            jobjectArray text, jboolean grid, jboolean step)
{
    return guarded<jobjectArray>(env,
                                 [&] { return choose_answer(env, real, whole, text, grid, step); });
}

jstring explain_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                       jstring message)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    std::string what;
    if (message != NULL && !text_of(env, message, &what)) return NULL;
    char out[2048];
    ff_advise_explain(&v.values, message == NULL ? NULL : what.c_str(), out, sizeof out);
    return java_text(env, out);
}

jstring JNICALL explain(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole, jobjectArray text,
                        jstring message)
{
    return guarded<jstring>(env, [&] { return explain_answer(env, real, whole, text, message); });
}

jdoubleArray start_liquid_answer(JNIEnv* env, jdoubleArray real, jlongArray whole,
                                 jobjectArray text, jint nodes)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    // No more than the grid has, whatever was asked for.
    const long all = ff_start_liquid(&v.values, NULL, 0);
    const jsize count = (jsize)(nodes < 0 ? 0 : nodes < all ? nodes : all);
    std::vector<double> liquid(count > 0 ? count : 1);
    ff_start_liquid(&v.values, liquid.data(), count);
    jdoubleArray out = env->NewDoubleArray(count);
    if (out != NULL && count > 0) env->SetDoubleArrayRegion(out, 0, count, liquid.data());
    return out;
}

jdoubleArray JNICALL start_liquid(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                                  jobjectArray text, jint nodes)
{
    return guarded<jdoubleArray>(
        env, [&] { return start_liquid_answer(env, real, whole, text, nodes); });
}

jobjectArray estimate_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text,
                             jdouble fineTime)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    ff_estimate e;
    ff_estimate_error(&v.values, fineTime, &e);
    const double numbers[] = {(double)e.asked,
                              (double)e.made,
                              (double)e.conservative,
                              (double)e.grids[0],
                              (double)e.grids[1],
                              (double)e.grids[2],
                              e.times[0],
                              e.times[1],
                              e.times[2],
                              e.order,
                              e.converged,
                              e.error,
                              e.frontsError,
                              (double)e.frontsFromCoarser,
                              (double)e.fromImplicit,
                              e.uncertainty};
    const jsize count = (jsize)(sizeof numbers / sizeof numbers[0]);
    jobjectArray out = env->NewObjectArray(2, objectClass, NULL);
    jdoubleArray figures = out ? env->NewDoubleArray(count) : NULL;
    jstring why = figures ? java_text(env, e.why) : NULL;
    if (why == NULL) return NULL;
    env->SetDoubleArrayRegion(figures, 0, count, numbers);
    env->SetObjectArrayElement(out, 0, figures);
    env->SetObjectArrayElement(out, 1, why);
    return out;
}

jobjectArray JNICALL estimate(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole,
                              jobjectArray text, jdouble fineTime)
{
    return guarded<jobjectArray>(env,
                                 [&] { return estimate_answer(env, real, whole, text, fineTime); });
}

jstring peak_answer(JNIEnv* env, jdoubleArray real, jlongArray whole, jobjectArray text)
{
    java_values v;
    if (!read_java_values(env, real, whole, text, &v)) return NULL;
    char out[1024];
    ff_advise_peak(&v.values, out, sizeof out);
    return java_text(env, out);
}

jstring JNICALL peak(JNIEnv* env, jclass, jdoubleArray real, jlongArray whole, jobjectArray text)
{
    return guarded<jstring>(env, [&] { return peak_answer(env, real, whole, text); });
}

// The compiler holds each native to the declaration the build generates from NativeApi.java.
#define DECLARED(name, java)                                                                       \
    static_assert(                                                                                 \
        std::is_same<decltype(&name), decltype(&Java_foamfreeze_engine_NativeApi_##java)>::value,  \
        #java " differs from its declaration in NativeApi.java")
DECLARED(table, table);
DECLARED(groups, groups);
DECLARED(figures, figures);
DECLARED(rules, rules);
DECLARED(check, check);
DECLARED(advise, advise);
DECLARED(choose, choose);
DECLARED(explain, explain);
DECLARED(start_liquid, startLiquid);
DECLARED(estimate, estimate);
DECLARED(peak, peak);

const JNINativeMethod methods[] = {
    {(char*)"startLiquid", (char*)"([D[J[Ljava/lang/String;I)[D", (void*)start_liquid},
    {(char*)"table", (char*)"()[Ljava/lang/String;", (void*)table},
    {(char*)"groups", (char*)"()[Ljava/lang/String;", (void*)groups},
    {(char*)"figures", (char*)"()[Ljava/lang/String;", (void*)figures},
    {(char*)"rules", (char*)"()[Ljava/lang/String;", (void*)rules},
    {(char*)"check", (char*)"([D[J[Ljava/lang/String;D)[Ljava/lang/String;", (void*)check},
    {(char*)"advise", (char*)"([D[J[Ljava/lang/String;)[Ljava/lang/Object;", (void*)advise},
    {(char*)"choose", (char*)"([D[J[Ljava/lang/String;ZZ)[Ljava/lang/String;", (void*)choose},
    {(char*)"explain", (char*)"([D[J[Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
     (void*)explain},
    {(char*)"peak", (char*)"([D[J[Ljava/lang/String;)Ljava/lang/String;", (void*)peak},
    {(char*)"estimate", (char*)"([D[J[Ljava/lang/String;D)[Ljava/lang/Object;", (void*)estimate},
};

jclass global_class(JNIEnv* env, const char* name)
{
    jclass local = env->FindClass(name);
    if (local == NULL) {
        env->ExceptionClear();
        return NULL;
    }
    jclass global = (jclass)env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    return global;
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env;
    if (vm->GetEnv((void**)&env, JNI_VERSION_1_8) != JNI_OK) return JNI_ERR;
    stringClass = global_class(env, "java/lang/String");
    objectClass = global_class(env, "java/lang/Object");
    nativeApi = global_class(env, "foamfreeze/engine/NativeApi");
    if (stringClass == NULL || objectClass == NULL) return JNI_ERR;
    // Without the application's class (a caller of cppCalc alone) there is nothing to bind.
    if (nativeApi != NULL
        && (env->RegisterNatives(nativeApi, methods, sizeof methods / sizeof methods[0]) != 0
            || !bind_native_words(env, nativeApi)))
        env->ExceptionClear();
    if (!bind_native_run(env)) env->ExceptionClear();
    return JNI_VERSION_1_8;
}
