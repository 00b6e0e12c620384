"""The settings API: the table, every problem at once, and errors that name key, value and rule."""
import pytest

import foamfreeze
from foamfreeze import _engine


def test_defaults_hold_every_engine_setting_with_its_unit():
    table = foamfreeze.defaults()
    for row in _engine.table():
        assert row["key"] in table.index
        assert table.loc[row["key"], "unit"] == row["unit"]
        assert table.loc[row["key"], "rule"] == row["rule"]
    assert table.loc["foamHeight", "value"] == 0.1
    assert isinstance(table.loc["numSpace", "value"], int)
    assert all(table.help.str.len() > 0) and all(table.group.str.len() > 0)
    assert foamfreeze.check(table) == []
    assert foamfreeze.check() == []


@pytest.mark.parametrize("overrides, key, words", [
    ({"numSpace": 0}, "numSpace", '"numSpace" is 0'),
    ({"numSpace": 1.5}, "numSpace", "whole number"),
    ({"foamHeight": -1}, "foamHeight", '"foamHeight"'),
    ({"foamHeight": "tall"}, "foamHeight", "'tall'"),
    ({"etaC": 0.0}, "etaC", "not 0"),
    ({"maxTime": float("inf")}, "maxTime", "finite"),
    ({"scheme": "crank"}, "scheme", "explicit or implicit"),
    ({"relTol": 2.0}, "relTol", "> 0 and < 1"),
    ({"foamHieght": 0.2}, "foamHieght", 'did you mean "foamHeight"'),
    ({"numSpace": True}, "numSpace", "whole number"),
])
def test_a_bad_value_is_a_settings_error_naming_key_value_and_rule(overrides, key, words):
    with pytest.raises(foamfreeze.SettingsError) as caught:
        foamfreeze.run(progress=False, **overrides)
    assert isinstance(caught.value, ValueError)
    (problem,) = caught.value.problems
    assert problem.key == key
    assert problem.value == overrides[key]
    assert words in problem.message and words in str(caught.value)


def test_check_finds_every_problem_at_once():
    problems = foamfreeze.check(numSpace=0, foamHeight=-1.0, scheme="x", bogus=1)
    assert {p.key for p in problems} == {"numSpace", "foamHeight", "scheme", "bogus"}


def test_problems_of_several_settings_come_from_the_engine():
    (problem,) = foamfreeze.check(bottom="pool")
    assert problem.key == "bottom" and "implicit" in problem.message
    (problem,) = foamfreeze.check(tempTop=280.0, tempBottom=280.0)
    assert "cannot freeze" in problem.message and not problem.warning
    assert foamfreeze.check(tempTop=280.0, tempBottom=280.0, maxIter=10) == []


def test_auto_is_chosen_by_the_engine_and_said(short):
    run = foamfreeze.run(short, numSpace="auto", timeInterv="auto", progress=False)
    assert isinstance(run.settings["numSpace"], int) and run.settings["timeInterv"] > 0
    assert [line.split(" = ")[0] for line in run.auto] == ["numSpace", "timeInterv"]
    assert run.outcome == "frozen"
    (problem,) = foamfreeze.check(numSpace="fine")
    assert problem.key == "numSpace" and "whole number" in problem.message


def test_a_settings_file_is_read_as_the_runner_reads_it(tmp_path):
    path = tmp_path / "column.properties"
    path.write_text("# a column\nfoamHeight = 0.02\nnumSpace = 40\nsweep.tempTop = 1, 2\n")
    (problem,) = foamfreeze.check(path)
    assert problem.key == "sweep.tempTop"
    path.write_text("foamHeight = 0.02\nnumSpace = 40\n")
    assert foamfreeze.run(path, progress=False).settings["numSpace"] == 40


@pytest.mark.parametrize("key, value", [("numSpace", "0"), ("foamHeight", "-1"), ("etaC", "0"),
                                        ("maxTime", "-1"), ("relTol", "2")])
def test_the_messages_are_the_runners(runner, tmp_path, key, value):
    refused = runner("run", "--set", f"{key}={value}", "--report", str(tmp_path / "r.txt"))
    assert refused.returncode == 2
    said = refused.stderr.strip().splitlines()[0].split(f"--set {key}: ", 1)[1]
    (problem,) = foamfreeze.check({key: int(value) if key == "numSpace" else float(value)})
    assert problem.message == said


def test_the_advice_says_which_step_is_stable():
    sound = foamfreeze.advise()
    assert sound["max_time_interv"] > 0.05 and sound["warnings"] == []
    (warning,) = foamfreeze.advise(timeInterv=2 * sound["max_time_interv"])["warnings"]
    assert warning.key == "timeInterv" and warning.warning
    with pytest.raises(foamfreeze.SettingsError):
        foamfreeze.advise(numSpace=0)
