// The settings that choose the scheme and its bottom, the implicit scheme's tolerances and the
// accuracy a run's error estimate is held to: the fields a settings object may hold beyond the
// intake's (their rows are in settings.cpp).
#include "parameters.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Copies word number k of a '|'-separated list into word; 0 when the list has fewer words.
int word_at(const char* choices, int k, char* word, size_t size)
{
    const char* p = choices;
    for (int i = 0; i < k && p != NULL; i++) {
        p = strchr(p, '|');
        if (p != NULL) p++;
    }
    if (p == NULL) return 0;
    const char* bar = strchr(p, '|');
    const int length = bar ? (int)(bar - p) : (int)strlen(p);
    snprintf(word, size, "%.*s", length, p);
    return 1;
}

} // namespace

extern "C" scheme_values scheme_settings_defaults(void)
{
    scheme_values v = {};
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) v.real[k] = scheme_settings_table[k].fallback;
    return v;
}

extern "C" int scheme_settings_choice(int index, const char* word)
{
    const char* choices = scheme_settings_table[index].choices;
    char candidate[64];
    for (int k = 0; choices != NULL && word_at(choices, k, candidate, sizeof candidate); k++)
        if (strcmp(word, candidate) == 0) return k;
    return -1;
}

extern "C" void scheme_settings_word(int index, int choice, char* word, size_t size)
{
    const char* choices = scheme_settings_table[index].choices;
    if (choices == NULL || choice < 0 || !word_at(choices, choice, word, size))
        snprintf(word, size, "%s", "");
}

extern "C" void scheme_settings_words(int index, char* text, size_t size)
{
    const char* choices = scheme_settings_table[index].choices;
    int count = 0;
    char word[64];
    while (choices != NULL && word_at(choices, count, word, sizeof word)) count++;
    size_t used = 0;
    snprintf(text, size, "%s", "");
    for (int k = 0; k < count && used < size; k++) {
        word_at(choices, k, word, sizeof word);
        const char* glue = k == 0 ? "" : k == count - 1 ? " or " : ", ";
        const int wrote = snprintf(text + used, size - used, "%s%s", glue, word);
        if (wrote < 0) return;
        used += (size_t)wrote;
    }
}

extern "C" int scheme_settings_check(const scheme_values* values, char* message, size_t size)
{
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) {
        const scheme_setting& s = scheme_settings_table[k];
        if (s.rule == FF_RULE_CHOICE) {
            char word[64];
            scheme_settings_word(k, values->choice[k], word, sizeof word);
            if (word[0] != '\0') continue;
            char words[128];
            scheme_settings_words(k, words, sizeof words);
            snprintf(message, size, "\"%s\" must be %s", s.key, words);
            return 0;
        }
        const double v = values->real[k];
        if (s.rule == FF_RULE_NONNEGATIVE) {
            if (v >= 0 && v <= 1.7976931348623157e308) continue;
            const char* why = v < 0 ? "it must not be negative" : "it must be a finite number";
            const bool unit = v < 0 && s.unit[0] != '\0';
            char zero[64]; // what 0 means: the default, or none where the default is not 0
            if (s.fallback == 0) snprintf(zero, sizeof zero, "0: the default");
            else snprintf(zero, sizeof zero, "default %g, 0: none", s.fallback);
            snprintf(message, size, "\"%s\" is %g%s%s; %s (%s)", s.key, v, unit ? " " : "",
                     unit ? s.unit : "", why, zero);
            return 0;
        }
        if (!(v > 0 && v < 1)) {
            snprintf(message, size, "\"%s\" is %g; it must lie between 0 and 1 (default %g)", s.key,
                     v, s.fallback);
            return 0;
        }
    }
    if (values->choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL
        && values->choice[SCHEME_SETTING_SCHEME] != SCHEME_IMPLICIT) {
        snprintf(message, size,
                 "\"bottom\" is pool, which only the implicit scheme offers; set \"scheme\" to "
                 "implicit or \"bottom\" to closed");
        return 0;
    }
    return 1;
}
