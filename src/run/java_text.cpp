// Java strings as standard UTF-8 for names that leave the virtual machine (file names): the
// JVM's modified UTF-8 writes NUL and characters outside the BMP differently.
#include <stdlib.h>

#include "run.h"

namespace {

size_t put_utf8(char* out, unsigned long c)
{
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (char)(0xC0 | (c >> 6));
        out[1] = (char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (char)(0xE0 | (c >> 12));
        out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (c >> 18));
    out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (char)(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

extern "C" long java_string_utf8(JNIEnv* env, jstring text, char** utf8)
{
    *utf8 = NULL;
    const jsize length = env->GetStringLength(text);
    jchar* units = (jchar*)malloc(((size_t)length + 1) * sizeof(jchar));
    // At most three bytes per UTF-16 unit: a surrogate pair of two units takes four.
    char* out = units ? (char*)malloc((size_t)length * 3 + 1) : NULL;
    if (out == NULL) {
        free(units);
        throw_java(env, "java/lang/OutOfMemoryError", "no memory for a string of %ld characters",
                   (long)length);
        return -1;
    }
    env->GetStringRegion(text, 0, length, units);
    size_t n = 0;
    for (jsize k = 0; k < length; k++) {
        unsigned long c = units[k];
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < length && units[k + 1] >= 0xDC00
            && units[k + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00);
            k++;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate names no character
        }
        n += put_utf8(out + n, c);
    }
    out[n] = '\0';
    free(units);
    *utf8 = out;
    return (long)n;
}
