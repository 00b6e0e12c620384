"""Sweeps on threads: the points are the runs, the summary has the sweep's columns, and a
folder is written as foamfreeze sweep writes it and resumed."""
import os

import pandas as pd
import pytest

import foamfreeze
from foamfreeze import _sweep


def test_a_grid_runs_every_combination_on_threads(short):
    grid = {"foamHeight": [0.015, 0.02], "tempInitial": [283.15, 293.15]}
    table = foamfreeze.sweep(short, grid=grid, jobs=3, progress=False)
    assert list(table.columns) == ["foamHeight", "tempInitial", *_sweep.COLUMNS, "run"]
    assert len(table) == 4 and list(table.index) == [0, 1, 2, 3]
    for _, row in table.iterrows():
        alone = foamfreeze.run(short, progress=False, foamHeight=row.foamHeight,
                               tempInitial=row.tempInitial)
        assert row.run.report_bytes == alone.report_bytes
        assert row.time_to_freeze_s == alone.freezing_time and row.status == "done"
        assert row.liquid_start_m == alone.fronts.total_liquid_m.iloc[0]


def test_zip_pairs_values_and_every_bad_point_is_named(short):
    table = foamfreeze.sweep(short, zip={"foamHeight": [0.015, 0.02], "numSpace": [30, 40]},
                             progress=False)
    assert list(table.numSpace) == [30, 40]
    with pytest.raises(foamfreeze.SettingsError) as caught:
        foamfreeze.sweep(short, grid={"numSpace": [0, 40, -1]}, progress=False)
    assert [p.message.split(":")[0] for p in caught.value.problems] == ["point 0", "point 2"]
    with pytest.raises(ValueError, match="one length"):
        foamfreeze.sweep(short, zip={"foamHeight": [0.01, 0.02], "numSpace": [40]})


def test_a_sweep_folder_is_written_and_resumed(short, tmp_path):
    out = tmp_path / "sweep"
    grid = {"tempInitial": [283.15, 293.15], "timeInterv": [0.05, 5.0]}
    first = foamfreeze.sweep(short, grid=grid, out=out, progress=False)
    assert list(first.status) == ["done", "unstable", "done", "unstable"]
    summary = pd.read_csv(out / "summary.csv")
    assert list(summary.columns) == ["index", "tempInitial", "timeInterv", *_sweep.COLUMNS]
    assert sorted(os.listdir(out / "point-0000")) == [
        "report.fronts.csv", "report.png", "report.profiles.csv", "report.run.properties",
        "report.txt", "result.properties", "settings.properties"]
    stamps = {p: os.stat(out / p / "report.txt").st_mtime_ns for p in os.listdir(out)
              if p.startswith("point-")}
    again = foamfreeze.sweep(short, grid=grid, out=out, progress=False)
    assert {p: os.stat(out / p / "report.txt").st_mtime_ns for p in stamps} == stamps
    pd.testing.assert_frame_equal(again.drop(columns="run"), first.drop(columns="run"))
    # Other settings in the same folder run the points again.
    changed = foamfreeze.sweep({**short, "cW": 1.5}, grid=grid, out=out, progress=False)
    assert all(os.stat(out / p / "report.txt").st_mtime_ns != t for p, t in stamps.items())
    assert list(changed.status) == list(first.status)


def _java_sweep_file(tmp_path, short, values, name="temps"):
    lines = [f"{k} = {v}" for k, v in short.items()]
    lines.append("sweep.tempInitial = " + ", ".join(str(v) for v in values))
    path = tmp_path / f"{name}.properties"
    path.write_text("\n".join(lines) + "\n")
    return path


def _stamps(out):
    return {p: os.stat(out / p / "report.txt").st_mtime_ns for p in sorted(os.listdir(out))
            if p.startswith("point-")}


def test_a_folder_is_resumed_across_java_and_python_in_both_directions(short, tmp_path, runner):
    temps = [283.15, 293.15]
    sweep_file = _java_sweep_file(tmp_path, short, temps)
    # Java writes, Python resumes: nothing runs again, and the rows are Java's results.
    by_java = tmp_path / "by-java"
    done = runner("sweep", str(sweep_file), "--jobs", "2", "--out", str(by_java))
    assert done.returncode == 0, done.stderr
    stamps = _stamps(by_java)
    table = foamfreeze.sweep(short, grid={"tempInitial": temps}, out=by_java, progress=False)
    assert _stamps(by_java) == stamps and list(table.status) == ["done", "done"]
    java_rows = pd.read_csv(by_java / "summary.csv")
    assert list(table.time_to_freeze_s) == list(java_rows.time_to_freeze_s)
    assert all(r.report_bytes == (by_java / f"point-000{i}" / "report.txt").read_bytes()
               for i, r in enumerate(table.run))
    # Python writes, Java resumes the same settings files (same bytes, same hash) without a run.
    by_python = tmp_path / "by-python"
    first = foamfreeze.sweep(short, grid={"tempInitial": temps}, out=by_python, progress=False)
    for i in range(len(temps)):
        name = f"point-000{i}/settings.properties"
        assert (by_python / name).read_bytes() == (by_java / name).read_bytes()
    stamps = _stamps(by_python)
    again = runner("sweep", str(sweep_file), "--out", str(by_python))
    assert again.returncode == 0, again.stderr
    assert _stamps(by_python) == stamps
    java_rows = pd.read_csv(by_python / "summary.csv")
    assert list(java_rows.status) == ["done", "done"]
    assert list(java_rows.time_to_freeze_s) == list(first.time_to_freeze_s)
    # Points of other settings in a folder without a record are another sweep's: refused.
    by_python_too = tmp_path / "by-python-too"
    foamfreeze.sweep(short, grid={"tempInitial": [273.65]}, out=by_python_too, progress=False)
    stamps = _stamps(by_python_too)
    other = runner("sweep", str(sweep_file), "--out", str(by_python_too))
    assert other.returncode == 2 and "another sweep" in other.stderr
    assert _stamps(by_python_too) == stamps
