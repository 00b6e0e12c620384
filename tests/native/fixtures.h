// Small records built by hand for the kernel and report tests, and plain settings for the intake
// and engine tests.
#ifndef FOAMFREEZE_TEST_FIXTURES_H
#define FOAMFREEZE_TEST_FIXTURES_H

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foamfreeze.h"
#include "parameters/parameters.h"

// A record of numSpace intervals with unit scales and every profile allocated.
parameter make_record(int numSpace);

// The settings of the worked example (the Java tests' TestSettings): a short, stable run of a
// freezing column of 100 intervals.
settings_values worked_settings();
// Sets the named setting of values (a whole number when the table reads one).
void set_setting(settings_values* values, const char* key, double value);

// The public API's defaults with "key=value ..." applied; the texts live as long as the case.
struct api_settings {
    ff_values values;
    std::vector<std::string> texts;

    explicit api_settings(const std::string& changes)
    {
        ff_values_default(&values);
        std::istringstream in(changes);
        std::string item;
        while (in >> item) texts.push_back(item);
        for (std::string& t : texts) {
            const size_t eq = t.find('=');
            t[eq] = '\0';
            EXPECT_TRUE(ff_values_set(&values, t.c_str(), t.c_str() + eq + 1)) << t;
        }
    }

    int grid() const { return (int)values.whole[ff_settings_find("numSpace")]; }
    double step() const { return values.real[ff_settings_find("timeInterv")]; }
};

#endif
