"""save and load: the runner's files, read back by this module and by the runner."""
import os

import pandas as pd
import pytest

import foamfreeze


def assert_same_run(a, b):
    assert a.report_bytes == b.report_bytes
    pd.testing.assert_frame_equal(a.fronts, b.fronts, check_exact=True)
    assert a.profiles.equals(b.profiles)
    assert a.outcome == b.outcome and a.freezing_time == b.freezing_time


def test_save_writes_the_runners_files_and_load_reads_them_back(short, tmp_path):
    run = foamfreeze.run(short, progress=False, maxIter=3000)
    os.makedirs(tmp_path / "out")
    report = run.save(tmp_path / "out" / "short.txt")
    names = sorted(os.listdir(tmp_path / "out"))
    assert names == ["short.fronts.csv", "short.png", "short.profiles.csv", "short.run.properties",
                     "short.txt"]
    for name in names:
        loaded = foamfreeze.load(tmp_path / "out" / name)
        assert_same_run(run, loaded)
        assert repr(loaded.figures) == repr(run.figures)  # repr: NaN is NaN, exact when read back
        assert {k: v for k, v in loaded.settings.items() if k != "fileName"} == \
            {k: v for k, v in run.settings.items() if k != "fileName"}
    assert foamfreeze.load(tmp_path / "out").report_bytes == run.report_bytes
    assert report == str(tmp_path / "out" / "short.txt")


def test_a_saved_record_reruns_in_the_runner_to_the_same_report(runner, short, tmp_path):
    run = foamfreeze.run(short, progress=False)
    run.save(tmp_path / "py.txt")
    rerun = runner("run", "--settings", str(tmp_path / "py.run.properties"), "--report",
                   str(tmp_path / "java.txt"))
    assert rerun.returncode == 0, rerun.stderr
    assert (tmp_path / "java.txt").read_bytes() == run.report_bytes


def test_load_opens_a_run_of_the_runner(runner, short, tmp_path):
    args = [a for k, v in short.items() for a in ("--set", f"{k}={v}")]
    done = runner("run", *args, "--report", str(tmp_path / "r.txt"))
    assert done.returncode == 0, done.stderr
    loaded = foamfreeze.load(tmp_path / "r.fronts.csv")
    assert_same_run(foamfreeze.run(short, progress=False), loaded)
    assert loaded.settings["numSpace"] == 40 and loaded.wall_time > 0


def test_a_failed_save_leaves_no_temporary_file(short, tmp_path):
    run = foamfreeze.run(short, progress=False)
    (tmp_path / "r.png").mkdir()  # the plot cannot replace a folder
    with pytest.raises(OSError):
        run.save(tmp_path / "r.txt")
    assert sorted(os.listdir(tmp_path)) == ["r.fronts.csv", "r.png", "r.profiles.csv",
                                           "r.run.properties", "r.txt"]


def test_load_says_what_is_missing(tmp_path):
    with pytest.raises(FileNotFoundError, match="holds no run"):
        foamfreeze.load(tmp_path)
    (tmp_path / "r.txt").write_text("")
    with pytest.raises(FileNotFoundError, match="profiles table"):
        foamfreeze.load(tmp_path / "r.txt")
