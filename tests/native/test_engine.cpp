// The run engine without a JVM: the order of what a run does and tells, its periods and end
// tests, its refusals and failures, steppers and observers of one's own, and runs on threads.
#include <dirent.h>
#include <float.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "fixtures.h"
#include "model/model.h"

namespace {

// Writes down every event of a run; stops it or aborts a refresh when told to.
struct journal {
    std::vector<std::string> events;
    int keepGoingCalls = 0;
    int stopAfter = -1;      // keep_going answers 0 from this call on
    int abortAtRefresh = -1; // refresh number (from 1) that answers 0
    engine_status refuse = ENGINE_DONE;
    int refreshes = 0;
    std::vector<double> lastT; // the latest temperatures at the end

    void add(const std::string& what, int iter)
    {
        events.push_back(what + " " + std::to_string(iter));
    }
};

engine_status j_start(void* c, const parameter*, char* message, size_t size)
{
    journal* j = (journal*)c;
    j->events.push_back("start");
    if (j->refuse != ENGINE_DONE) snprintf(message, size, "refused by the journal");
    return j->refuse;
}
void j_begin(void* c, const parameter*)
{
    ((journal*)c)->events.push_back("begin");
}
int j_keep_going(void* c)
{
    journal* j = (journal*)c;
    return j->stopAfter < 0 || j->keepGoingCalls++ < j->stopAfter;
}
int j_refresh(void* c, const parameter*, int iter)
{
    journal* j = (journal*)c;
    j->add("refresh", iter);
    return ++j->refreshes != j->abortAtRefresh;
}
void j_snapshot(void* c, const parameter*, int iter)
{
    ((journal*)c)->add("snapshot", iter);
}
void j_end(void* c, const parameter* record, int iter)
{
    journal* j = (journal*)c;
    j->add("end", iter);
    const double* t = record->T[level_new(iter)];
    j->lastT.assign(t, t + record->numSpace + 1);
}
void j_failure(void* c, const parameter*, int iter, const char* message)
{
    ((journal*)c)->add(std::string("failure: ") + message, iter);
}

engine_observer observe(journal* j)
{
    return engine_observer{j,     j_start,   j_begin, j_keep_going, NULL, j_refresh, j_snapshot,
                           j_end, j_failure, NULL,    NULL,         NULL, NULL,      NULL};
}

engine_status run(const settings_values& s, journal* j, engine_result* result,
                  const engine_stepper* stepper = &engine_explicit, const void* options = NULL)
{
    const engine_observer o = observe(j);
    const engine_job job = {&s, stepper, options, &o, 1, 0};
    return engine_run(&job, result);
}

// The events of a run that went to its end, from the periods alone.
std::vector<std::string> expected_events(int plotFreq, int printFreq, int last)
{
    std::vector<std::string> e = {"start", "begin"};
    for (int iter = 1; iter <= last; iter++) {
        if ((iter - 1) % plotFreq == 0 && iter != 1) e.push_back("refresh " + std::to_string(iter));
        if ((iter - 1) % printFreq == 0) e.push_back("snapshot " + std::to_string(iter));
    }
    e.push_back("refresh " + std::to_string(last));
    e.push_back("snapshot " + std::to_string(last));
    e.push_back("end " + std::to_string(last));
    return e;
}

struct period_case {
    int plotFreq, printFreq;
    long maxIter;
    int last; // the iterations that run: maxIter + 1
};

void PrintTo(const period_case& c, std::ostream* os)
{
    *os << "plotFreq " << c.plotFreq << ", printFreq " << c.printFreq << ", maxIter " << c.maxIter;
}

class Periods : public ::testing::TestWithParam<period_case> {};

TEST_P(Periods, RefreshAndSnapshotPointsThenTheEndSequence)
{
    const period_case c = GetParam();
    settings_values s = worked_settings();
    set_setting(&s, "plotFreq", c.plotFreq);
    set_setting(&s, "printFreq", c.printFreq);
    set_setting(&s, "maxIter", (double)c.maxIter);
    journal j;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_DONE);
    EXPECT_EQ(result.iter, c.last);
    EXPECT_EQ(result.end, ENGINE_END_ITERATION_LIMIT);
    EXPECT_EQ(j.events, expected_events(c.plotFreq, c.printFreq, c.last));
}

// A period of 1 refreshes or snapshots at every iteration (but the first refresh); a limit of n
// runs n + 1 iterations; a negative one runs none.
INSTANTIATE_TEST_SUITE_P(Engine, Periods,
                         ::testing::Values(period_case{3, 3, 10, 11}, period_case{1, 1, 5, 6},
                                           period_case{2, 5, 5, 6}, period_case{10, 50, 20, 21},
                                           period_case{4, 2, 0 - 1, 0}));

TEST(Engine, StopEndsTheRunAtTheNextPass)
{
    settings_values s = worked_settings();
    set_setting(&s, "maxIter", 0);
    journal j;
    j.stopAfter = 7; // seven passes go on, the eighth test stops
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_DONE);
    EXPECT_EQ(result.iter, 7);
    EXPECT_EQ(result.end, ENGINE_END_STOPPED);
    EXPECT_EQ(j.keepGoingCalls, 8);
}

TEST(Engine, FrozenStartRunsNoIterationAndNeverAsksToGoOn)
{
    settings_values s = worked_settings();
    set_setting(&s, "tempInitial", 263.15);
    journal j;
    j.stopAfter = 0;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_DONE);
    EXPECT_EQ(result.iter, 0);
    EXPECT_EQ(result.end, ENGINE_END_FROZEN);
    EXPECT_EQ(j.keepGoingCalls, 0);
    EXPECT_EQ(j.events,
              (std::vector<std::string>{"start", "begin", "refresh 0", "snapshot 0", "end 0"}));
}

struct refusal_case {
    const char* key;
    double value;
    engine_status status;
    const char* message;
};

void PrintTo(const refusal_case& c, std::ostream* os)
{
    *os << c.key << " " << c.value;
}

class Refusals : public ::testing::TestWithParam<refusal_case> {};

TEST_P(Refusals, NoObserverHearsOfARecordThatCannotRun)
{
    const refusal_case c = GetParam();
    settings_values s = worked_settings();
    set_setting(&s, c.key, c.value);
    journal j;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), c.status);
    EXPECT_EQ(result.end, ENGINE_END_NONE);
    EXPECT_NE(std::string(result.message).find(c.message), std::string::npos) << result.message;
    EXPECT_TRUE(j.events.empty());
}

// The engine refuses on its own what would divide by zero or read outside the profiles, so
// drivers without the Java checks are safe too.
INSTANTIATE_TEST_SUITE_P(
    Engine, Refusals,
    ::testing::Values(refusal_case{"plotFreq", 0, ENGINE_BAD_SETTINGS,
                                   "\"plotFreq\" is 0; it must be at least 1"},
                      refusal_case{"printFreq", -2, ENGINE_BAD_SETTINGS, "\"printFreq\" is -2"},
                      refusal_case{"numSpace", 0, ENGINE_BAD_SETTINGS, "\"numSpace\" is 0"},
                      refusal_case{"bubbleD", 0, ENGINE_BAD_SETTINGS, "Plateau-border count"},
                      refusal_case{"etaMin", 0, ENGINE_BAD_SETTINGS, "the time scale"},
                      // Nothing of a grid too large for the machine is allocated.
                      refusal_case{"numSpace", 2147483647, ENGINE_BAD_SETTINGS, "GiB"},
                      // The heat step divides by the area where there are Plateau borders.
                      refusal_case{"phiD", 0, ENGINE_BAD_SETTINGS, "is 0 m^2 at node 1 "},
                      refusal_case{"foamHeight", 4.9e-324, ENGINE_BAD_SETTINGS,
                                   "the scaled grid spacing from \"foamHeight\""},
                      refusal_case{"etaMax", 1e308, ENGINE_BAD_SETTINGS,
                                   "the rise of the viscosity \"etaMax\"/\"etaMin\" - 1 is inf"},
                      refusal_case{"tempInitial", 1e308, ENGINE_BAD_SETTINGS,
                                   "the scaled viscosity width from \"etaC\""},
                      refusal_case{"cW", 4.9e-324, ENGINE_BAD_SETTINGS,
                                   "the peak of the heat capacity"}));

TEST(Engine, TheTimeLimitEndsTheRunOnceItIsReached)
{
    settings_values s = worked_settings();
    set_setting(&s, "maxIter", 0);
    set_setting(&s, "timeInterv", 0.01);
    set_setting(&s, "maxTime", 0.07);
    set_setting(&s, "plotFreq", 1000);
    set_setting(&s, "printFreq", 1000);
    journal j;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_DONE);
    EXPECT_EQ(result.iter, 7);
    EXPECT_EQ(result.end, ENGINE_END_TIME_LIMIT);
    EXPECT_EQ(j.events.back(), "end 7");
}

TEST(Engine, ARefusingObserverStopsTheStartOfTheOthers)
{
    journal first, second;
    first.refuse = ENGINE_NO_OUTPUT;
    const engine_observer o[] = {observe(&first), observe(&second)};
    const settings_values s = worked_settings();
    const engine_job job = {&s, NULL, NULL, o, 2, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_NO_OUTPUT);
    EXPECT_STREQ(result.message, "refused by the journal");
    EXPECT_EQ(first.events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(second.events.empty());
}

TEST(Engine, AnAbortedRefreshEndsTheRunAtOnce)
{
    settings_values s = worked_settings();
    set_setting(&s, "plotFreq", 2);
    set_setting(&s, "printFreq", 2);
    journal j;
    j.abortAtRefresh = 2;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_ABORTED);
    EXPECT_EQ(result.iter, 5);
    EXPECT_EQ(result.end, ENGINE_END_ABORTED);
    EXPECT_EQ(j.events, (std::vector<std::string>{"start", "begin", "snapshot 1", "refresh 3",
                                                  "snapshot 3", "refresh 5"}));
}

TEST(Engine, AnUnsoundStepEndsTheRunThroughTheEndSequence)
{
    settings_values s = worked_settings();
    set_setting(&s, "timeInterv", 5);
    set_setting(&s, "maxIter", 1000);
    journal j;
    engine_result result;
    EXPECT_EQ(run(s, &j, &result), ENGINE_FAILED);
    const std::string last = std::to_string(result.iter);
    const std::string message = result.message;
    EXPECT_EQ(message.rfind("iteration " + last + ": the ", 0), 0u) << message;
    EXPECT_NE(message.find("the explicit step is unstable"), std::string::npos) << message;
    ASSERT_GE(j.events.size(), 4u);
    const std::vector<std::string> tail(j.events.end() - 4, j.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"refresh " + last, "snapshot " + last, "end " + last,
                                              "failure: " + message + " " + last}));
}

// The soundness check on columns longer than its vector registers: one bad node anywhere makes
// the new level unsound; zeros, signed zeros and the largest double are sound.
TEST(Engine, SoundnessCheckFindsOneBadNodeAnywhere)
{
    const struct {
        const char* what;
        bool alpha; // the bad value goes into alpha, else into T
        double value;
        int sound;
    } cases[] = {
        {"negative area", true, -1e-300, 0},          {"NaN area", true, NAN, 0},
        {"infinite area", true, INFINITY, 0},         {"zero area", true, 0.0, 1},
        {"negative zero area", true, -0.0, 1},        {"largest area", true, DBL_MAX, 1},
        {"NaN temperature", false, NAN, 0},           {"infinite temperature", false, -INFINITY, 0},
        {"negative temperature", false, -DBL_MAX, 1},
    };
    for (int numSpace : {1, 7, 40, 100}) {
        parameter p = make_record(numSpace);
        for (int i = 0; i <= numSpace; i++) p.alpha[1][i] = p.T[1][i] = 1;
        EXPECT_EQ(step_is_sound(&p, 1), 1) << numSpace;
        for (const auto& c : cases)
            for (int at = 0; at <= numSpace; at++) {
                double* level = c.alpha ? p.alpha[1] : p.T[1];
                level[at] = c.value;
                EXPECT_EQ(step_is_sound(&p, 1), c.sound)
                    << c.what << " at " << at << " of " << numSpace;
                level[at] = 1;
            }
        free_profiles(&p);
    }
}

// A stepper of one's own: it gets its options, fails on the iteration it is told to, and is
// finished once.
struct fake_scheme {
    int failAt;
    int steps = 0;
    int finished = 0;
};

int fake_start(void** state, parameter*, const void* options, char*, size_t)
{
    *state = (void*)options;
    return 1;
}
int fake_step(void* state, parameter*, int iter, char* message, size_t size)
{
    fake_scheme* f = (fake_scheme*)state;
    f->steps++;
    if (iter < f->failAt) return 1;
    snprintf(message, size, "the solver gave up");
    return 0;
}
void fake_finish(void* state)
{
    ((fake_scheme*)state)->finished++;
}

TEST(Engine, AFailingStepperIsReportedAfterTheEndSequence)
{
    const engine_stepper fake = {"fake", fake_start, fake_step, fake_finish, NULL,
                                 NULL,   NULL,       NULL,      NULL,        NULL};
    fake_scheme scheme{3};
    journal j;
    engine_result result;
    EXPECT_EQ(run(worked_settings(), &j, &result, &fake, &scheme), ENGINE_FAILED);
    EXPECT_EQ(result.end, ENGINE_END_FAILED);
    EXPECT_EQ(scheme.steps, 3);
    EXPECT_EQ(scheme.finished, 1);
    EXPECT_EQ(result.iter, 3);
    EXPECT_STREQ(result.message, "the solver gave up");
    EXPECT_EQ(j.events.back(), "failure: the solver gave up 3");
}

TEST(Engine, ReportObserverWritesHeaderAndSnapshotsAndOpensOnlyARunThatStarts)
{
    char path[] = "/tmp/foamfreeze-engine-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(path);

    settings_values s = worked_settings();
    set_setting(&s, "bubbleD", 0);
    engine_report report = {path, NULL, NULL, 0};
    engine_observer o = engine_report_observer(&report);
    engine_job job = {&s, NULL, NULL, &o, 1, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_BAD_SETTINGS);
    EXPECT_TRUE(engine_report_close(&report));
    EXPECT_NE(access(path, F_OK), 0) << "a refused run creates no report";

    s = worked_settings(); // snapshots after iterations 1 and the final 21
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE);
    EXPECT_TRUE(engine_report_close(&report));
    FILE* f = fopen(path, "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    for (int c; (c = fgetc(f)) != EOF;) text += (char)c;
    fclose(f);
    unlink(path);
    EXPECT_EQ(text.rfind("#parameters in real world:\n", 0), 0u);
    EXPECT_NE(text.find("iterations: 0 total"), std::string::npos);
    EXPECT_NE(text.find("iterations: 20 total"), std::string::npos);
    size_t titles = 0;
    for (size_t at = 0; (at = text.find("#time passed", at)) != std::string::npos; at++) titles++;
    EXPECT_EQ(titles, 2u);

    engine_report missing = {"/nonexistent-dir/report.txt", NULL, NULL, 0};
    o = engine_report_observer(&missing);
    EXPECT_EQ(engine_run(&job, &result), ENGINE_NO_OUTPUT);
    EXPECT_STREQ(
        result.message,
        "cannot open the report \"/nonexistent-dir/report.txt\": No such file or directory");
}

std::string read_text(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    std::string text;
    if (f == NULL) return text;
    for (int c; (c = fgetc(f)) != EOF;) text += (char)c;
    fclose(f);
    return text;
}

// A fresh, empty folder; removed with what is in it by the test.
std::string empty_dir()
{
    char dir[] = "/tmp/foamfreeze-tables-XXXXXX";
    return mkdtemp(dir) ? std::string(dir) : std::string();
}

size_t entries(const std::string& dir)
{
    size_t n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) n++;
        closedir(d);
    }
    return n;
}

TEST(Engine, TablesObserverWithoutPathsTakesNoPartAndWritesNothing)
{
    const std::string dir = empty_dir();
    ASSERT_FALSE(dir.empty());
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0); // where a relative name would land
    engine_tables tables = {};
    tables.timeInterv = 0.01;
    const engine_observer o = engine_tables_observer(&tables);
    EXPECT_EQ(o.start, nullptr);
    EXPECT_EQ(o.begin, nullptr);
    EXPECT_EQ(o.refresh, nullptr);
    EXPECT_EQ(o.end, nullptr);
    const settings_values s = worked_settings();
    const engine_job job = {&s, NULL, NULL, &o, 1, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE);
    EXPECT_TRUE(engine_tables_close(&tables));
    EXPECT_EQ(entries(dir), 0u);
    ASSERT_EQ(chdir(home), 0);
    rmdir(dir.c_str());
}

// The header row, comments before any number, then one row per node and instant: the start,
// every 0.1 s (iterations 10 and 20) and the end (21).
TEST(Engine, TablesHoldEveryInstantOnceAndARefusedRunLeavesNone)
{
    const std::string dir = empty_dir();
    ASSERT_FALSE(dir.empty());
    const std::string profiles = dir + "/r.profiles.csv";
    const std::string fronts = dir + "/r.fronts.csv";
    engine_tables tables = {};
    tables.profilesPath = profiles.c_str();
    tables.frontsPath = fronts.c_str();
    tables.timeInterv = 0.01;
    journal refusing;
    refusing.refuse = ENGINE_REFUSED;
    engine_observer o[2] = {engine_tables_observer(&tables), observe(&refusing)};
    const settings_values s = worked_settings();
    engine_job job = {&s, NULL, NULL, o, 2, 0};
    engine_result result;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_REFUSED);
    EXPECT_TRUE(engine_tables_close(&tables));
    EXPECT_EQ(entries(dir), 0u) << "a refused run leaves no table";

    o[0] = engine_tables_observer(&tables);
    job.observerCount = 1;
    job.saveEvery = 0.1;
    EXPECT_EQ(engine_run(&job, &result), ENGINE_DONE);
    EXPECT_TRUE(engine_tables_close(&tables));
    for (const std::string& path : {profiles, fronts}) {
        const std::string text = read_text(path);
        size_t comments = 0, header = 0, rows = 0;
        bool commentAfterData = false, headerFirst = text.rfind("time_s,iteration,", 0) == 0;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (line[0] == '#') {
                comments++;
                commentAfterData |= rows > 0;
            } else if (line.rfind("time_s,iteration,", 0) == 0) {
                header++;
            } else {
                rows++;
            }
        }
        EXPECT_GT(comments, 0u) << path;
        EXPECT_FALSE(commentAfterData) << path;
        EXPECT_TRUE(headerFirst) << path;
        EXPECT_EQ(header, 1u) << path;
        EXPECT_EQ(rows, path == profiles ? 4u * 101u : 4u) << path;
    }
    const std::string text = read_text(profiles);
    EXPECT_NE(text.find("\n0.1,10,0,0.1,"), std::string::npos) << "instant 0.1 s, node 0";
    EXPECT_NE(text.find("\n0.2,20,"), std::string::npos) << "instant 0.2 s";
    EXPECT_NE(text.find("\n0.21,21,0,0.1,"), std::string::npos)
        << "the end's first row: 21 x 0.01 s, node 0 at the top, shortest round-trip numbers";
    unlink(profiles.c_str());
    unlink(fronts.c_str());
    rmdir(dir.c_str());
}

// The watch sees every step: its largest liquid fraction, where and when, is the largest over all
// steps that a plain scan of each new level finds; a low wet limit is passed at the first step.
struct every_step {
    double wettest = -1, depth = 0, time = 0;
    double heightStep = 0;
};

void scan_every_step(void* context, const parameter* p, int iter)
{
    every_step* e = (every_step*)context;
    const double* a = p->alpha[level_new(iter)];
    for (int i = 0; i <= p->numSpace; i++)
        if (a[i] * p->n[i] > e->wettest) {
            e->wettest = a[i] * p->n[i];
            e->depth = i * p->height * p->lengthScale / p->numSpace;
            e->time = iter * 0.01;
        }
}

TEST(Engine, TheWatchMeasuresAfterEveryStepAndLocatesTheFreezing)
{
    const settings_values s = worked_settings();
    engine_watch watch = {};
    watch.wetLimit = 1e-12;
    watch.timeInterv = 0.01;
    watch.zigzag = 1;
    every_step plain;
    engine_observer o[2] = {engine_watch_observer(&watch), {}};
    o[1].context = &plain;
    o[1].step = scan_every_step;
    const engine_job job = {&s, NULL, NULL, o, 2, 0.05};
    engine_result result;
    ASSERT_EQ(engine_run(&job, &result), ENGINE_DONE);
    EXPECT_EQ(watch.wetMax, plain.wettest);
    EXPECT_DOUBLE_EQ(watch.wetMaxDepth, plain.depth);
    EXPECT_EQ(watch.wetMaxTime, plain.time);
    EXPECT_EQ(watch.wetSince, 0.0) << "wetter than the limit from the start";
    EXPECT_GT(watch.wetThicknessMax, 0.0);
    EXPECT_LE(watch.column.upper, watch.column.lower);
    EXPECT_TRUE(isnan(watch.frozenTime)) << "the worked column ends at its limit";
}

// Runs share nothing: several at once on threads end exactly as one alone.
TEST(Engine, RunsOnThreadsAreIndependent)
{
    settings_values s = worked_settings();
    set_setting(&s, "maxIter", 300);
    journal alone;
    engine_result result;
    run(s, &alone, &result);

    std::vector<journal> journals(4);
    std::vector<std::thread> threads;
    for (journal& j : journals)
        threads.emplace_back([&s, &j] {
            engine_result r;
            run(s, &j, &r);
        });
    for (std::thread& t : threads) t.join();
    for (const journal& j : journals) {
        EXPECT_EQ(j.events, alone.events);
        EXPECT_EQ(j.lastT, alone.lastT);
    }
}

} // namespace
