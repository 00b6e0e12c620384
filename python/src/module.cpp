// foamfreeze._engine: the engine's settings table, its checks and engine_run, for the Python
// package. Thin on purpose: every rule, default and formula stays in the library's sources; this
// file only moves values between Python and the engine's own structures.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <string>
#include <vector>

#include "api/api.h"
#include "engine/engine.h"
#include "model/model.h"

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
    out["why"] = std::string(e.why);
    return out;
}

// What the Python side hears during a run: the stop token, frames for on_frame and progress,
// and the scheme's figures. Frames are taken with the GIL held, at refreshes only.
struct listener {
    stop_token* token;
    py::object on_refresh;     // callable(frame dict) -> None, or None
    const engine_watch* watch; // the column at the refresh, as the watch measured it
    engine_figures figures;
    int hasFigures;
    int mainThread;  // signals reach Python only on its main thread: only there are they checked
    int interrupted; // 1 once a signal handler raised: the run stops, the error waits
    py::error_already_set* error;
};

int listener_keep_going(void* context)
{
    const listener* l = (const listener*)context;
    return !l->interrupted && l->token->stop.load(std::memory_order_relaxed) == 0;
}

void listener_figures(void* context, const engine_figures* figures)
{
    listener* l = (listener*)context;
    l->figures = *figures;
    l->hasFigures = 1;
}

py::dict frame_of(const listener* l, const parameter* p, int iter)
{
    const int nodes = p->numSpace + 1;
    const int L = level_new(iter);
    py::array_t<double> liquid(nodes), area(nodes), temperature(nodes);
    engine_tables_profile(p, p->alpha[L], p->T[L], liquid.mutable_data(), area.mutable_data(),
                          temperature.mutable_data());
    const engine_column& c = l->watch->column; // measured by the watch at this refresh
    py::dict frame;
    frame["iteration"] = iter;
    frame["time_s"] = l->watch->time;
    frame["upper_front_depth_m"] = c.upper;
    frame["lower_front_depth_m"] = c.lower;
    frame["frozen_share"] = c.frozenShare;
    frame["total_liquid_m"] = c.liquid;
    frame["warmest_K"] = c.warmest;
    frame["pool_depth_m"] = l->hasFigures ? l->figures.pool : 0.0;
    frame["solver_steps"] = l->hasFigures ? l->figures.solverSteps : 0L;
    frame["liquid_fraction"] = liquid;
    frame["pb_area_m2"] = area;
    frame["temperature_K"] = temperature;
    return frame;
}

// At every refresh, with the GIL: a pending Ctrl-C stops the run (the end sequence still runs,
// so the files end cleanly); otherwise the frame goes to the callback. An exception the callback
// raises stops the run the same way and is raised once the run has ended.
int listener_refresh(void* context, const parameter* p, int iter)
{
    listener* l = (listener*)context;
    if (l->interrupted || (l->on_refresh.is_none() && !l->mainThread)) return 1;
    py::gil_scoped_acquire gil;
    try {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        if (!l->on_refresh.is_none()) l->on_refresh(frame_of(l, p, iter));
    } catch (py::error_already_set& e) {
        l->error = new py::error_already_set(std::move(e));
        l->interrupted = 1;
    }
    return 1;
}

engine_observer listener_observer(listener* l)
{
    engine_observer o = {};
    o.context = l;
    o.keep_going = listener_keep_going;
    o.refresh = listener_refresh;
    o.figures = listener_figures;
    return o;
}

const char* status_name(engine_status status)
{
    switch (status) {
    case ENGINE_DONE: return "done";
    case ENGINE_FAILED: return "failed";
    case ENGINE_ABORTED: return "aborted";
    case ENGINE_BAD_SETTINGS: return "bad_settings";
    case ENGINE_NO_MEMORY: return "no_memory";
    case ENGINE_NO_OUTPUT: return "no_output";
    case ENGINE_REFUSED: return "refused";
    }
    return "unknown";
}

// What the watch saw over the run, by name (SI units; NaN where nothing happened).
py::dict watch_dict(const engine_watch* watch)
{
    double v[WATCH_VALUES];
    engine_watch_values(watch, v);
    static const struct {
        int index;
        const char* name;
    } names[] = {{WATCH_LIQUID_START, "liquid_start_m"},
                 {WATCH_LIQUID, "liquid_end_m"},
                 {WATCH_WET_MAX, "wettest_fraction"},
                 {WATCH_WET_MAX_DEPTH, "wettest_depth_m"},
                 {WATCH_WET_MAX_TIME, "wettest_time_s"},
                 {WATCH_WET_THICKNESS_MAX, "over_wet_thickness_max_m"},
                 {WATCH_WET_SINCE, "over_wet_since_s"},
                 {WATCH_WET_SINCE_FRACTION, "over_wet_since_fraction"},
                 {WATCH_WET_SINCE_DEPTH, "over_wet_since_depth_m"},
                 {WATCH_ZIGZAG_TIME, "zigzag_time_s"},
                 {WATCH_ZIGZAG_DEPTH, "zigzag_depth_m"},
                 {WATCH_ZIGZAG_AMPLITUDE, "zigzag_amplitude_K"},
                 {WATCH_FROZEN_TIME, "frozen_time_s"},
                 {WATCH_FROZEN_DEPTH, "frozen_depth_m"},
                 {WATCH_SAVE_EVERY, "save_every_s"},
                 {WATCH_OVERFULL_TIME, "overfull_time_s"},
                 {WATCH_OVERFULL_FRACTION, "overfull_fraction"},
                 {WATCH_OVERFULL_DEPTH, "overfull_depth_m"}};
    py::dict out;
    for (const auto& n : names) out[n.name] = v[n.index];
    return out;
}

// Why the loop ended, in the Python API's words.
const char* end_name(engine_end end)
{
    switch (end) {
    case ENGINE_END_NONE: return "not started";
    case ENGINE_END_FROZEN: return "frozen";
    case ENGINE_END_ITERATION_LIMIT: return "iteration limit";
    case ENGINE_END_TIME_LIMIT: return "time limit";
    case ENGINE_END_STOPPED: return "stopped";
    case ENGINE_END_FAILED: return "failed";
    case ENGINE_END_ABORTED: return "aborted";
    case ENGINE_END_COUNTER: return "counter";
    }
    return "unknown";
}

// One run into report, profiles and fronts (the same observers and order as the runner's),
// the GIL released while the engine works.
py::dict run(const py::dict& settings, const std::string& report, const std::string& profiles,
             const std::string& fronts, stop_token& token, py::object on_refresh)
{
    ff_values publicValues;
    std::vector<std::string> words;
    read_public(settings, &publicValues, &words);
    settings_values values;
    scheme_values scheme;
    api_engine_values(&publicValues, &values, &scheme);
    const api_scheme* chosen = api_scheme_of(&scheme);
    api_scheme_options options = {};
    char note[512] = "";

    engine_report reportFile = {};
    reportFile.path = report.c_str();
    engine_tables tables = {};
    tables.profilesPath = profiles.c_str();
    tables.frontsPath = fronts.c_str();
    tables.timeInterv = values.real[SETTING_TIME_INTERV];
    tables.poolColumn = chosen->poolColumn;
    if (chosen->prepare) {
        chosen->prepare(&scheme, &options, note, sizeof note);
        reportFile.note = note;
    }
    const bool mainThread = PyThread_get_thread_ident()
                            == py::module_::import("threading")
                                   .attr("main_thread")()
                                   .attr("ident")
                                   .cast<unsigned long>();
    // What the runner watches: the wet limit, the pool's surface and, for the explicit scheme,
    // the zig-zag; the saved instants.
    const bool implicit = scheme.choice[SCHEME_SETTING_SCHEME] == SCHEME_IMPLICIT;
    engine_watch watch = {};
    watch.wetLimit = scheme.real[SCHEME_SETTING_WET_LIMIT];
    watch.timeInterv = values.real[SETTING_TIME_INTERV];
    watch.poolBottom = implicit && scheme.choice[SCHEME_SETTING_BOTTOM] == BOTTOM_POOL;
    watch.zigzag = !implicit;
    watch.saveEvery = scheme.real[SCHEME_SETTING_SAVE_EVERY];
    listener l = {&token, on_refresh, &watch, {}, 0, mainThread, 0, NULL};
    // The watch measures before the listener hands a frame over.
    const engine_observer observers[] = {engine_watch_observer(&watch), listener_observer(&l),
                                         engine_tables_observer(&tables),
                                         engine_report_observer(&reportFile)};
    const engine_job job = {&values, chosen->stepper, options.options, observers,
                            4,       watch.saveEvery};
    engine_result result;
    int tablesWritten, reportWritten;
    {
        py::gil_scoped_release release;
        engine_run(&job, &result);
        tablesWritten = engine_tables_close(&tables);
        reportWritten = engine_report_close(&reportFile);
    }
    if (l.error != NULL) {
        py::error_already_set error = std::move(*l.error);
        delete l.error;
        throw error;
    }
    py::dict out;
    out["status"] = status_name(result.status);
    out["end"] = end_name(result.end);
    out["iterations"] = result.iter;
    out["message"] = std::string(result.message);
    out["stopped"] = token.stop.load() != 0;
    out["report_written"] = reportWritten != 0;
    out["tables_written"] = tablesWritten != 0;
    out["report_error"] = reportWritten ? std::string() : std::string(strerror(reportFile.error));
    // Only a scheme with figures of its own (an adaptive one, a pool) has these.
    out["pool_depth_m"] = l.hasFigures ? py::object(py::float_(l.figures.pool)) : py::none();
    out["solver_steps"] = l.hasFigures ? py::object(py::int_(l.figures.solverSteps)) : py::none();
    out["note"] = std::string(note);
    out["watch"] = watch_dict(&watch);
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
          "One run of the engine into the report and its two tables.");
}
