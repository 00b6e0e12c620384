// Numbers as settings files, forms and messages write them: whole numbers below 1e7 as digits,
// others as the shortest of the usual decimal forms that reads back to the same double
// ("0.05", "1e-9", "12345678.9", "2.5e10").
#include "../foamfreeze.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "api.h"

// The shortest significant digits that read back as value (> 0), and the decimal exponent of
// the first: value = 0.d1d2d3... x 10^(exponent + 1).
void api_shortest_digits(double value, std::string* digits, int* exponent)
{
    char text[64];
    for (int precision = 1; precision <= 17; precision++) {
        snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (strtod(text, NULL) == value) break;
    }
    const char* e = strchr(text, 'e');
    *exponent = atoi(e + 1);
    digits->clear();
    for (const char* p = text; p < e; p++)
        if (*p >= '0' && *p <= '9') digits->push_back(*p);
    while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
}

namespace {

// Plain decimal notation of digits x 10^exponent, with at least one digit after the point when
// keepPoint says so.
std::string plain(const std::string& digits, int exponent, bool keepPoint)
{
    const int count = (int)digits.size();
    std::string out;
    if (exponent < 0) {
        out = "0." + std::string(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= count) {
        out = digits + std::string(exponent + 1 - count, '0');
        if (keepPoint) out += ".0";
    } else {
        out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    return out;
}

// d.ddd then the exponent; with keepPoint "1.0" for a single digit.
std::string scientific(const std::string& digits, int exponent, bool keepPoint, const char* mark,
                       bool plus)
{
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    else if (keepPoint) out += ".0";
    out += mark;
    if (plus && exponent >= 0) out += "+";
    return out + std::to_string(exponent);
}

} // namespace

extern "C" char* ff_number_text(double value, char* out, size_t size)
{
    std::string text;
    if (isnan(value)) text = "NaN";
    else if (isinf(value)) text = value > 0 ? "Infinity" : "-Infinity";
    else if (value == 0) text = signbit(value) ? "-0.0" : "0";
    else if (value == rint(value) && fabs(value) < 1e7) text = std::to_string((long long)value);
    else {
        const std::string sign = value < 0 ? "-" : "";
        std::string digits;
        int exponent;
        api_shortest_digits(fabs(value), &digits, &exponent);
        // The three forms a reader knows: the runtime's usual one (plain from 1e-3 to 1e7, else
        // "1.0E-9"), plain down to 1e-6 ("0.000001", else "1e-9", "1e10"), and the exponent form.
        const double magnitude = fabs(value);
        const bool usual = magnitude >= 1e-3 && magnitude < 1e7;
        const std::string first =
            usual ? plain(digits, exponent, true) : scientific(digits, exponent, true, "E", false);
        const int count = (int)digits.size();
        const bool wholeScale = count - 1 - exponent >= 0;
        std::string second = wholeScale && exponent >= -6
                                 ? plain(digits, exponent, false)
                                 : scientific(digits, exponent, false, "e", false);
        std::string third = scientific(digits, exponent, false, "e", false);
        if (usual) third = first; // the runtime's form has no exponent to shorten
        std::string best = first;
        if (second.size() < best.size()) best = second;
        if (third.size() < best.size()) best = third;
        text = sign + best;
    }
    snprintf(out, size, "%s", text.c_str());
    return out;
}
