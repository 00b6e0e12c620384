// Prints the settings tables of the library, one setting a line in lookup order: key, JNI
// signature, unit, rule (a choice with its words: "CHOICE(explicit|implicit)") and when the
// library reads the field ("always"; "optional": when the object has it; "implicit": when the
// object has it and the scheme is implicit), separated by tabs.
#include <stdio.h>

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

} // namespace

int main()
{
    print_tables();
    return 0;
}
