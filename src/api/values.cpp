// Plain values by row of the public table, and their way into the engine's own rows.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api.h"

extern "C" void ff_values_default(ff_values* values)
{
    memset(values, 0, sizeof *values);
    for (int k = 0; k < ff_settings_count(); k++) {
        const ff_setting* s = ff_settings_row(k);
        values->real[k] = s->defaultValue;
        values->whole[k] = (long long)s->defaultValue;
        values->text[k] = s->type == FF_CHOICE || s->type == FF_TEXT ? s->defaultText : NULL;
    }
}

extern "C" int ff_values_set(ff_values* values, const char* key, const char* text)
{
    const int k = ff_settings_find(key);
    if (k < 0 || text == NULL) return 0;
    const ff_setting* s = ff_settings_row(k);
    char* end = NULL;
    errno = 0;
    switch (s->type) {
    case FF_REAL: values->real[k] = strtod(text, &end); break;
    case FF_WHOLE: values->whole[k] = strtoll(text, &end, 10); break;
    default: values->text[k] = text; return 1; // held, not copied: the caller's text
    }
    return end != text && *end == '\0' && errno != ERANGE;
}

int api_choice(int row, const char* word)
{
    const ff_setting* s = ff_settings_row(row);
    if (s == NULL || word == NULL || s->type != FF_CHOICE) return -1;
    const size_t length = strlen(word);
    int index = 0;
    for (const char* p = s->choices; *p != '\0'; index++) {
        const size_t n = strcspn(p, "|");
        if (n == length && strncmp(p, word, n) == 0) return index;
        p += n;
        if (*p == '|') p++;
    }
    return -1;
}

std::string api_words(const ff_setting* s)
{
    std::string out;
    const char* p = s->choices;
    const char* lastBar = strrchr(p, '|');
    for (; *p != '\0'; p++) {
        if (*p != '|') out += *p;
        else out += p == lastBar ? " or " : ", ";
    }
    return out;
}

std::string api_number(double value)
{
    char text[64];
    return ff_number_text(value, text, sizeof text);
}

void api_engine_values(const ff_values* values, settings_values* intake, scheme_values* scheme)
{
    memset(intake, 0, sizeof *intake);
    *scheme = scheme_settings_defaults();
    for (int k = 0; k < ff_settings_count(); k++) {
        const setting_row& r = settings_rows[k];
        if (r.intake >= 0) {
            intake->real[r.intake] = values->real[k];
            intake->whole[r.intake] = values->whole[k];
        }
        if (r.scheme >= 0) {
            if (r.row.type == FF_CHOICE) scheme->choice[r.scheme] = api_choice(k, values->text[k]);
            else scheme->real[r.scheme] = values->real[k];
        }
    }
}

void api_value_text(const ff_values* values, int row, char* text, size_t size)
{
    const ff_setting* s = ff_settings_row(row);
    if (s == NULL) snprintf(text, size, "%s", "");
    else if (s->type == FF_REAL) ff_number_text(values->real[row], text, size);
    else if (s->type == FF_WHOLE) snprintf(text, size, "%lld", values->whole[row]);
    else snprintf(text, size, "%s", values->text[row] == NULL ? "null" : values->text[row]);
}

extern "C" long ff_start_liquid(const ff_values* values, double* out, long size)
{
    settings_values v;
    scheme_values scheme;
    api_engine_values(values, &v, &scheme);
    parameter r;
    intake_scales(&r, &v);
    const long nodes = (long)r.numSpace + 1;
    for (long i = 0; i < nodes && i < size; i++)
        out[i] = profile_cubic(r.phi, (int)i, r.dz) * profile_cubic(r.bubble, (int)i, r.dz);
    return nodes;
}
