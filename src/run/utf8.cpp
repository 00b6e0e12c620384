// Java strings as the system's file names: standard UTF-8, read in slices of UTF-16 units.
#include "run.h"

namespace {

const char* const illegal = "java/lang/IllegalArgumentException";

// Appends the code point; 0 when out has no room for it and the final NUL.
int put(unsigned long c, char* out, size_t size, size_t* at)
{
    unsigned char b[4];
    int n;
    if (c < 0x80) {
        b[0] = (unsigned char)c;
        n = 1;
    } else if (c < 0x800) {
        b[0] = (unsigned char)(0xc0 | (c >> 6));
        b[1] = (unsigned char)(0x80 | (c & 0x3f));
        n = 2;
    } else if (c < 0x10000) {
        b[0] = (unsigned char)(0xe0 | (c >> 12));
        b[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3f));
        b[2] = (unsigned char)(0x80 | (c & 0x3f));
        n = 3;
    } else {
        b[0] = (unsigned char)(0xf0 | (c >> 18));
        b[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3f));
        b[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3f));
        b[3] = (unsigned char)(0x80 | (c & 0x3f));
        n = 4;
    }
    if (*at + n + 1 > size) return 0;
    for (int k = 0; k < n; k++) out[(*at)++] = (char)b[k];
    return 1;
}

} // namespace

extern "C" int jstring_to_utf8(JNIEnv* env, jstring text, char* out, size_t size,
                               const char* setting)
{
    const jsize length = env->GetStringLength(text);
    jchar slice[256];
    size_t at = 0;
    unsigned long high = 0; // a high surrogate waiting for its low half
    for (jsize start = 0; start < length; start += 256) {
        const jsize count = length - start < 256 ? length - start : 256;
        env->GetStringRegion(text, start, count, slice);
        if (env->ExceptionCheck()) return 0;
        for (jsize k = 0; k < count; k++) {
            const unsigned long u = slice[k];
            const jsize position = start + k;
            unsigned long c = u;
            if (u >= 0xdc00 && u <= 0xdfff) {
                if (high == 0)
                    return throw_java(env, illegal,
                                      "\"%s\" holds an unpaired low surrogate at character %ld; "
                                      "it must be valid Unicode text",
                                      setting, (long)position);
                c = 0x10000 + ((high - 0xd800) << 10) + (u - 0xdc00);
                high = 0;
            } else if (high != 0) {
                return throw_java(env, illegal,
                                  "\"%s\" holds an unpaired high surrogate at character %ld; it "
                                  "must be valid Unicode text",
                                  setting, (long)position - 1);
            } else if (u >= 0xd800 && u <= 0xdbff) {
                high = u;
                continue;
            } else if (u == 0) {
                return throw_java(env, illegal,
                                  "\"%s\" holds a NUL character at character %ld; a file name "
                                  "cannot contain one",
                                  setting, (long)position);
            }
            if (!put(c, out, size, &at))
                return throw_java(env, illegal,
                                  "\"%s\" is longer than %ld bytes as UTF-8; it must be shorter",
                                  setting, (long)size - 1);
        }
    }
    if (high != 0)
        return throw_java(env, illegal,
                          "\"%s\" holds an unpaired high surrogate at character %ld; it must be "
                          "valid Unicode text",
                          setting, (long)length - 1);
    out[at] = '\0';
    return 1;
}
