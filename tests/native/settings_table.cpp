// Prints the settings table of the library, one setting a line in lookup order:
// key, JNI signature, unit and rule, separated by tabs.
#include <stdio.h>

#include "parameters/parameters.h"

int main()
{
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        const setting& s = settings_table[k];
        printf("%s\t%s\t%s\t%s\n", s.key, s.signature, s.unit, setting_rule_name(s.rule));
    }
    return 0;
}
