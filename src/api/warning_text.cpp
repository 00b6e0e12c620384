// The words of the run's warnings and of its times, once for every front end. Numbers are written
// as the Java front end's formatter writes them (the shortest digits that read back, rounded half
// up), so a text reads the same in the runner, the window, the record and Python.
#include <math.h>
#include <stdio.h>

#include <string>

#include "api.h"

namespace {

// The digits of a finite value > 0 rounded half up to keep digits (keep <= 0: to the place
// before the first), with the decimal exponent of the first as api_shortest_digits gives it.
void round_digits(double value, int keep, std::string* digits, int* exponent)
{
    api_shortest_digits(value, digits, exponent);
    if (keep < 0) {
        *digits = "0";
        return;
    }
    if (keep >= (int)digits->size()) return;
    const bool up = (*digits)[keep] >= '5';
    digits->resize(keep);
    if (!up) {
        if (digits->empty()) *digits = "0";
        return;
    }
    int k = keep - 1;
    while (k >= 0 && (*digits)[k] == '9') (*digits)[k--] = '0';
    if (k >= 0) (*digits)[k]++;
    else {
        digits->insert(digits->begin(), '1');
        ++*exponent;
    }
}

// digits x 10^exponent (the first digit's place) in plain notation with decimals places.
std::string plain(const std::string& digits, int exponent, int decimals)
{
    std::string out;
    if (exponent < 0) out = "0";
    for (int k = 0; k <= exponent; k++) out += k < (int)digits.size() ? digits[k] : '0';
    if (decimals > 0) out += '.';
    for (int k = 1; k <= decimals; k++) {
        const int at = exponent + k;
        out += at >= 0 && at < (int)digits.size() ? digits[at] : '0';
    }
    return out;
}

// "NaN", "Infinity", "-Infinity" for a value that is not finite, "" for one that is.
std::string not_finite(double value)
{
    if (isnan(value)) return "NaN";
    if (isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return "";
}

// As "%.Nf" in the Java front end.
std::string fixed(double value, int decimals)
{
    if (!isfinite(value)) return not_finite(value);
    const std::string sign = signbit(value) ? "-" : "";
    if (value == 0) return sign + plain("0", 0, decimals);
    std::string digits;
    int exponent;
    api_shortest_digits(fabs(value), &digits, &exponent);
    const int keep = exponent + 1 + decimals;
    round_digits(fabs(value), keep, &digits, &exponent);
    if (keep < 0 || digits == "0") return sign + plain("0", 0, decimals);
    return sign + plain(digits, exponent, decimals);
}

// As "%.Pg" in the Java front end: P significant digits, plain from 1e-4 up to 10^P.
std::string general(double value, int precision)
{
    if (!isfinite(value)) return not_finite(value);
    const std::string sign = signbit(value) ? "-" : "";
    if (value == 0) return sign + plain("0", 0, precision - 1);
    std::string digits;
    int exponent;
    round_digits(fabs(value), precision, &digits, &exponent);
    if (exponent >= -4 && exponent < precision)
        return sign + plain(digits, exponent, precision - 1 - exponent);
    char power[16];
    snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', abs(exponent));
    return sign + plain(digits, 0, precision - 1) + power;
}

std::string number(double value)
{
    char text[64];
    return ff_number_text(value, text, sizeof text);
}

// Rounded to the nearest whole number, halves up, as the Java front end's Math.round (NaN to 0,
// clamped to its long's range).
double round_half_up(double value)
{
    if (isnan(value)) return 0;
    const double limit = 9223372036854775808.0; // 2^63
    if (value >= limit) return limit;
    if (value <= -limit) return -limit;
    const double f = floor(value);
    return (value - f >= 0.5 ? f + 1 : f) + 0.0; // a whole number has no sign at zero
}

std::string duration(double seconds)
{
    if (!isfinite(seconds)) return not_finite(seconds) + " s";
    const double a = fabs(seconds);
    if (a < 120) return fixed(seconds, 1) + " s";
    if (a < 7200) return fixed(seconds / 60, 1) + " min";
    if (a >= 3600e6) return number(seconds) + " s";
    return fixed(seconds / 3600, 2) + " h";
}

std::string time_text(double seconds)
{
    if (fabs(seconds) < 120) return number(round_half_up(seconds * 1e6) / 1e6) + " s";
    return duration(seconds) + " (" + number(round_half_up(seconds * 1e3) / 1e3) + " s)";
}

std::string liquid_above_one(double fraction, double depth, double time)
{
    return "liquid fraction " + general(fraction, 3) + " at " + fixed(100 * depth, 2) + " cm after "
           + time_text(time) + ": more liquid than volume, the foam model does not hold there";
}

std::string warning_text(ff_warning_kind kind, const ff_watch* w)
{
    switch (kind) {
    case FF_WARN_WET_LIMIT:
        return "after " + time_text(w->wetSince) + " the liquid fraction reached "
               + general(w->wetSinceFraction, 3) + " at " + fixed(100 * w->wetSinceDepth, 2)
               + " cm from the top, above wetLimit " + number(w->wetLimit)
               + ": the bubbles no longer touch there and the model no longer describes a foam"
               + (w->poolBottom
                      ? ""
                      : " (bottom=pool with scheme=implicit lets the liquid run into a pool)");
    case FF_WARN_OVERFULL:
        if (isnan(w->overfullTime))
            return liquid_above_one(w->wetMax, w->wetMaxDepth, w->wetMaxTime);
        return liquid_above_one(w->overfullFraction, w->overfullDepth, w->overfullTime);
    case FF_WARN_ZIGZAG:
        return "odd-even zig-zag of the explicit scheme from " + time_text(w->zigzagTime)
               + " on: at " + fixed(100 * w->zigzagDepth, 2)
               + " cm neighbouring temperatures alternate by " + fixed(2 * w->zigzagAmplitude, 2)
               + " K (warmest " + fixed(w->zigzagWarmest, 2)
               + " K, the column started or is held at most at " + fixed(w->ceiling, 2)
               + " K); the temperatures there are not to be trusted: use a finer grid (numSpace), "
                 "a smaller step (timeInterv) or scheme=implicit";
    }
    return "";
}

char* copy(const std::string& text, char* out, size_t size)
{
    if (size > 0) snprintf(out, size, "%s", text.c_str());
    return out;
}

} // namespace

extern "C" char* ff_warning_text(ff_warning_kind kind, const ff_watch* watch, char* out,
                                 size_t size)
{
    return copy(warning_text(kind, watch), out, size);
}

extern "C" char* ff_wettest_text(const ff_watch* watch, char* out, size_t size)
{
    return copy(liquid_above_one(watch->wetMax, watch->wetMaxDepth, watch->wetMaxTime), out, size);
}

extern "C" char* ff_duration_text(double seconds, char* out, size_t size)
{
    return copy(duration(seconds), out, size);
}

extern "C" char* ff_time_text(double seconds, char* out, size_t size)
{
    return copy(time_text(seconds), out, size);
}
