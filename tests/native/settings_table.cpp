// Prints the settings tables of the library, one setting a line in lookup order: key, JNI
// signature, unit, rule (a choice with its words: "CHOICE(explicit|implicit)") and when the
// library reads the field ("always"; "optional": when the object has it; "implicit": when the
// object has it and the scheme is implicit), separated by tabs.
//
// With --scales it reads "key=value" lines from standard input instead, builds the record as a
// run does and prints what it derived, one "name<TAB>bits" line each (bits: the double's 64 bits
// in hex), so that the Java side can hold its own scales to the library's.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "parameters/parameters.h"

namespace {

void print_tables()
{
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        const setting& s = settings_table[k];
        printf("%s\t%s\t%s\t%s\t%s\n", s.key, s.signature, s.unit, setting_rule_name(s.rule),
               setting_is_optional(k) ? "optional" : "always");
    }
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) {
        const scheme_setting& s = scheme_settings_table[k];
        printf("%s\t%s\t%s\t%s", s.key, s.signature, s.unit, setting_rule_name(s.rule));
        if (s.choices != NULL) printf("(%s)", s.choices);
        printf("\t%s\n", s.implicitOnly ? "implicit" : "optional");
    }
}

void print_bits(const char* name, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    printf("%s\t%016" PRIx64 "\n", name, bits);
}

int print_scales()
{
    settings_values values;
    memset(&values, 0, sizeof values);
    char line[4096];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        char* eq = strchr(line, '=');
        if (eq == NULL) continue;
        *eq = '\0';
        const int k = settings_find(line);
        if (k < 0) continue; // the scheme settings do not enter the scales
        if (setting_is_whole(k)) values.whole[k] = strtoll(eq + 1, NULL, 10);
        else values.real[k] = strtod(eq + 1, NULL);
    }
    parameter r;
    intake_build(&r, &values);
    print_bits("tScale", r.tScale);
    print_bits("timeScale", r.timeScale);
    print_bits("lengthScale", r.lengthScale);
    print_bits("heatNumber", r.heatNumber);
    print_bits("height", r.height);
    print_bits("dz", r.dz);
    print_bits("dt", r.dt);
    print_bits("etaWidth", r.etaWidth);
    char name[32];
    for (int i = 0; r.n != NULL && r.alpha != NULL && i <= r.numSpace; i++) {
        snprintf(name, sizeof name, "count%d", i);
        print_bits(name, r.n[i]);
        snprintf(name, sizeof name, "area%d", i);
        print_bits(name, r.alpha[0][i]);
    }
    free_profiles(&r);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--scales") == 0) return print_scales();
    print_tables();
    return 0;
}
