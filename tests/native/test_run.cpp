// ff_run: what its result and its listener say is what the run's files say, for every way a
// run ends that a front end prints.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "foamfreeze.h"

namespace {

using settings = api_settings;

// A small column that freezes through in a few thousand iterations.
const char* const small = "numSpace=20 foamHeight=0.01 plotFreq=100 printFreq=100";

// Hears a run: stops after `passes` passes (never for a negative count), keeps the frames'
// iterations and the warnings.
struct heard {
    int passes = -1;
    int asked = 0;
    std::vector<int> frames;
    std::vector<int> warnings;
    double wetSince = NAN;
    int instants = 0;
};

ff_listener listener_of(heard* h)
{
    ff_listener l = {};
    l.context = h;
    l.keep_going = [](void* c) {
        heard* h = (heard*)c;
        return h->passes < 0 || h->asked++ < h->passes ? 1 : 0;
    };
    l.frame = [](void* c, const ff_frame* f) {
        ((heard*)c)->frames.push_back(f->iteration);
        return 1;
    };
    l.warning = [](void* c, const ff_warning* w) {
        heard* h = (heard*)c;
        h->warnings.push_back(w->kind);
        if (w->kind == FF_WARN_WET_LIMIT) h->wetSince = w->watch->wetSince;
    };
    l.instant = [](void* c, const ff_instant*) { ((heard*)c)->instants++; };
    return l;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last data row of a CSV table, by column name.
struct last_row {
    std::vector<std::string> names;
    std::vector<double> values;

    explicit last_row(const std::string& path)
    {
        std::istringstream in(read_file(path));
        std::string line, header, last;
        std::getline(in, header);
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') last = line;
        std::istringstream h(header), v(last);
        std::string cell;
        while (std::getline(h, cell, ',')) names.push_back(cell);
        while (std::getline(v, cell, ',')) values.push_back(strtod(cell.c_str(), NULL));
    }
    double operator[](const std::string& name) const
    {
        for (size_t k = 0; k < names.size(); k++)
            if (names[k] == name) return values.at(k);
        ADD_FAILURE() << "no column " << name;
        return NAN;
    }
};

// The "iterations:" of the report's last snapshot.
long last_snapshot(const std::string& report)
{
    const std::string text = read_file(report);
    const size_t at = text.rfind("iterations: ");
    return at == std::string::npos ? -1 : atol(text.c_str() + at + 12);
}

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ff_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        report = dir + "/r.txt";
        fronts = dir + "/r.fronts.csv";
        profiles = dir + "/r.profiles.csv";
    }
    void TearDown() override
    {
        for (const std::string& f : {report, fronts, profiles}) unlink(f.c_str());
        rmdir(dir.c_str());
    }
    ff_status run(const char* changes, heard* h)
    {
        settings s(changes);
        const ff_outputs outputs = {report.c_str(), profiles.c_str(), fronts.c_str(), NULL};
        const ff_listener l = listener_of(h);
        return ff_run(&s.values, &outputs, &l, &result);
    }
    std::string dir, report, fronts, profiles;
    ff_result result;
};

TEST_F(Run, AFrozenRunSaysWhatItsFilesSay)
{
    heard h;
    ASSERT_EQ(run(small, &h), FF_RUN_DONE) << result.message;
    EXPECT_EQ(result.end, FF_END_FROZEN);
    EXPECT_TRUE(result.frozen);
    const last_row row(fronts);
    EXPECT_EQ(result.frozenTime, row["fronts_met_time_s"]);
    EXPECT_EQ(result.meetingDepth, row["fronts_met_depth_m"]);
    EXPECT_EQ(result.iterations, (int)row["iteration"]);
    EXPECT_EQ(result.watch.column.upper, row["upper_front_depth_m"]);
    EXPECT_EQ(result.watch.column.liquid, row["total_liquid_m"]);
    EXPECT_EQ(result.iterations - 1, last_snapshot(report));
    EXPECT_EQ(result.time, result.iterations * 0.05);
    EXPECT_GT(result.frozenTime, result.time - 0.05);
    EXPECT_LE(result.frozenTime, result.time);
    // A frame at the start, every plotFreq iterations and at the end.
    ASSERT_GE(h.frames.size(), 3u);
    EXPECT_EQ(h.frames.front(), 0);
    EXPECT_EQ(h.frames[1], 101);
    EXPECT_EQ(h.frames.back(), result.iterations);
    EXPECT_GE(h.instants, 2);
    EXPECT_STREQ(result.message, "");
    EXPECT_TRUE(result.reportWritten && result.tablesWritten);
}

TEST_F(Run, AStoppedRunSaysWhereItStopped)
{
    heard h;
    h.passes = 7;
    ASSERT_EQ(run(small, &h), FF_RUN_DONE) << result.message;
    EXPECT_EQ(result.end, FF_END_STOPPED);
    EXPECT_EQ(result.iterations, 7);
    EXPECT_FALSE(result.frozen);
    EXPECT_TRUE(isnan(result.frozenTime));
    EXPECT_TRUE(isnan(last_row(fronts)["fronts_met_time_s"]));
    EXPECT_EQ((int)last_row(fronts)["iteration"], 7);
    EXPECT_EQ(last_snapshot(report), 6);
    EXPECT_EQ(h.frames.back(), 7);
}

// Each warning once, as the watch's record at the end has it.
TEST_F(Run, AWarningIsToldOnceWithTheWatchOfItsStep)
{
    heard h;
    ASSERT_EQ(run("numSpace=20 foamHeight=0.01 maxIter=300 wetLimit=0.001", &h), FF_RUN_DONE);
    ASSERT_EQ(h.warnings, std::vector<int>{FF_WARN_WET_LIMIT}) << result.watch.wetMax;
    EXPECT_EQ(h.wetSince, result.watch.wetSince);
    EXPECT_EQ(result.watch.wetLimit, 0.001);
    EXPECT_EQ(result.end, FF_END_ITERATION_LIMIT);
}

TEST_F(Run, AFailedStepNamesItsCauseAndARefusedRunWritesNothing)
{
    heard h;
    ASSERT_EQ(run("numSpace=20 foamHeight=0.01 timeInterv=5", &h), FF_RUN_FAILED);
    EXPECT_EQ(result.end, FF_END_FAILED);
    EXPECT_EQ(result.cause, FF_CAUSE_STEP);
    EXPECT_NE(strstr(result.message, "unstable"), nullptr) << result.message;
    EXPECT_NE(strstr(result.explained, "; the cause: "), nullptr) << result.explained;
    EXPECT_TRUE(result.reportWritten);

    TearDown();
    SetUp();
    heard none;
    EXPECT_EQ(run("foamHeight=-1", &none), FF_RUN_BAD_SETTINGS);
    EXPECT_NE(strstr(result.message, "\"foamHeight\""), nullptr) << result.message;
    EXPECT_TRUE(none.frames.empty());
    EXPECT_NE(access(dir.c_str(), F_OK), -1);
    EXPECT_EQ(access(report.c_str(), F_OK), -1);
    EXPECT_EQ(access(fronts.c_str(), F_OK), -1);
}

TEST_F(Run, TheChosenAutoValuesComeBackAndTheSchemesNoteIsKept)
{
    settings s("numSpace=20 foamHeight=0.01 maxIter=10 scheme=implicit");
    ff_auto chosen = {};
    chosen.lines = 1;
    snprintf(chosen.line[0], sizeof chosen.line[0], "%s", "numSpace = auto: 20 (test)");
    const ff_outputs outputs = {report.c_str(), NULL, NULL, &chosen};
    ASSERT_EQ(ff_run(&s.values, &outputs, NULL, &result), FF_RUN_DONE) << result.message;
    EXPECT_EQ(result.autoLines, 1);
    EXPECT_STREQ(result.autoLine[0], "numSpace = auto: 20 (test)");
    EXPECT_NE(result.note[0], '\0');
    EXPECT_NE(read_file(report).find(result.note), std::string::npos);
    EXPECT_TRUE(result.hasFigures);
}

// Every figure of the table reads its own field: no two rows share bytes, each lies in the
// result, and a frozen run gives each a finite value or NaN (never a misread int or long).
TEST_F(Run, EveryFigureReadsItsOwnFieldOfAFrozenRun)
{
    heard h;
    ASSERT_EQ(run(small, &h), FF_RUN_DONE) << result.message;
    std::vector<char> used(sizeof result, 0);
    std::set<std::string> keys;
    for (int k = 0; k < ff_result_count(); k++) {
        const ff_figure* f = ff_result_row(k);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(keys.insert(f->key).second) << f->key;
        EXPECT_EQ(ff_result_find(f->key), k);
        const size_t size = f->type == FF_FIGURE_REAL  ? sizeof(double)
                            : f->type == FF_FIGURE_INT ? sizeof(int)
                                                       : sizeof(long);
        ASSERT_LE(f->offset + size, sizeof result) << f->key;
        EXPECT_EQ(f->offset % size, 0u) << f->key;
        for (size_t b = f->offset; b < f->offset + size; b++) EXPECT_EQ(used[b]++, 0) << f->key;
        const double v = ff_result_figure(&result, k);
        EXPECT_TRUE(isfinite(v) || isnan(v)) << f->key;
        EXPECT_TRUE(f->help[0] != '\0') << f->key;
    }
    EXPECT_EQ(ff_result_row(ff_result_count()), nullptr);
    EXPECT_TRUE(isnan(ff_result_figure(&result, -1)));
    EXPECT_EQ(ff_result_find("noSuchFigure"), -1);
    // The fields a person checks first, against the result's own names.
    const struct {
        const char* key;
        double value;
    } expected[] = {
        {"iterations", (double)result.iterations},
        {"time", result.time},
        {"frozen", 1.0},
        {"frozenTime", result.frozenTime},
        {"meetingDepth", result.meetingDepth},
        {"upper", result.watch.column.upper},
        {"liquid", result.watch.column.liquid},
        {"liquidStart", result.watch.liquidStart},
        {"wetMax", result.watch.wetMax},
        {"solverSteps", (double)result.solverSteps},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ff_result_figure(&result, ff_result_find(e.key)), e.value) << e.key;
}

} // namespace

// Instants so close that those of a step no longer differ in a double: the run goes on (or
// fails in its own words) instead of counting instants forever.
TEST_F(Run, InstantsBeyondADoublesResolutionEnd)
{
    heard h;
    const ff_status status =
        run("scheme=implicit numSpace=20 foamHeight=0.01 saveEvery=1e-300 maxIter=3", &h);
    EXPECT_TRUE(status == FF_RUN_DONE || status == FF_RUN_FAILED) << result.message;
    EXPECT_GE(result.iterations, 1) << result.message;
}
