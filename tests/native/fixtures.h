// Small records built by hand for the kernel and report tests, and plain settings for the intake
// and engine tests.
#ifndef FOAMFREEZE_TEST_FIXTURES_H
#define FOAMFREEZE_TEST_FIXTURES_H

#include "parameters/parameters.h"

// A record of numSpace intervals with unit scales and every profile allocated.
parameter make_record(int numSpace);

// The settings of the worked example (the Java tests' TestSettings): a short, stable run of a
// freezing column of 100 intervals.
settings_values worked_settings();
// Sets the named setting of values (a whole number when the table reads one).
void set_setting(settings_values* values, const char* key, double value);

#endif
