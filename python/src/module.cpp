// foamfreeze._engine: the engine's settings table, its checks and engine_run, for the Python
// package. Thin on purpose: every rule, default and formula stays in the library's sources; this
// file only moves values between Python and the engine's own structures.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "implicit/implicit.h"
#include "model/model.h"

namespace py = pybind11;

namespace {

// A stop request a caller may set from any thread; the run reads it where the loop asks
// whether to keep going.
struct stop_token {
    std::atomic<int> stop{0};
};

// One row of the native tables as Python reads it.
py::list table_rows()
{
    py::list rows;
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        const setting& s = settings_table[k];
        py::dict row;
        row["key"] = s.key;
        row["type"] = setting_is_whole(k) ? "whole" : "real";
        row["unit"] = s.unit;
        row["rule"] = setting_rule_name(s.rule);
        row["choices"] = py::list();
        row["implicit_only"] = false;
        rows.append(row);
    }
    const scheme_values fallback = scheme_settings_defaults();
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) {
        const scheme_setting& s = scheme_settings_table[k];
        py::dict row;
        row["key"] = s.key;
        row["unit"] = s.unit;
        row["rule"] = setting_rule_name(s.rule);
        py::list choices;
        for (int c = 0;; c++) {
            char word[64];
            scheme_settings_word(k, c, word, sizeof word);
            if (word[0] == '\0') break;
            choices.append(word);
        }
        row["type"] = s.rule == SETTING_CHOICE ? "choice" : "real";
        row["choices"] = choices;
        if (s.rule != SETTING_CHOICE) row["native_default"] = fallback.real[k];
        row["implicit_only"] = s.implicitOnly != 0;
        rows.append(row);
    }
    return rows;
}

// The values of a complete settings mapping, in the engine's structures. The Python layer has
// checked types and completeness; a missing key here is a KeyError.
void read_values(const py::dict& settings, settings_values* values, scheme_values* scheme)
{
    *values = settings_values{};
    for (int k = 0; k < SETTINGS_COUNT; k++) {
        const py::object v = settings[py::str(settings_table[k].key)];
        if (setting_is_whole(k)) values->whole[k] = v.cast<long long>();
        else values->real[k] = v.cast<double>();
    }
    *scheme = scheme_settings_defaults();
    for (int k = 0; k < SCHEME_SETTINGS_COUNT; k++) {
        const scheme_setting& s = scheme_settings_table[k];
        const py::object v = settings[py::str(s.key)];
        if (s.rule == SETTING_CHOICE)
            scheme->choice[k] = scheme_settings_choice(k, v.cast<std::string>().c_str());
        else scheme->real[k] = v.cast<double>();
    }
}

// Every problem of the settings the engine finds without running: (key, message) pairs, the key
// "" for a problem of several settings.
std::vector<std::pair<std::string, std::string>> check(const py::dict& settings)
{
    settings_values values;
    scheme_values scheme;
    read_values(settings, &values, &scheme);
    std::vector<std::pair<std::string, std::string>> problems;
    char message[1024];
    int sound = 1;
    for (int k = 0; k < SETTINGS_COUNT; k++)
        if (!setting_check(k, &values, message, sizeof message)) {
            problems.emplace_back(settings_table[k].key, message);
            sound = 0;
        }
    if (!settings_check_temperatures(&values, message, sizeof message)) {
        problems.emplace_back("", message);
        sound = 0;
    }
    if (!scheme_settings_check(&scheme, message, sizeof message))
        problems.emplace_back("", message);
    if (!sound) return problems;
    if (!settings_check_memory(values.whole[SETTING_NUM_SPACE], message, sizeof message)) {
        problems.emplace_back("numSpace", message);
        return problems;
    }
    // The record's own checks (the initial profiles at every node), on the built record.
    parameter record = parameter{};
    intake_build(&record, &values);
    if (intake_check_record(&record, message, sizeof message) != INTAKE_SOUND)
        problems.emplace_back("", message);
    free_profiles(&record);
    return problems;
}

// What the Python side hears during a run: the stop token, frames for on_frame and progress,
// and the scheme's figures. Frames are taken with the GIL held, at refreshes only.
struct listener {
    stop_token* token;
    py::object on_refresh; // callable(frame dict) -> None, or None
    engine_tables* tables; // the fronts row of the instant, as the tables observer found it
    double timeInterv;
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
    py::array_t<double> liquid(nodes), area(nodes), temperature(nodes);
    engine_tables_profile(p, iter, liquid.mutable_data(), area.mutable_data(),
                          temperature.mutable_data());
    py::dict frame;
    frame["iteration"] = iter;
    frame["time_s"] = (double)iter * l->timeInterv;
    const double* r = l->tables->pendingRow;
    frame["upper_front_depth_m"] = r[0];
    frame["lower_front_depth_m"] = r[1];
    frame["frozen_share"] = r[2];
    frame["total_liquid_m"] = r[3];
    frame["warmest_K"] = r[4];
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

// One run into report, profiles and fronts (the same observers and order as the runner's),
// the GIL released while the engine works.
py::dict run(const py::dict& settings, const std::string& report, const std::string& profiles,
             const std::string& fronts, stop_token& token, py::object on_refresh)
{
    settings_values values;
    scheme_values scheme;
    read_values(settings, &values, &scheme);
    const bool implicit = scheme.choice[SCHEME_SETTING_SCHEME] == SCHEME_IMPLICIT;
    const implicit_options options = implicit_options_from(&scheme);
    char note[512] = "";

    engine_report reportFile = {};
    reportFile.path = report.c_str();
    engine_tables tables = {};
    tables.profilesPath = profiles.c_str();
    tables.frontsPath = fronts.c_str();
    tables.timeInterv = values.real[SETTING_TIME_INTERV];
    if (implicit) {
        implicit_describe(&options, note, sizeof note);
        reportFile.note = note;
        tables.poolColumn = 1;
    }
    const bool mainThread = PyThread_get_thread_ident()
                            == py::module_::import("threading")
                                   .attr("main_thread")()
                                   .attr("ident")
                                   .cast<unsigned long>();
    listener l = {&token, on_refresh, &tables, tables.timeInterv, {}, 0, mainThread, 0, NULL};
    // The listener goes after the tables, so that a frame carries the row they just found.
    const engine_observer observers[] = {engine_tables_observer(&tables), listener_observer(&l),
                                         engine_report_observer(&reportFile)};
    const engine_job job = {&values, implicit ? &engine_implicit : &engine_explicit,
                            implicit ? &options : NULL, observers, 3};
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
    out["iterations"] = result.iter;
    out["message"] = std::string(result.message);
    out["stopped"] = token.stop.load() != 0;
    out["report_written"] = reportWritten != 0;
    out["tables_written"] = tablesWritten != 0;
    out["report_error"] = reportWritten ? std::string() : std::string(strerror(reportFile.error));
    out["pool_depth_m"] = l.hasFigures ? l.figures.pool : 0.0;
    out["solver_steps"] = l.hasFigures ? l.figures.solverSteps : 0L;
    out["note"] = std::string(note);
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
    m.def("check", &check, py::arg("settings"),
          "Every problem the engine finds in a complete settings mapping, as (key, message).");
    m.def("run", &run, py::arg("settings"), py::arg("report"), py::arg("profiles"),
          py::arg("fronts"), py::arg("token"), py::arg("on_refresh") = py::none(),
          "One run of the engine into the report and its two tables.");
}
