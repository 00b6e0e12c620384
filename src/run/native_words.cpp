// The engine's words for Java: the run's warnings and its times, as every front end prints them.
// Bound on foamfreeze.engine.NativeApi beside its other natives when the library loads.
#include <math.h>

#include <type_traits>

#include "../api/api.h"
#include "../foamfreeze.h"
#include "foamfreeze_engine_NativeApi.h"
#include "run.h"

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

// A Java Watch's values as the engine's watch; 0 with an exception pending.
int read_watch(JNIEnv* env, jdoubleArray values, ff_watch* w)
{
    if (values == NULL || env->GetArrayLength(values) < WATCH_VALUES)
        return throw_java(env, illegal, "a watch needs %d values", (int)WATCH_VALUES);
    double v[WATCH_VALUES];
    env->GetDoubleArrayRegion(values, 0, WATCH_VALUES, v);
    api_watch_from_values(v, w);
    return 1;
}

jstring JNICALL warning_text(JNIEnv* env, jclass, jint kind, jdoubleArray values, jdouble wetLimit,
                             jboolean poolBottom)
{
    return guarded<jstring>(env, [&]() -> jstring {
        if (kind < FF_WARN_WET_LIMIT || kind > FF_WARN_ZIGZAG) {
            throw_java(env, illegal, "no warning of kind %d", (int)kind);
            return NULL;
        }
        ff_watch w;
        if (!read_watch(env, values, &w)) return NULL;
        w.wetLimit = wetLimit;
        w.poolBottom = poolBottom ? 1 : 0;
        char out[1024];
        return java_text(env, ff_warning_text((ff_warning_kind)kind, &w, out, sizeof out));
    });
}

jstring JNICALL wettest_text(JNIEnv* env, jclass, jdoubleArray values)
{
    return guarded<jstring>(env, [&]() -> jstring {
        ff_watch w;
        if (!read_watch(env, values, &w)) return NULL;
        char out[512];
        return java_text(env, ff_wettest_text(&w, out, sizeof out));
    });
}

jstring JNICALL duration_text(JNIEnv* env, jclass, jdouble seconds)
{
    return guarded<jstring>(env, [&] {
        char out[128];
        return java_text(env, ff_duration_text(seconds, out, sizeof out));
    });
}

jstring JNICALL time_text(JNIEnv* env, jclass, jdouble seconds)
{
    return guarded<jstring>(env, [&] {
        char out[128];
        return java_text(env, ff_time_text(seconds, out, sizeof out));
    });
}

// The compiler holds each native to the declaration the build generates from NativeApi.java.
#define DECLARED(name, java)                                                                       \
    static_assert(                                                                                 \
        std::is_same<decltype(&name), decltype(&Java_foamfreeze_engine_NativeApi_##java)>::value,  \
        #java " differs from its declaration in NativeApi.java")
DECLARED(warning_text, warningText);
DECLARED(wettest_text, wettestText);
DECLARED(duration_text, durationText);
DECLARED(time_text, timeText);

const JNINativeMethod methods[] = {
    {(char*)"warningText", (char*)"(I[DDZ)Ljava/lang/String;", (void*)warning_text},
    {(char*)"wettestText", (char*)"([D)Ljava/lang/String;", (void*)wettest_text},
    {(char*)"durationText", (char*)"(D)Ljava/lang/String;", (void*)duration_text},
    {(char*)"timeText", (char*)"(D)Ljava/lang/String;", (void*)time_text},
};

} // namespace

int bind_native_words(JNIEnv* env, jclass nativeApi)
{
    return env->RegisterNatives(nativeApi, methods, sizeof methods / sizeof methods[0]) == 0;
}
