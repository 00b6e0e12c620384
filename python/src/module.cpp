// foamfreeze._engine: the engine's settings table, its checks and engine_run, for the Python
// package. Thin on purpose: every rule, default and formula stays in the library's sources; this
// file only moves values between Python and the engine's own structures.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "api/api.h"

namespace py = pybind11;

namespace {

// A stop request a caller may set from any thread; the run reads it where the loop asks
// whether to keep going.
struct stop_token {
    std::atomic<int> stop{0};
};

const char* type_name(ff_type type)
{
    switch (type) {
    case FF_REAL: return "real";
    case FF_WHOLE: return "whole";
    case FF_CHOICE: return "choice";
    case FF_TEXT: return "text";
    }
    return "";
}

py::list split_words(const char* words)
{
    py::list out;
    std::string word;
    for (const char* p = words;; p++) {
        if (*p == '|' || *p == '\0') {
            if (!word.empty()) out.append(word);
            word.clear();
            if (*p == '\0') break;
        } else word += *p;
    }
    return out;
}

// The public settings table, row by row, in form order.
py::list table_rows()
{
    py::list rows;
    for (int k = 0; k < ff_settings_count(); k++) {
        const ff_setting* s = ff_settings_row(k);
        py::dict row;
        row["key"] = s->key;
        row["type"] = type_name(s->type);
        row["unit"] = s->unit;
        row["default"] = s->type == FF_REAL    ? py::object(py::float_(s->defaultValue))
                         : s->type == FF_WHOLE ? py::object(py::int_((long long)s->defaultValue))
                                               : py::object(py::str(s->defaultText));
        row["rule"] = ff_rule_name(s->rule);
        row["allowed"] = ff_rule_allowed(s->rule);
        row["group"] = s->group;
        row["label"] = s->label;
        row["help"] = s->help;
        row["schemes"] = split_words(s->schemes);
        row["choices"] = split_words(s->choices);
        rows.append(row);
    }
    return rows;
}

// A complete settings mapping as the public values; the words stay alive in words.
void read_public(const py::dict& settings, ff_values* values, std::vector<std::string>* words)
{
    ff_values_default(values);
    words->assign(ff_settings_count(), std::string());
    for (int k = 0; k < ff_settings_count(); k++) {
        const ff_setting* s = ff_settings_row(k);
        const py::str key(s->key);
        if (!settings.contains(key)) continue;
        const py::object v = settings[key];
        if (s->type == FF_REAL) values->real[k] = v.cast<double>();
        else if (s->type == FF_WHOLE) values->whole[k] = v.cast<long long>();
        else {
            (*words)[k] = v.cast<std::string>();
            values->text[k] = (*words)[k].c_str();
        }
    }
}

py::dict problem_dict(const ff_problem& p)
{
    py::dict out;
    out["key"] = std::string(p.key);
    out["value"] = std::string(p.value);
    out["message"] = std::string(p.message);
    out["warning"] = p.warning != 0;
    return out;
}

// Every problem the engine finds in the settings, errors and warnings, without running.
py::list check(const py::dict& settings)
{
    ff_values values;
    std::vector<std::string> words;
    read_public(settings, &values, &words);
    ff_problems problems;
    ff_check(&values, &problems);
    py::list out;
    for (int k = 0; k < problems.count; k++) out.append(problem_dict(problems.problem[k]));
    return out;
}

// What "auto" chooses for the grid and the step: (values with the choices, lines), or the
// problem that kept it from choosing.
py::dict choose_auto(const py::dict& settings, bool numSpace, bool timeInterv)
{
    ff_values values;
    std::vector<std::string> words;
    read_public(settings, &values, &words);
    ff_auto chosen;
    py::dict out;
    if (!ff_advise_auto(&values, numSpace, timeInterv, &chosen)) {
        out["problem"] = problem_dict(chosen.problem);
        return out;
    }
    out["numSpace"] = values.whole[ff_settings_find("numSpace")];
    out["timeInterv"] = values.real[ff_settings_find("timeInterv")];
    py::list lines;
    for (int k = 0; k < chosen.lines; k++) lines.append(std::string(chosen.line[k]));
    out["lines"] = lines;
    return out;
}

// The stability advice for the settings, and the cause of a failed step's message.
py::dict advise(const py::dict& settings, const std::string& failure)
{
    ff_values values;
    std::vector<std::string> words;
    read_public(settings, &values, &words);
    ff_advice advice;
    ff_advise(&values, &advice);
    py::dict out;
    out["max_time_interv"] = advice.maxTimeInterv;
    out["suggested_time_interv"] = advice.suggestedTimeInterv;
    out["suggested_num_space"] = advice.suggestedNumSpace;
    out["summary"] = std::string(advice.summary);
    py::list warnings;
    for (int k = 0; k < advice.warningCount; k++) warnings.append(problem_dict(advice.warning[k]));
    out["warnings"] = warnings;
    if (!failure.empty()) {
        char explained[2048];
        ff_advise_explain(&values, failure.c_str(), explained, sizeof explained);
        out["failure"] = std::string(explained);
    }
    return out;
}

// The estimated error of the time to full freezing of the settings' run, whose own located
// freezing time is fine_time s (NaN: solve it too); None where accuracy is 0.
py::object estimate(const py::dict& settings, double fineTime)
{
    ff_values values;
    std::vector<std::string> words;
    read_public(settings, &values, &words);
    ff_estimate e;
    {
        py::gil_scoped_release released;
        ff_estimate_error(&values, fineTime, &e);
    }
    if (!e.asked) return py::none();
    py::dict out;
    out["made"] = (bool)e.made;
    out["conservative"] = (bool)e.conservative;
    out["error"] = e.error;
    out["converged_time"] = e.converged;
    out["fronts_error"] = e.frontsError;
    out["order"] = e.order;
    out["grids"] = py::make_tuple(e.grids[0], e.grids[1], e.grids[2]);
    out["times"] = py::make_tuple(e.times[0], e.times[1], e.times[2]);
    out["from_implicit"] = (bool)e.fromImplicit;
    out["uncertainty"] = e.uncertainty;
    out["why"] = std::string(e.why);
    return out;
}

// What the Python side hears during a run: the stop token, and frames for on_refresh (and
// progress), taken with the GIL held.
struct listener {
    stop_token* token;
    py::object on_refresh; // callable(frame dict) -> None, or None
    int mainThread;  // signals reach Python only on its main thread: only there are they checked
    int interrupted; // 1 once a signal handler raised: the run stops, the error waits
    py::error_already_set* error;
    int frames;                      // seen so far
    py::object on_warning;           // callable(text) -> None, or None
    std::vector<std::string> warned; // the watch's warnings in the engine's words, as they came
};

int listener_keep_going(void* context)
{
    const listener* l = (const listener*)context;
    return !l->interrupted && l->token->stop.load(std::memory_order_relaxed) == 0;
}

py::array_t<double> array_of(const double* values, int count)
{
    py::array_t<double> a(count);
    std::copy(values, values + count, a.mutable_data());
    return a;
}

py::dict frame_dict(const ff_frame* f)
{
    const ff_column& c = f->watch->column;
    py::dict frame;
    frame["iteration"] = f->iteration;
    frame["time_s"] = f->time;
    frame["upper_front_depth_m"] = c.upper;
    frame["lower_front_depth_m"] = c.lower;
    frame["frozen_share"] = c.frozenShare;
    frame["total_liquid_m"] = c.liquid;
    frame["warmest_K"] = c.warmest;
    frame["pool_depth_m"] = f->pool;
    frame["solver_steps"] = f->solverSteps;
    frame["liquid_fraction"] = array_of(f->liquid, f->nodes);
    frame["pb_area_m2"] = array_of(f->area, f->nodes);
    frame["temperature_K"] = array_of(f->temperature, f->nodes);
    return frame;
}

// At every refresh (not the start's frame), with the GIL: a pending Ctrl-C stops the run (the
// end sequence still runs, so the files end cleanly); otherwise the frame goes to the callback.
// An exception the callback raises stops the run the same way and is raised once the run has
// ended.
int listener_frame(void* context, const ff_frame* f)
{
    listener* l = (listener*)context;
    if (l->frames++ == 0) return 1;
    if (l->interrupted || (l->on_refresh.is_none() && !l->mainThread)) return 1;
    py::gil_scoped_acquire gil;
    try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (!l->on_refresh.is_none()) l->on_refresh(frame_dict(f));
    } catch (py::error_already_set& e) {
        l->error = new py::error_already_set(std::move(e));
        l->interrupted = 1;
    }
    return 1;
}

// A warning of the watch, once each kind: its words kept for the result and, with the GIL, given
// to on_warning; an exception there stops the run as one in on_refresh does.
void listener_warning(void* context, const ff_warning* w)
{
    listener* l = (listener*)context;
    char text[1024];
    l->warned.push_back(ff_warning_text(w->kind, w->watch, text, sizeof text));
    if (l->interrupted || l->on_warning.is_none()) return;
    py::gil_scoped_acquire gil;
    try {
        l->on_warning(l->warned.back());
    } catch (py::error_already_set& e) {
        l->error = new py::error_already_set(std::move(e));
        l->interrupted = 1;
    }
}

const char* status_name(ff_status status)
{
    switch (status) {
    case FF_RUN_DONE: return "done";
    case FF_RUN_FAILED: return "failed";
    case FF_RUN_ABORTED: return "aborted";
    case FF_RUN_BAD_SETTINGS: return "bad_settings";
    case FF_RUN_NO_MEMORY: return "no_memory";
    case FF_RUN_NO_OUTPUT: return "no_output";
    case FF_RUN_REFUSED: return "refused";
    }
    return "unknown";
}

// What the watch saw over the run, by name (SI units; NaN where nothing happened).
py::dict watch_dict(const ff_watch* w)
{
    py::dict out;
    out["liquid_start_m"] = w->liquidStart;
    out["liquid_end_m"] = w->column.liquid;
    out["wettest_fraction"] = w->wetMax;
    out["wettest_depth_m"] = w->wetMaxDepth;
    out["wettest_time_s"] = w->wetMaxTime;
    out["over_wet_thickness_max_m"] = w->wetThicknessMax;
    out["over_wet_since_s"] = w->wetSince;
    out["over_wet_since_fraction"] = w->wetSinceFraction;
    out["over_wet_since_depth_m"] = w->wetSinceDepth;
    out["zigzag_time_s"] = w->zigzagTime;
    out["zigzag_depth_m"] = w->zigzagDepth;
    out["zigzag_amplitude_K"] = w->zigzagAmplitude;
    out["frozen_time_s"] = w->frozenTime;
    out["frozen_depth_m"] = w->frozenDepth;
    out["save_every_s"] = w->saveEvery;
    out["overfull_time_s"] = w->overfullTime;
    out["overfull_fraction"] = w->overfullFraction;
    out["overfull_depth_m"] = w->overfullDepth;
    return out;
}

// Why the loop ended, in the Python API's words.
const char* end_name(ff_end end)
{
    switch (end) {
    case FF_END_NONE: return "not started";
    case FF_END_FROZEN: return "frozen";
    case FF_END_ITERATION_LIMIT: return "iteration limit";
    case FF_END_TIME_LIMIT: return "time limit";
    case FF_END_STOPPED: return "stopped";
    case FF_END_FAILED: return "failed";
    case FF_END_ABORTED: return "aborted";
    case FF_END_COUNTER: return "counter";
    }
    return "unknown";
}

const char* cause_name(ff_cause cause)
{
    switch (cause) {
    case FF_CAUSE_NONE: return "none";
    case FF_CAUSE_STEP: return "step";
    case FF_CAUSE_GRID: return "grid";
    case FF_CAUSE_UNKNOWN: return "unknown";
    }
    return "unknown";
}

// One run into report, profiles and fronts through ff_run, the GIL released while it works.
py::dict run(const py::dict& settings, const std::string& report, const std::string& profiles,
             const std::string& fronts, stop_token& token, py::object on_refresh,
             py::object on_warning)
{
    ff_values values;
    std::vector<std::string> words;
    read_public(settings, &values, &words);
    const bool mainThread = PyThread_get_thread_ident()
                            == py::module_::import("threading")
                                   .attr("main_thread")()
                                   .attr("ident")
                                   .cast<unsigned long>();
    listener l = {&token, on_refresh, mainThread, 0, NULL, 0, on_warning, {}};
    ff_listener heard = {};
    heard.context = &l;
    heard.keep_going = listener_keep_going;
    heard.frame = listener_frame;
    heard.warning = listener_warning;
    const ff_outputs outputs = {report.c_str(), profiles.c_str(), fronts.c_str(), NULL};
    std::unique_ptr<ff_result> result(new ff_result());
    {
        py::gil_scoped_release release;
        ff_run(&values, &outputs, &heard, result.get());
    }
    if (l.error != NULL) {
        py::error_already_set error = std::move(*l.error);
        delete l.error;
        throw error;
    }
    const ff_result& r = *result;
    py::dict out;
    // Every figure of the engine's table by its key (counts and yes/no as ints); the lines below
    // add the words and the older names.
    for (int k = 0; k < ff_result_count(); k++) {
        const ff_figure* f = ff_result_row(k);
        const double v = ff_result_figure(&r, k);
        if (f->type == FF_FIGURE_REAL) out[f->key] = v;
        else out[f->key] = (long long)v;
    }
    out["status"] = status_name(r.status);
    out["end"] = end_name(r.end);
    out["iterations"] = r.iterations;
    out["time_s"] = r.time;
    out["frozen"] = r.frozen != 0;
    out["frozen_time_s"] = r.frozenTime;
    out["meeting_depth_m"] = r.meetingDepth;
    out["message"] = std::string(r.message);
    out["explained"] = std::string(r.explained);
    out["cause"] = cause_name(r.cause);
    out["stopped"] = token.stop.load() != 0;
    out["report_written"] = r.reportWritten != 0;
    out["tables_written"] = r.tablesWritten != 0;
    out["report_error"] = r.reportWritten ? std::string() : std::string(strerror(r.reportError));
    // Only a scheme with figures of its own (an adaptive one, a pool) has these.
    out["pool_depth_m"] = r.hasFigures ? py::object(py::float_(r.pool)) : py::none();
    out["solver_steps"] = r.hasFigures ? py::object(py::int_(r.solverSteps)) : py::none();
    out["note"] = std::string(r.note);
    out["watch"] = watch_dict(&r.watch);
    py::list warned;
    for (const std::string& text : l.warned) warned.append(text);
    out["watch_warnings"] = warned;
    return out;
}

} // namespace

PYBIND11_MODULE(_engine, m)
{
    m.doc() = "The foamfreeze engine: its settings table, checks and runs.";
    py::class_<stop_token>(m, "StopToken")
        .def(py::init<>())
        .def("set", [](stop_token& t) { t.stop.store(1); })
        .def_property_readonly("is_set", [](const stop_token& t) { return t.stop.load() != 0; });
    m.def("table", &table_rows, "The rows of the engine's settings tables.");
    m.def(
        "groups",
        [] {
            py::list out;
            for (int k = 0; k < ff_settings_group_count(); k++) out.append(ff_settings_group(k));
            return out;
        },
        "The groups of the settings, in the order settings files list them.");
    m.def(
        "figures",
        [] {
            const char* types[] = {"real", "int", "long"};
            py::list out;
            for (int k = 0; k < ff_result_count(); k++) {
                const ff_figure* f = ff_result_row(k);
                py::dict row;
                row["key"] = f->key;
                row["unit"] = f->unit;
                row["type"] = types[f->type];
                row["help"] = f->help;
                out.append(row);
            }
            return out;
        },
        "The rows of the engine's table of a run's figures, in their order.");
    m.def(
        "number_text",
        [](double value) {
            char text[64];
            return std::string(ff_number_text(value, text, sizeof text));
        },
        py::arg("value"), "A double as settings files write it: short, and exact when read back.");
    m.def("check", &check, py::arg("settings"),
          "Every problem (errors and warnings) the engine finds in the settings.");
    m.def("choose_auto", &choose_auto, py::arg("settings"), py::arg("numSpace"),
          py::arg("timeInterv"), "What auto chooses for the grid and the step.");
    m.def("advise", &advise, py::arg("settings"), py::arg("failure") = std::string(),
          "The stability advice for the settings, and the cause of a failed step.");
    m.def("estimate", &estimate, py::arg("settings"), py::arg("fine_time"),
          "The estimated error of the run's time to full freezing, from coarser runs.");
    m.def("run", &run, py::arg("settings"), py::arg("report"), py::arg("profiles"),
          py::arg("fronts"), py::arg("token"), py::arg("on_refresh") = py::none(),
          py::arg("on_warning") = py::none(),
          "One run of the engine into the report and its two tables.");
}
