// The record of one simulation run, the table of the settings that fill it, and the routines
// that build it from plain values.
#ifndef FOAMFREEZE_PARAMETERS_H
#define FOAMFREEZE_PARAMETERS_H

#include <stddef.h>

#include "../foamfreeze.h"

#ifdef __cplusplus
extern "C" {
#endif

// The record of one run in three parts by role, its bases, so every field keeps its plain name
// (r->numSpace, r->alpha[level][i]). A kernel's core (model.h) takes the constants and the very
// arrays it reads and writes, whatever level or grid they belong to.

// What the intake fixes for the whole run: the settings in dimensionless form, the scales that
// lead back to physical units, and the count of Plateau borders per unit area, built once.
struct foam_constants {
    int numSpace; // nodes 0 (top) to numSpace (bottom)
    int maxIter;
    double dz;
    double dt;
    int plotFreq;
    int printFreq;
    double height;
    double tTop;
    double tBottom;
    double tInitial;
    double tFreeze;
    double tScale;
    double etaMax;
    double etaMin;
    double etaWidth;
    double latent;
    double cW;
    double cp;
    double surfTens;
    double thermCond;
    double density;
    double gravity;
    double heatNumber;
    double timeScale;
    double lengthScale;
    double bubble[5];
    double phi[5];
    double maxTime; // simulated-time limit in s, as entered (0: none)
    int timeLimit;  // the iterations that reach maxTime (0: no limit)
    double* n;      // Plateau borders per unit area at each node; constant in time
};

// What the steps advance: two time levels of each field. Iteration iter reads level_old(iter)
// and writes level_new(iter) (model.h).
struct foam_state {
    double** alpha; // Plateau-border area
    double** T;     // temperature
};

// What the kernels derive from the state in every iteration.
struct foam_properties {
    double* eta;      // viscosity in units of etaMin
    double* capacity; // heat capacity in units of cp
    double* Q;        // liquid flux per Plateau border across the face above each node
    int frontTop;     // first unfrozen node below the frozen top layer
    int frontBottom;  // last unfrozen node above the frozen bottom layer
};

struct parameter : foam_constants, foam_state, foam_properties {};

// What a setting must be for a run to start: the public table's rules.
typedef ff_rule setting_rule;

// How the entered value becomes the record's.
typedef enum setting_scaling {
    SCALED_AS_ENTERED,
    SCALED_BY_TEMPERATURE, // divided by tScale
    SCALED_BY_LENGTH,      // divided by lengthScale
    SCALED_BY_TIME,        // divided by timeScale
    SCALED_PER_AREA,       // multiplied by lengthScale^2
    SCALED_BY_AREA,        // divided by lengthScale^2
} setting_scaling;

typedef struct setting {
    const char* key;       // the field of the settings object
    const char* signature; // its JNI type: "D" double, "I" int, "J" long
    const char* unit;      // physical unit of the entered value; "" for counts and positions
    setting_rule rule;
    setting_scaling scaling;
    size_t offset; // in foam_constants of the field it feeds: a double for "D", an int otherwise
} setting;

// The rows of settings_table, in the order the intake looks the fields up.
enum setting_index {
    SETTING_TEMP_INITIAL,
    SETTING_TEMP_FREEZE,
    SETTING_TEMP_BOTTOM,
    SETTING_TEMP_TOP,
    SETTING_FOAM_HEIGHT,
    SETTING_GRAVITY,
    SETTING_DENSITY,
    SETTING_THERM_COND,
    SETTING_SURF_TENS,
    SETTING_NUM_SPACE,
    SETTING_TIME_INTERV,
    SETTING_PLOT_FREQ,
    SETTING_PRINT_FREQ,
    SETTING_MAX_ITER,
    SETTING_BUBBLE_A,
    SETTING_BUBBLE_E = SETTING_BUBBLE_A + 4,
    SETTING_PHI_A,
    SETTING_PHI_E = SETTING_PHI_A + 4,
    SETTING_ETA_MAX,
    SETTING_ETA_MIN,
    SETTING_ETA_C,
    SETTING_LATENT,
    SETTING_CW,
    SETTING_CP,
    SETTING_MAX_TIME,
    SETTINGS_COUNT
};

// Derived from settings_rows: the rows the intake reads, in its order.
extern const setting* const settings_table;

// The row of the named setting, or -1.
int settings_find(const char* key);
// 1 when the setting is read as a whole number ("I" or "J").
int setting_is_whole(int index);
// 1 when a settings object may lack the field; its value is then its default. Older callers'
// settings classes have no time limit.
int setting_is_optional(int index);
// The default of row index, for an object that lacks the field.
double setting_default(int index);
// The name of a rule as the table printer writes it: "ANY", "POSITIVE", ...
const char* setting_rule_name(setting_rule rule);

// One value per row of the table, as entered: reals in real[], whole numbers in whole[].
typedef struct settings_values {
    double real[SETTINGS_COUNT];
    long long whole[SETTINGS_COUNT];
} settings_values;

// 1 when the value of row index obeys its rule; 0 with the reason written into message.
int setting_check(int index, const settings_values* values, char* message, size_t size);
// 1 when the largest of the four temperatures, the temperature scale, is positive.
int settings_check_temperatures(const settings_values* values, char* message, size_t size);
// Bytes the profiles of a grid of numSpace intervals take.
double profiles_bytes_needed(long long numSpace);
// 1 when the profiles of the grid fit in the memory of the machine; 0 with the memory needed
// written into message.
int settings_check_memory(long long numSpace, char* message, size_t size);

// Settings of the scheme, which a settings object may hold beyond the table above. Each field
// is looked up only when present (a caller that knows nothing of schemes runs the explicit
// scheme on exactly the fields above), and the implicit scheme's own only when it runs.
typedef struct scheme_setting {
    const char* key;
    const char* signature; // "D", or "Ljava/lang/String;" for a choice
    const char* unit;
    setting_rule rule;   // FF_RULE_CHOICE, FF_RULE_FRACTION or FF_RULE_NONNEGATIVE
    const char* choices; // the words of a choice, '|' between them, the default first
    double fallback;     // the default of a real setting
    int implicitOnly;    // read only when the scheme is implicit
} scheme_setting;

enum scheme_setting_index {
    SCHEME_SETTING_SCHEME,
    SCHEME_SETTING_BOTTOM,
    SCHEME_SETTING_REL_TOL,
    SCHEME_SETTING_WET_LIMIT,
    SCHEME_SETTING_SAVE_EVERY,
    SCHEME_SETTING_ACCURACY, // relative error wanted of the time to full freezing; 0: no estimate
    SCHEME_SETTINGS_COUNT
};

// The words of "scheme" and "bottom", in the order of their rows' choices.
enum scheme_choice { SCHEME_EXPLICIT, SCHEME_IMPLICIT };
enum bottom_choice { BOTTOM_CLOSED, BOTTOM_POOL };

// Derived from settings_rows: the scheme's rows, in the order of scheme_setting_index.
extern const scheme_setting* const scheme_settings_table;

// The one table of every setting: the public columns (ff_settings_row) and where the engine
// takes each value. settings_table and scheme_settings_table are views of it.
typedef struct setting_row {
    ff_setting row;
    int intake;              // its index in settings_table, or -1
    int scheme;              // its index in scheme_settings_table, or -1
    setting_scaling scaling; // for an intake row
    size_t offset;           // in foam_constants of the field an intake row feeds
    int optional; // 1: a settings object may lack the field (a later setting; it then reads 0)
} setting_row;

enum { SETTING_ROWS = SETTINGS_COUNT + SCHEME_SETTINGS_COUNT + 1 }; // and "fileName"
extern const setting_row settings_rows[SETTING_ROWS];

// One value per row: the index of the word for a choice, the number otherwise.
typedef struct scheme_values {
    int choice[SCHEME_SETTINGS_COUNT];
    double real[SCHEME_SETTINGS_COUNT];
} scheme_values;

// Every row at its default: the explicit scheme on a closed column.
scheme_values scheme_settings_defaults(void);
// The index of word among the choices of row index, or -1.
int scheme_settings_choice(int index, const char* word);
// The word of choice number choice of row index, copied into word; "" when there is none.
void scheme_settings_word(int index, int choice, char* word, size_t size);
// The words of row index as a message lists them: "explicit or implicit".
void scheme_settings_words(int index, char* text, size_t size);
// 1 when every value obeys its rule and they fit together (only the implicit scheme offers a
// pool); 0 with the reason, naming the settings, written into message.
int scheme_settings_check(const scheme_values* values, char* message, size_t size);

// The record's scales and dimensionless settings from the values, without any profile (the
// first half of intake_build; free_profiles is not needed).
void intake_scales(parameter* record, const settings_values* values);
// The initial cubic profile of k (bubble or phi) at node i of a grid of spacing dz, as the
// intake fills it.
double profile_cubic(const double* k, int i, double dz);

// Builds the record from the values: scales, dimensionless settings, the initial profiles and
// the work profiles, fronts at the ends. Whatever happens, free_profiles releases the record.
void intake_build(parameter* record, const settings_values* values);

// What the built record must be for a run: 0 when it may run, otherwise the kind of problem
// (INTAKE_BAD_SETTINGS or INTAKE_NO_MEMORY) with the reason written into message.
enum intake_problem { INTAKE_SOUND, INTAKE_BAD_SETTINGS, INTAKE_NO_MEMORY };
int intake_check_record(const parameter* record, char* message, size_t size);

double maxOfT(double a, double b, double c, double d);

void init_alpha(parameter* record);
void init_T(parameter* record);
void init_n(parameter* record);

// Bytes of one profile of numSpace + 1 doubles; 0 when numSpace is negative.
size_t profile_bytes(int numSpace);
// The heap blocks of a run: every profile allocated, none missing.
int profiles_complete(const parameter* record);
// Releases every profile block of the record and clears its pointers; safe on a
// record whose allocation stopped half way.
void free_profiles(parameter* record);

#ifdef __cplusplus
}
#endif

#endif
