"""Runs from Python against the runner: the same report byte for byte and the same doubles in
the tables; outcomes, frames, and runs on threads."""
import math
import threading

import numpy as np
import pandas as pd
import pytest

import foamfreeze

from conftest import ENDLESS


def runner_tables(folder):
    def read(name):
        return pd.read_csv(folder / name, comment="#", float_precision="round_trip")
    return read("r.profiles.csv"), read("r.fronts.csv")


@pytest.mark.parametrize("case", ["defaults", "implicit pool"])
def test_a_run_is_the_runners_to_the_last_bit(runner, tmp_path, case):
    if case == "defaults":
        args, run = [], foamfreeze.run(progress=False)
    else:
        wet = {"scheme": "implicit", "bottom": "pool", "phiD": 1e-7, "timeInterv": 5.0,
               "printFreq": 100, "plotFreq": 10}
        args = [a for k, v in wet.items() for a in ("--set", f"{k}={v}")]
        run = foamfreeze.run(progress=False, **wet)
    done = runner("run", *args, "--report", str(tmp_path / "r.txt"))
    assert done.returncode == 0, done.stderr
    assert run.report_bytes == (tmp_path / "r.txt").read_bytes()
    # The estimate of the time to full freezing, as the runner says it; the default explicit grid
    # of 150 has no stable coarser grid and is measured against the implicit scheme.
    estimate = run.error_estimate
    if case == "defaults":
        assert estimate["made"] and estimate["from_implicit"], estimate
        assert estimate["uncertainty"] < estimate["error"] < 0.01, estimate
        assert f"estimated error {100 * estimate['error']:.2g} %" in done.stdout
    else:
        assert estimate["made"] and 0 < estimate["error"] < 0.05, estimate
        assert f"estimated error {100 * estimate['error']:.2g} %" in done.stdout
        assert 0 < estimate["fronts_error"] < 1e-3, estimate
        assert "; fronts: estimated error " in done.stdout
    profiles, fronts = runner_tables(tmp_path)
    ds = run.profiles
    nodes = ds.sizes["depth"]
    for column, variable in (("liquid_fraction", "liquid_fraction"), ("pb_area_m2", "pb_area"),
                             ("temperature_K", "temperature")):
        expected = profiles[column].to_numpy().reshape(-1, nodes)
        assert np.array_equal(ds[variable].values, expected)
    assert np.array_equal(ds.time.values, profiles.time_s.to_numpy()[::nodes])
    pd.testing.assert_frame_equal(run.fronts, fronts, check_exact=True)
    assert run.outcome == "frozen"
    assert run.freezing_time == fronts.fronts_met_time_s.iloc[-1]
    assert run.meeting_depth == fronts.fronts_met_depth_m.iloc[-1]
    if case != "defaults":
        assert run.pool_depth > 0 and run.solver_steps > 0
        assert "pool_depth_m" in run.fronts
    assert run.watch["liquid_start_m"] == fronts.total_liquid_m.iloc[0]


@pytest.mark.parametrize("overrides, outcome", [
    ({"maxIter": 500}, "iteration limit"),
    ({"maxTime": 30.0}, "time limit"),
    ({"timeInterv": 5.0}, "failed"),
])
def test_every_end_has_its_outcome(short, overrides, outcome):
    run = foamfreeze.run(short, progress=False, **overrides)
    assert run.outcome == outcome
    assert run.freezing_time is None and run.meeting_depth is None
    if outcome == "failed":
        assert "unstable" in run.message
        # Warned of before it ran, and the cause named after, in the runner's words.
        assert "stable only up to about" in run.warnings[0]
        assert "the cause" in run.message
    else:
        assert run.message == ""
    assert run.settings["foamHeight"] == 0.02 and run.settings["tempTop"] == 253.15


def test_frames_come_at_every_refresh_and_show_the_latest_profiles(short):
    frames = []
    run = foamfreeze.run(short, progress=False, on_frame=frames.append)
    every = short["plotFreq"]
    iterations = [f.iteration for f in frames]
    assert iterations[:-1] == list(range(every + 1, run.iterations, every))
    assert iterations[-1] == run.iterations
    # The end is a saved instant too: the last frame shows what the tables hold last.
    last, ds, fronts = frames[-1], run.profiles, run.fronts
    assert np.array_equal(last.temperature_K, ds.temperature.values[-1])
    assert np.array_equal(last.liquid_fraction, ds.liquid_fraction.values[-1])
    assert last.frozen_share == 1.0 and last.time_s == ds.time.values[-1]
    assert last.upper_front_depth_m == fronts.upper_front_depth_m.iloc[-1]
    assert [f.time_s for f in frames] == sorted(f.time_s for f in frames)


def test_an_error_in_the_callback_stops_the_run_and_is_raised(short):
    seen = []

    def fail(frame):
        seen.append(frame.iteration)
        raise RuntimeError("plotting failed")

    with pytest.raises(RuntimeError, match="plotting failed"):
        foamfreeze.run(short, progress=False, on_frame=fail)
    assert len(seen) == 1


def test_the_engine_runs_without_the_gil(short):
    """While a run computes on a thread, Python code on this one goes on."""
    done = threading.Event()
    result = {}

    def work():
        try:
            result["run"] = foamfreeze.run(progress=False, **ENDLESS, maxIter=100000)
        finally:
            done.set()

    thread = threading.Thread(target=work)
    thread.start()
    counted = 0
    while not done.is_set():
        counted += 1
    thread.join()
    assert result["run"].outcome == "iteration limit"
    # With the lock held by the engine this loop would stand still for the whole run.
    assert counted > 10000


def test_runs_on_threads_are_independent(short):
    heights = [0.015, 0.02, 0.025, 0.03]
    alone = [foamfreeze.run(short, progress=False, foamHeight=h) for h in heights]
    together = [None] * len(heights)

    def work(k):
        together[k] = foamfreeze.run(short, progress=False, foamHeight=heights[k])

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(heights))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for a, b in zip(alone, together):
        assert a.report_bytes == b.report_bytes
        assert a.freezing_time == b.freezing_time and not math.isnan(a.freezing_time)


def test_progress_bar_reaches_the_frozen_share(short, capsys):
    foamfreeze.run(short, progress=True)
    assert "100%" in capsys.readouterr().err


def test_every_figure_of_the_engine_table_reaches_the_run_by_its_key(short):
    run = foamfreeze.run(short, progress=False, maxIter=50)
    rows = foamfreeze._engine.figures()
    assert list(run.figures) == [row["key"] for row in rows] and len(rows) > 20
    for row in rows:
        assert isinstance(run.figures[row["key"]], float if row["type"] == "real" else int), row
    assert run.figures["iterations"] == run.iterations == 51
    assert math.isnan(run.figures["frozenTime"]) and run.figures["frozen"] == 0
    assert run.figures["wetMax"] == run.watch["wettest_fraction"]
    assert "# figure: iterations = 51\n" in foamfreeze._files.record_text(run, "/tmp/r.txt")


def test_a_wet_run_hears_the_wet_limit_passed_once_in_the_runners_words(runner, tmp_path):
    # A closed implicit column this wet passes wetLimit at its first step, then 1 in its last node.
    wet = {"scheme": "implicit", "numSpace": 50, "phiD": 1e-7, "timeInterv": 10.0, "maxIter": 100,
           "plotFreq": 1000}
    heard = []
    run = foamfreeze.run(progress=False, on_warning=heard.append, **wet)
    assert heard == run.watch_warnings
    passed = [w for w in heard if "above wetLimit" in w]
    assert len(passed) == 1 and passed[0].startswith("after 10 s the liquid fraction reached "), heard
    assert any(w.startswith("liquid fraction ") for w in heard), heard
    done = runner("run", *[a for k, v in wet.items() for a in ("--set", f"{k}={v}")],
                  "--report", str(tmp_path / "r.txt"))
    for w in heard:
        assert "warning: " + w in done.stderr, done.stderr


def test_an_error_in_on_warning_stops_the_run_and_is_raised(short):
    def fail(text):
        raise RuntimeError("heard: " + text)
    with pytest.raises(RuntimeError, match="heard: after "):
        foamfreeze.run(progress=False, on_warning=fail, wetLimit=0.001, **short)
