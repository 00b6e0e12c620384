// The public C interface of the foamfreeze engine: what a run is (the settings table), what is
// wrong with a set of settings (check), what the engine advises for it (advise), and a run of
// it (run). Every front end (the Java application, the Python module, the tools) asks these
// instead of keeping its own copy of a rule, a default, a scale or an outcome.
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

// ---- Values and their problems (ff_values_*, ff_check) ----

enum { FF_SETTINGS_MAX = 64, FF_PROBLEMS_MAX = 64 };

// One value per row of the table, as entered: reals in real[], whole numbers in whole[], choices
// and text in text[] (null is a missing word: "is \"null\"").
typedef struct ff_values {
    double real[FF_SETTINGS_MAX];
    long long whole[FF_SETTINGS_MAX];
    const char* text[FF_SETTINGS_MAX];
    // What the front end itself holds per node of the grid (display arrays), and its name in the
    // memory message ("Java"); 0 and null for nothing.
    double frontBytesPerNode;
    const char* frontName;
} ff_values;

// Every row at its default.
void ff_values_default(ff_values* values);
// The value of a key read from text as a settings file writes it (a number, a whole number, a
// word); 1, or 0 for an unknown key or a text that is not a value of the row's type.
int ff_values_set(ff_values* values, const char* key, const char* text);

typedef struct ff_problem {
    int row;        // of the setting to blame in the table
    int warning;    // 0: the run is refused; 1: it runs, but probably not as meant
    char key[32];   // the setting to blame
    char value[64]; // its value as entered
    char message[768];
} ff_problem;

typedef struct ff_problems {
    int count;  // problems in problem[]
    int errors; // of them, the ones that refuse the run
    ff_problem problem[FF_PROBLEMS_MAX];
} ff_problems;

// Every problem of the settings, in form order within each stage: the rules of the rows (and
// the choices that must fit together, gravity, tolerances), then, when those hold, the absolute
// temperatures, then what the values must be together (memory, the end of the run), then the scales the engine
// derives, then the initial profiles. Nothing is run. Returns the number of errors.
int ff_check(const ff_values* values, ff_problems* problems);

// The liquid fraction at each node at the start, as the intake builds the profiles (the values
// should pass ff_check): numSpace + 1 values, of which at most size go into out (null with size
// 0 only counts them). Returns numSpace + 1.
long ff_start_liquid(const ff_values* values, double* out, long size);

// A double as settings files and messages write it: short, and exact when read back ("0.1",
// "1e6", "293.15"). Returns out.
char* ff_number_text(double value, char* out, size_t size);

// ---- Advice (ff_advise_*) ----

enum { FF_ADVICE_WARNINGS = 4, FF_LARGEST_AUTO_GRID = 1000000, FF_FINEST_ADVISED = 1 << 20 };

// How stable the explicit scheme is on these settings, before a run. The implicit scheme has no
// such limits: infinite steps, a grid of 1, no warnings. The estimates take the viscosity at its
// smallest (the liquid unfrozen), so they are on the safe side.
typedef struct ff_advice {
    double maxTimeIntervInitial;  // largest stable timeInterv (s) for the initial profiles
    double maxTimeIntervGathered; // for the liquid gathered at the bottom; 0: no step is stable
    int minNumSpaceInitial;       // coarsest stable numSpace; INT_MAX: none up to FF_FINEST_ADVISED
    int minNumSpaceGathered;
    double gatheredLiquidFraction; // at the lowest node of the gathered liquid; NaN for none
    double maxTimeInterv;          // the smaller of the two limits
    double suggestedTimeInterv;    // half the limit, rounded down to one significant digit
    int suggestedNumSpace; // 1.5 times the coarsest stable grid, rounded up to 10, at least numSpace
    int warningCount;
    ff_problem warning[FF_ADVICE_WARNINGS]; // what is unstable, by setting; none: stable
    char summary[512];                      // one line for the runner's warning and the form's hint
    char failureAdvice[512]; // what to add to an unstable explicit run's failure; "" for nothing
} ff_advice;

// The advice for the settings (which ff_check should have found sound).
void ff_advise(const ff_values* values, ff_advice* advice);

// The message of a failed step with the cause the advice finds: the engine only sees that the
// step blew up and says to shorten it, while a grid that is too coarse fails at any step.
void ff_advise_explain(const ff_values* values, const char* message, char* out, size_t size);

// What "auto" chooses for numSpace and timeInterv (the grid first: the stable step depends on
// it). For the explicit scheme first the coarsest grid stable and free of the odd-even zig-zag
// and the largest step the advice calls safe, with its margin; for the implicit scheme cells of
// at most 1 mm, at least 100 of them, and the time heat needs to cross one cell. Where accuracy
// is above 0 the grid then doubles until the time to full freezing meets it (with a cap), the
// step chosen again for each grid.
typedef struct ff_auto {
    int lines;          // choices made, in line[]
    char line[2][1024]; // "numSpace = auto: 130 (...)"
    ff_problem problem; // why no choice could be made (when ff_advise_auto returns 0)
} ff_auto;

// Chooses the keys asked for, into values, after checking the other settings; 1, or 0 with the
// reason in out->problem.
int ff_advise_auto(ff_values* values, int numSpace, int timeInterv, ff_auto* out);

// ---- The error estimate of a run (ff_estimate_*) ----

// The estimated discretisation error of the time to full freezing and of the fronts: the same
// column solved on coarser grids without outputs (half and a quarter as fine; the explicit scheme
// a third and a ninth, under an eighth of its run), Richardson extrapolation with the order they
// show. An explicit run whose coarser grids have no stable step (most columns taller than a few
// cm) is measured against the implicit scheme's converged value where its own time is given. The solutions are kept for the process's later estimates: a run's estimate after auto
// chose its grid solves nothing again.
typedef struct ff_estimate {
    int asked;        // 1: accuracy > 0 asked for it; 0: off
    int made;         // 1: error and converged hold it; 0: why says why it could not be made
    int conservative; // 1: the grids show no sane order; the error is the move from grids[1]
    int grids[3];     // numSpace of the run and of its two coarser solutions
    double times[3];  // their times to full freezing, s
    double order;     // observed order (1 where conservative); NaN when not made
    double converged; // extrapolated time, s; NaN when not made
    double error;     // estimated relative error of the run's time; NaN when not made
    // The largest estimated error of the upper and the lower front at a quarter, half and three
    // quarters of the time to full freezing, m (NaN when not made); fronts from the coarser grids
    // alone (1) where the run's grid was not solved again.
    double frontsError;
    int frontsFromCoarser;
    // 1: an explicit run whose coarser grids cannot run, measured against the same column solved
    // by the implicit scheme: grids are the implicit's, times[0] the run's own and times[1..2] the
    // implicit's on grids[1..2], converged and order the implicit's, error |run - converged| /
    // converged, uncertainty the implicit's own estimated error (relative); the fronts not made.
    int fromImplicit;
    double uncertainty; // NaN unless fromImplicit
    char why[768]; // why it was not made, why it is conservative, or that accuracy 0 turned it off
} ff_estimate;

// Estimates the error of the settings' run (which ff_check should have found sound). fineTime
// is the run's own located freezing time in s, NaN to solve it here as well. Returns made.
int ff_estimate_error(const ff_values* values, double fineTime, ff_estimate* out);

// How far the latent-heat peak of width cW moves the fronts from a sharp front's, relative (the
// similarity solutions of the run's temperatures at the end where it moves them most; NaN where
// no end is below freezing), with a line of advice in out where it is 0.5 % or more ("" else).
// Milliseconds: for a run, not for every keystroke.
double ff_advise_peak(const ff_values* values, char* out, size_t size);

// ---- A run (ff_run) ----

// Why a run's loop ended, or what cut it short.
typedef enum ff_end {
    FF_END_NONE,            // the run did not start
    FF_END_FROZEN,          // every node is below the freezing temperature
    FF_END_ITERATION_LIMIT, // more than maxIter iterations done
    FF_END_TIME_LIMIT,      // the iterations that reach maxTime done
    FF_END_STOPPED,         // the listener's keep_going asked to stop
    FF_END_FAILED,          // a step failed
    FF_END_ABORTED,         // the listener's frame ended the run
    FF_END_COUNTER,         // the 32-bit iteration counter ran out
} ff_end;

// How the call went.
typedef enum ff_status {
    FF_RUN_DONE,         // the loop ended by one of its tests; every output has its end
    FF_RUN_FAILED,       // a step failed; the outputs end with the failure
    FF_RUN_ABORTED,      // the listener ended the run at a frame
    FF_RUN_BAD_SETTINGS, // refused: the settings give no run (message says why); nothing written
    FF_RUN_NO_MEMORY,    // refused: the profiles could not be allocated
    FF_RUN_NO_OUTPUT,    // refused: an output could not be opened
    FF_RUN_REFUSED,      // refused by the caller's own observer (the entry point's arrays)
} ff_status;

// What made a failed step fail, as the advice sees it.
typedef enum ff_cause {
    FF_CAUSE_NONE,   // no failure, or the solver's own reason (no grid limits its steps)
    FF_CAUSE_STEP,   // timeInterv is above the stable step
    FF_CAUSE_GRID,   // numSpace is too coarse for any step
    FF_CAUSE_UNKNOWN // the advice finds the settings stable: the step blew up nonetheless
} ff_cause;

// The column as a person reads it: fronts where T crosses the freezing point (interpolated, the
// upper the first crossing from the top, the lower the last from the bottom), liquid as the
// integral with half end cells.
typedef struct ff_column {
    double upper;       // depth of the upper front below the top, m
    double lower;       // depth of the lower front below the top, m
    double frozenShare; // share of the height above the upper and below the lower front
    double liquid;      // liquid volume per unit cross-section, m
    double warmest;     // the highest temperature, K
} ff_column;

// What the run's watch has measured so far: the column at the latest frame, the largest liquid
// fraction and the over-wet layer after every step, a liquid fraction above 1, the odd-even
// zig-zag of the explicit scheme, the located freezing. SI units; NaN where nothing happened.
typedef struct ff_watch {
    double time;      // simulated time of the latest frame, s
    ff_column column; // at the latest frame
    double liquidStart;
    double wetLimit; // the liquid fraction above which the foam counts as over-wet
    int poolBottom;  // 1: the lowest node is the pool's surface, not counted
    double wetMax, wetMaxDepth, wetMaxTime;
    double wetThickness, wetThicknessMax; // of the over-wet layer after the latest step; largest
    double wetSince, wetSinceFraction, wetSinceDepth;     // its first appearance, its wettest node
    double overfullTime, overfullFraction, overfullDepth; // a liquid fraction above 1 first
    double zigzagTime, zigzagDepth, zigzagAmplitude;      // first detection; amplitude K
    double zigzagWarmest, ceiling; // the warmest then; the warmest the column started or is held at
    double frozenTime, frozenDepth; // located freezing instant, s, and the meeting's depth, m
    double saveEvery;               // simulated seconds between saved instants
} ff_watch;

// Every profile of one instant: valid during the call only.
typedef struct ff_frame {
    int iteration;
    double time;                  // s
    int nodes;                    // numSpace + 1
    const double* depth;          // below the top, m
    const double* liquid;         // liquid fraction
    const double* area;           // Plateau-border area, m^2
    const double* temperature;    // K
    double frontTop, frontBottom; // the record's nodal fronts, m below the top
    const ff_watch* watch;
    int hasFigures; // 1: the scheme reports the two figures below
    double pool;    // depth of the liquid in the pool below the column, m
    long solverSteps;
} ff_frame;

// A saved instant (every saveEvery simulated seconds, the start and the end): the profiles
// there and the column they show. Valid during the call only.
typedef struct ff_instant {
    int iteration; // the nearest iteration
    double time;   // s
    int nodes;
    const double* liquid;
    const double* area;
    const double* temperature;
    ff_column column;
} ff_instant;

typedef enum ff_warning_kind {
    FF_WARN_WET_LIMIT, // the liquid fraction first passed wetLimit (watch->wetSince...)
    FF_WARN_OVERFULL,  // a liquid fraction first passed 1 (watch->overfull...)
    FF_WARN_ZIGZAG,    // the odd-even zig-zag of the explicit scheme (watch->zigzag...)
} ff_warning_kind;

// A warning, once each kind, as soon as the step or the frame that shows it is done.
typedef struct ff_warning {
    ff_warning_kind kind;
    int iteration;
    const ff_watch* watch; // what the warning's words are made of
} ff_warning;

// The words of a warning, as every front end prints them, from the watch's numbers (its wetLimit
// and poolBottom included). Returns out.
char* ff_warning_text(ff_warning_kind kind, const ff_watch* watch, char* out, size_t size);
// The wettest the column has been (watch->wetMax...) when it is above 1, in the same words.
char* ff_wettest_text(const ff_watch* watch, char* out, size_t size);
// A simulated time in s, min or h, whichever reads best, switching at 2 min and 2 h ("12.5 s",
// "20.1 min", "5.03 h").
char* ff_duration_text(double seconds, char* out, size_t size);
// A simulated time to the step: "70.35 s" below two minutes, else "2.50 h (9000 s)".
char* ff_time_text(double seconds, char* out, size_t size);

// What hears a run, on its thread. Every callback may be null.
typedef struct ff_listener {
    void* context;
    int (*keep_going)(void* context); // at every pass of the loop; 0 ends the run (stopped)
    void (*hold)(void* context);      // after every iteration; returns when the run may go on
    // At the start, every plotFreq iterations and at the end; 0 ends the run (aborted).
    int (*frame)(void* context, const ff_frame* frame);
    void (*warning)(void* context, const ff_warning* warning);
    void (*instant)(void* context, const ff_instant* instant);
} ff_listener;

// Where the run writes: the report (required), the full-precision tables (null leaves one out).
typedef struct ff_outputs {
    const char* report;
    const char* profiles;
    const char* fronts;
    const ff_auto* chosen; // what "auto" chose for these values, copied to the result; null: none
} ff_outputs;

// Everything a front end prints of a run.
typedef struct ff_result {
    ff_status status;
    ff_end end;
    int iterations;                  // the number of the last iteration done
    double time;                     // simulated time at the end, s
    int frozen;                      // 1: the column froze through (located time and meeting below)
    double frozenTime, meetingDepth; // s, m below the top; NaN when it did not freeze
    ff_watch watch; // at the end: fronts, totals (liquid at the start and the end), over-wet record
    int hasFigures; // 1: the scheme reports the two figures below
    double pool;    // depth of the liquid in the pool below the column at the end, m
    long solverSteps;
    ff_cause cause;       // of a failure
    char message[1024];   // why it was refused or failed; "" otherwise
    char explained[2048]; // a failure's message with its cause, as ff_advise_explain says it
    char note[512];       // the scheme's line in the report; "" for none
    int reportWritten;    // 1: the report is complete (also for a refused run: nothing opened)
    int reportError;      // errno of the report's failed write, 0 else
    int tablesWritten;    // 1: every table named is complete
    int autoLines;        // what "auto" chose (from ff_outputs.chosen), in autoLine[]
    char autoLine[2][512];
} ff_result;

// ---- The result's figures (ff_result_*) ----

// How a figure is held in ff_result.
typedef enum ff_figure_type {
    FF_FIGURE_REAL, // a double
    FF_FIGURE_INT,  // an int (a count, or 1/0 for a yes or a no)
    FF_FIGURE_LONG, // a long
} ff_figure_type;

// One scalar figure of a run's result, as every front end lists it by its key.
typedef struct ff_figure {
    const char* key;  // "frozenTime"
    const char* unit; // SI; "" for pure numbers, counts and yes/no
    ff_figure_type type;
    size_t offset; // of the field in ff_result
    const char* help;
} ff_figure;

// The rows in the order front ends list them.
int ff_result_count(void);
// Row index (0 .. count - 1), or null.
const ff_figure* ff_result_row(int index);
// The index of the row with this key, or -1.
int ff_result_find(const char* key);
// The figure of row index in the result, as a double; NaN for no such row.
double ff_result_figure(const ff_result* result, int index);

// Runs the values (which ff_check should have found sound) to their end on this thread, into the
// outputs, telling the listener (null: none). The watch's settings (wet limit, pool bottom,
// zig-zag, saved instants) follow from the values. Returns result->status. No refused run
// creates or touches an output.
ff_status ff_run(const ff_values* values, const ff_outputs* outputs, const ff_listener* listener,
                 ff_result* result);

#ifdef __cplusplus
}
#endif

#endif
