// The public C interface of the foamfreeze engine: what a run is (the settings table), what is
// wrong with a set of settings (check), and what the engine advises for it (advise). Every front
// end (the Java application, the Python module, the tools) asks these instead of keeping its own
// copy of a rule, a default or a scale.
#ifndef FOAMFREEZE_H
#define FOAMFREEZE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- The settings table (ff_settings_*) ----

// How a value is written.
typedef enum ff_type {
    FF_REAL,   // a double
    FF_WHOLE,  // a whole number (the Java field is an int or a long, see signature)
    FF_CHOICE, // one word of the row's choices
    FF_TEXT,   // free text (a file name)
} ff_type;

// What a value must be for a run to start.
typedef enum ff_rule {
    FF_RULE_ANY,         // a finite number
    FF_RULE_POSITIVE,    // a finite number above zero
    FF_RULE_NONZERO,     // a finite number other than zero
    FF_RULE_COUNT,       // a whole number of at least 1
    FF_RULE_LIMIT,       // a whole number that fits the 32-bit counter (0: no limit)
    FF_RULE_CHOICE,      // one of the words the row lists
    FF_RULE_FRACTION,    // a number above 0 and below 1
    FF_RULE_NONNEGATIVE, // a finite number of at least zero (0: no limit)
    FF_RULE_NAME,        // a text that is not empty
} ff_rule;

// One setting of a run. Text columns are never null ("" where there is nothing).
typedef struct ff_setting {
    const char* key;
    ff_type type;
    const char* signature; // the Java field's type: "D", "I", "J" or "Ljava/lang/String;"
    const char* unit;      // of the value as entered; "" for pure numbers
    const char* defaultText;
    double defaultValue; // a real's or a whole number's default; 0 for choices and text
    ff_rule rule;
    const char* group;   // one of ff_settings_group()
    const char* label;   // a few words, as the form labels the field
    const char* help;    // one sentence, as the form's tooltip and the README say it
    const char* schemes; // the schemes that read it, '|' between them: "explicit|implicit"
    const char* choices; // the words of a choice, '|' between them, the default first
} ff_setting;

// The rows in form order: grouped as ff_settings_group lists the groups.
int ff_settings_count(void);
// Row index (0 .. count - 1), or null.
const ff_setting* ff_settings_row(int index);
// The index of the row with this key, or -1.
int ff_settings_find(const char* key);
// The groups in form order.
int ff_settings_group_count(void);
const char* ff_settings_group(int index);
// The rule's name as tables print it ("POSITIVE") and what it allows, as messages say it
// ("a finite number > 0").
const char* ff_rule_name(ff_rule rule);
const char* ff_rule_allowed(ff_rule rule);

#ifdef __cplusplus
}
#endif

#endif
