// What is wrong with a set of settings, all at once and without running: the rules of the rows,
// what the values must be together, the scales the intake derives (from the intake's own
// formulas) and the initial profiles at every node. Each stage runs when the ones before found
// no error, since a later stage computes with the values the earlier ones judge.
#include <float.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "../parameters/parameters.h"
#include "api.h"

namespace {

// Below this freezing point the temperatures were probably typed in °C.
const double COLD_FREEZING = 100;

struct checker {
    const ff_values* values;
    ff_problems* out;
    settings_values intake;
    scheme_values scheme;
};

void add(checker* c, const char* key, int warning, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

void add(checker* c, const char* key, int warning, const char* format, ...)
{
    ff_problems* out = c->out;
    if (out->count >= FF_PROBLEMS_MAX) return;
    ff_problem* p = &out->problem[out->count++];
    const int row = ff_settings_find(key);
    p->row = row;
    p->warning = warning;
    snprintf(p->key, sizeof p->key, "%s", key);
    api_value_text(c->values, row, p->value, sizeof p->value);
    va_list args;
    va_start(args, format);
    vsnprintf(p->message, sizeof p->message, format, args);
    va_end(args);
    if (!warning) out->errors++;
}

// "\"key\" (unit)" as the messages name a setting.
const char* name(int row, char* text, size_t size)
{
    const ff_setting* s = ff_settings_row(row);
    if (s->unit[0] != '\0') snprintf(text, size, "\"%s\" (%s)", s->key, s->unit);
    else snprintf(text, size, "\"%s\"", s->key);
    return text;
}

#define NUM(v) api_number(v).c_str()

void check_rows(checker* c)
{
    const ff_values* v = c->values;
    for (int k = 0; k < ff_settings_count(); k++) {
        const ff_setting* s = ff_settings_row(k);
        char who[96];
        name(k, who, sizeof who);
        switch (s->rule) {
        case FF_RULE_COUNT:
            if (v->whole[k] < 1)
                add(c, s->key, 0, "%s is %lld; it must be %s", who, v->whole[k],
                    ff_rule_allowed(s->rule));
            else if (s->signature[0] == 'I' && v->whole[k] > INT32_MAX)
                add(c, s->key, 0, "%s is %lld; it must be a whole number from 1 to %ld", who,
                    v->whole[k], (long)INT32_MAX);
            continue;
        case FF_RULE_LIMIT:
            if (v->whole[k] < INT32_MIN || v->whole[k] > INT32_MAX)
                add(c, s->key, 0, "%s is %lld; it must be %s", who, v->whole[k],
                    ff_rule_allowed(s->rule));
            continue;
        case FF_RULE_NAME:
            if (v->text[k] == NULL || v->text[k][0] == '\0')
                add(c, s->key, 0, "%s is empty; it must name the report file", who);
            continue;
        case FF_RULE_CHOICE:
            if (api_choice(k, v->text[k]) < 0)
                add(c, s->key, 0, "%s is \"%s\"; it must be %s", who,
                    v->text[k] == NULL ? "null" : v->text[k], api_words(s).c_str());
            continue;
        default: break;
        }
        const double d = v->real[k];
        const bool ok = isfinite(d) && (s->rule != FF_RULE_POSITIVE || d > 0)
                        && (s->rule != FF_RULE_NONZERO || d != 0)
                        && (s->rule != FF_RULE_FRACTION || (d > 0 && d < 1))
                        && (s->rule != FF_RULE_NONNEGATIVE || d >= 0);
        if (!ok)
            add(c, s->key, 0, "%s is %s; it must be %s", who, NUM(d), ff_rule_allowed(s->rule));
    }
    if (c->out->errors == 0 && c->scheme.choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL
        && c->scheme.choice[SCHEME_SETTING_SCHEME] != SCHEME_IMPLICIT)
        add(c, "bottom", 0,
            "\"bottom\" is pool, which only the implicit scheme offers: set scheme=implicit or "
            "bottom=closed");
}

std::string celsius(double t)
{
    return api_number(t) + " °C is " + api_number(round((t + 273.15) * 100) / 100.0) + " K";
}

void check_temperatures(checker* c)
{
    const double* v = c->intake.real;
    const double largest = maxOfT(v[SETTING_TEMP_INITIAL], v[SETTING_TEMP_TOP],
                                  v[SETTING_TEMP_BOTTOM], v[SETTING_TEMP_FREEZE]);
    if (!(largest > 0)) {
        add(c, "tempInitial", 0,
            "the largest of \"tempInitial\", \"tempTop\", \"tempBottom\" and \"tempFreeze\" (K) "
            "is %s; it must be > 0 (absolute temperature)",
            NUM(largest));
        return;
    }
    const struct {
        const char* key;
        int index;
    } rows[] = {{"tempInitial", SETTING_TEMP_INITIAL},
                {"tempTop", SETTING_TEMP_TOP},
                {"tempBottom", SETTING_TEMP_BOTTOM},
                {"tempFreeze", SETTING_TEMP_FREEZE}};
    for (const auto& r : rows)
        if (!(v[r.index] > 0)) {
            add(c, r.key, 0,
                "\"%s\" (K) is %s; it must be > 0 (absolute temperature): temperatures are in "
                "kelvin (%s)",
                r.key, NUM(v[r.index]), celsius(v[r.index]).c_str());
            return;
        }
}

std::string bytes(double b)
{
    char text[64];
    if (b >= 1024.0 * 1024.0 * 1024.0) snprintf(text, sizeof text, "%.1f GiB", b / (1 << 30));
    else snprintf(text, sizeof text, "%.1f MiB", b / (1 << 20));
    return text;
}

void check_memory(checker* c)
{
    const long long numSpace = c->intake.whole[SETTING_NUM_SPACE];
    const double nodes = (double)numSpace + 1;
    const double library = profiles_bytes_needed(numSpace);
    const double front = nodes * c->values->frontBytesPerNode;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    const double machine = pages > 0 && page > 0 ? (double)pages * (double)page : 0;
    if (!(machine > 0) || library + front <= machine) return;
    std::string need = "in the library";
    if (c->values->frontName != NULL)
        need += " and " + bytes(front) + " in " + c->values->frontName;
    add(c, "numSpace", 0,
        "\"numSpace\" is %lld: the profiles of %lld nodes need %s %s, more than the %s of this "
        "machine: use fewer intervals",
        numSpace, numSpace + 1, bytes(library).c_str(), need.c_str(), bytes(machine).c_str());
}

// A column with an end held at or above freezing never freezes through: it needs a limit.
void check_end(checker* c)
{
    const double* v = c->intake.real;
    const double top = v[SETTING_TEMP_TOP], bottom = v[SETTING_TEMP_BOTTOM];
    const double freeze = v[SETTING_TEMP_FREEZE];
    if (c->intake.whole[SETTING_MAX_ITER] != 0 || v[SETTING_MAX_TIME] != 0) return;
    if (top >= freeze && bottom >= freeze) {
        add(c, "tempTop", 0,
            "the column cannot freeze: both cooling temperatures (\"tempTop\" %s K, "
            "\"tempBottom\" %s K) are at or above \"tempFreeze\" (%s K); cool an end below "
            "freezing, or set \"maxIter\" or \"maxTime\" to run it for a while",
            NUM(top), NUM(bottom), NUM(freeze));
        return;
    }
    const char* warm = top >= freeze ? "tempTop" : bottom >= freeze ? "tempBottom" : NULL;
    if (warm == NULL) return;
    add(c, warm, 0,
        "the column cannot freeze through: \"%s\" (%s K) is at or above \"tempFreeze\" (%s K), "
        "so the liquid at that end never freezes and the run would never end; cool it below "
        "freezing, or set \"maxIter\" or \"maxTime\" to run it for a while",
        warm, NUM(top >= freeze ? top : bottom), NUM(freeze));
}

// The iterations of a time limit must fit the run's counter.
void check_time_limit(checker* c)
{
    const double maxTime = c->intake.real[SETTING_MAX_TIME];
    const double timeInterv = c->intake.real[SETTING_TIME_INTERV];
    if (!(maxTime > 0)) return;
    const double steps = ceil(maxTime / timeInterv);
    if (steps < (double)INT32_MAX) return;
    add(c, "maxTime", 0,
        "\"maxTime\" (s) is %s: at \"timeInterv\" %s s that is %s iterations, more than the %ld "
        "a run counts; use at most %s s, or a longer \"timeInterv\"",
        NUM(maxTime), NUM(timeInterv), NUM(steps), (long)INT32_MAX,
        NUM(api_round_down((double)(INT32_MAX - 1) * timeInterv)));
}

bool has_problem(const checker* c, const char* key)
{
    for (int k = 0; k < c->out->count; k++)
        if (strcmp(c->out->problem[k].key, key) == 0) return true;
    return false;
}

// Rules of one value beyond its row's, for values that passed their row's rule.
void check_values(checker* c)
{
    const double gravity = c->intake.real[SETTING_GRAVITY];
    if (gravity < 0 && !has_problem(c, "gravity"))
        add(c, "gravity", 0,
            "\"gravity\" (m/s^2) is %s; it must be >= 0: the column stands on its bottom, and "
            "gravity 0 leaves the liquid where it is",
            NUM(gravity));
    if (c->scheme.choice[SCHEME_SETTING_SCHEME] != SCHEME_IMPLICIT) return;
    const double relTol = c->scheme.real[SCHEME_SETTING_REL_TOL];
    if (relTol < API_SMALLEST_REL_TOL && !has_problem(c, "relTol"))
        add(c, "relTol", 0,
            "\"relTol\" is %s; double precision cannot honour a relative error below %s per step: "
            "it must be at least %s and < 1",
            NUM(relTol), NUM(API_SMALLEST_REL_TOL), NUM(API_SMALLEST_REL_TOL));
    const double wetLimit = c->scheme.real[SCHEME_SETTING_WET_LIMIT];
    if (c->scheme.choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL && wetLimit < API_SMALLEST_WET_LIMIT)
        add(c, "wetLimit", 0,
            "\"wetLimit\" is %s; a pool holds the lowest node at the wet limit, and the solver "
            "cannot resolve a liquid fraction below %s there: it must be at least %s with "
            "bottom=pool",
            NUM(wetLimit), NUM(API_SMALLEST_WET_LIMIT), NUM(API_SMALLEST_WET_LIMIT));
}

// The scales and grid constants the intake derives: those the steps divide by finite, normal
// numbers; the factors they multiply with finite.
void check_scales(checker* c, const parameter* r)
{
    const char* temperatures =
        "the largest temperature (\"tempInitial\", \"tempTop\", \"tempBottom\", \"tempFreeze\")";
    const struct {
        const char* key;
        std::string what;
        double value;
        bool divisor;
    } derived[] = {
        {"etaMin", "the time scale from \"etaMin\", \"surfTens\" and \"density\"", r->timeScale,
         true},
        {"surfTens", "the length scale from \"surfTens\" and \"density\"", r->lengthScale, true},
        {"thermCond",
         "the heat number from \"etaMin\", \"surfTens\", \"density\", \"cp\" and \"thermCond\"",
         r->heatNumber, true},
        {"foamHeight",
         "the scaled grid spacing from \"foamHeight\", \"numSpace\", \"surfTens\" and \"density\"",
         r->dz, true},
        {"timeInterv",
         "the scaled time step from \"timeInterv\", \"etaMin\", \"surfTens\" and \"density\"",
         r->dt, true},
        {"etaC", std::string("the scaled viscosity width from \"etaC\" and ") + temperatures,
         fabs(r->etaWidth), true},
        {"timeInterv",
         "the time step per grid spacing from \"timeInterv\", \"etaMin\", \"foamHeight\", "
         "\"numSpace\", \"surfTens\" and \"density\"",
         r->dt / r->dz, false},
        {"thermCond",
         "the conduction factor from \"etaMin\", \"surfTens\", \"density\", \"cp\", "
         "\"thermCond\", \"foamHeight\" and \"numSpace\"",
         (1 / r->heatNumber) / r->dz, false},
        {"etaMax", "the rise of the viscosity \"etaMax\"/\"etaMin\" - 1", r->etaMax / r->etaMin - 1,
         false},
        {"latent", "the peak of the heat capacity from \"latent\", \"cp\" and \"cW\"",
         r->latent / r->cp / r->cW / sqrt(6.28318), false},
    };
    for (const auto& d : derived) {
        const double v = d.value;
        if (!d.divisor) {
            if (isfinite(v)) continue;
            add(c, d.key, 0, "%s is %s; the settings must give a finite value", d.what.c_str(),
                NUM(v));
        } else if (v != 0 && fabs(v) < DBL_MIN) {
            add(c, d.key, 0,
                "%s is %s, too small to compute with; the settings must give a finite value of "
                "at least %s",
                d.what.c_str(), NUM(v), NUM(DBL_MIN));
        } else if (!(v > 0 && v <= DBL_MAX)) {
            add(c, d.key, 0, "%s is %s; the settings must give a finite, nonzero value",
                d.what.c_str(), NUM(v));
        } else continue;
        return;
    }
    // The profiles are cubics in the scaled depth: its cube must stay finite, or every node's
    // count and area overflow whatever their coefficients.
    if (!isfinite(pow(r->height, 3.0))) {
        add(c, "foamHeight", 0,
            "\"foamHeight\" (m) is %s; the initial profiles are cubics in the depth, whose cube "
            "overflows for a column this tall: it must be at most %s m (the depth is counted "
            "in the length scale sqrt(C \"surfTens\" / \"density\"), here %s m)",
            NUM(c->intake.real[SETTING_FOAM_HEIGHT]),
            NUM(api_round_down(cbrt(DBL_MAX) * r->lengthScale)), NUM(r->lengthScale));
    }
}

std::string depth(const parameter* r, long i)
{
    char text[96];
    snprintf(text, sizeof text, "node %ld (%.4g m from the top)", i, i * r->dz * r->lengthScale);
    return text;
}

void check_profiles(checker* c, const parameter* r)
{
    const double areaScale = r->lengthScale * r->lengthScale;
    const bool implicit = c->scheme.choice[SCHEME_SETTING_SCHEME] == SCHEME_IMPLICIT;
    const double wetLimit = c->scheme.real[SCHEME_SETTING_WET_LIMIT];
    const int last = r->numSpace;
    int wettest = -1;
    double wet = 0; // nodes wetter than the limit, the end nodes by their half cells
    double wettestFraction = 0;
    for (int i = 0; i <= last; i++) {
        const double n = profile_cubic(r->bubble, i, r->dz);
        if (n == 0 || !isfinite(n)) {
            add(c, "bubbleD", 0,
                "the Plateau-border count from \"bubbleA\"..\"bubbleE\" (1/m^2) is %s at %s; it "
                "must be finite and not 0",
                NUM(n / areaScale), depth(r, i).c_str());
            return;
        }
        const double a = profile_cubic(r->phi, i, r->dz);
        if (!(a >= 0) || !isfinite(a)) {
            add(c, "phiD", 0,
                "the Plateau-border area from \"phiA\"..\"phiE\" (m^2) is %s at %s; it must be "
                "finite and >= 0",
                NUM(a * areaScale), depth(r, i).c_str());
            return;
        }
        if (!implicit && engine_explicit_refuses_area(a, i, last)) {
            add(c, "phiD", 0,
                "the Plateau-border area from \"phiA\"..\"phiE\" (m^2) is 0 at %s, where there "
                "are Plateau borders; the heat step of the explicit scheme divides by it there, "
                "so it must be > 0",
                depth(r, i).c_str());
            return;
        }
        const double fraction = n * a;
        if (fraction > 1) {
            add(c, "phiD", 0,
                "the initial liquid fraction n * area from \"bubbleA\"..\"bubbleE\" and "
                "\"phiA\"..\"phiE\" is %s at %s; a liquid fraction is at most 1",
                NUM(fraction), depth(r, i).c_str());
            return;
        }
        if (fraction > wetLimit) {
            wet += i == 0 || i == last ? 0.5 : 1;
            if (wettest < 0 || fraction > wettestFraction) wettest = i, wettestFraction = fraction;
        }
    }
    if (wettest >= 0)
        add(c, "phiD", 1,
            "at the start the liquid fraction is %s at %.2f cm from the top, above wetLimit %s "
            "over %.2f cm of the column: the bubbles no longer touch there and the model no "
            "longer describes a foam",
            api_three(wettestFraction).c_str(), 100 * wettest * r->dz * r->lengthScale,
            NUM(wetLimit), 100 * wet * r->dz * r->lengthScale);
}

void check_warnings(checker* c)
{
    const double freeze = c->intake.real[SETTING_TEMP_FREEZE];
    if (freeze > 0 && freeze < COLD_FREEZING)
        add(c, "tempFreeze", 1,
            "\"tempFreeze\" (K) is %s K, colder than any liquid of a foam freezes; temperatures "
            "are in kelvin (%s)",
            NUM(freeze), celsius(freeze).c_str());
}

} // namespace

namespace {

void check_all(const ff_values* values, ff_problems* problems);

} // namespace

extern "C" int ff_check(const ff_values* values, ff_problems* problems)
{
    try {
        check_all(values, problems);
    } catch (const std::exception& e) { // no memory for a message: the check cannot say more
        memset(problems, 0, sizeof *problems);
        ff_problem* p = &problems->problem[problems->count++];
        p->row = -1;
        snprintf(p->message, sizeof p->message, "the settings could not be checked: %s", e.what());
        problems->errors = 1;
    }
    return problems->errors;
}

namespace {

void check_all(const ff_values* values, ff_problems* problems)
{
    memset(problems, 0, sizeof *problems);
    checker c;
    c.values = values;
    c.out = problems;
    api_engine_values(values, &c.intake, &c.scheme);
    check_rows(&c);
    check_values(&c);
    if (problems->errors == 0) check_temperatures(&c);
    if (problems->errors == 0) {
        check_memory(&c);
        check_end(&c);
        check_time_limit(&c);
    }
    if (problems->errors == 0) {
        parameter r;
        intake_scales(&r, &c.intake);
        check_scales(&c, &r);
        if (problems->errors == 0) check_profiles(&c, &r);
    }
    check_warnings(&c);
}

} // namespace
