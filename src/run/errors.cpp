// The one way the run reports a problem to Java.
#include "run.h"

#include <stdarg.h>
#include <stdio.h>

extern "C" int throw_java(JNIEnv* env, const char* className, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);

    jclass cls = env->FindClass(className);
    if (cls != NULL) { // otherwise FindClass has left its own error pending
        env->ThrowNew(cls, message);
        env->DeleteLocalRef(cls);
    }
    return 0;
}
