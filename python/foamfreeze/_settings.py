"""The settings of a run: the engine's table, its checks, and the errors they give.

Every key's type, unit, default, rule, group and help, and every check, are the engine's own
(foamfreeze.h): this module only converts Python values and asks.
"""
import difflib
import math
import numbers
import os

import pandas as pd

from . import _engine

# Settings only the front ends read: the engine never runs on them.
_FRONT_END_ONLY = ("fileName",)
# Settings that take "auto": the engine chooses them for the column.
AUTO_KEYS = ("numSpace", "timeInterv")


class SettingsError(ValueError):
    """Settings a run cannot start from. ``problems`` lists every one (key, value, message)."""

    def __init__(self, problems):
        self.problems = list(problems)
        super().__init__("\n".join(p.message for p in self.problems))


class Problem:
    """One problem of a settings set: the key to blame (None for none), the value as given, the
    message in the runner's words, and whether it is only a warning (the run would go ahead)."""

    __slots__ = ("key", "value", "message", "warning")

    def __init__(self, key, value, message, warning=False):
        self.key, self.value, self.message, self.warning = key, value, message, warning

    def __eq__(self, other):
        return isinstance(other, Problem) and (self.key, self.value, self.message,
                                               self.warning) == (other.key, other.value,
                                                                 other.message, other.warning)

    def __repr__(self):
        kind = "Warning" if self.warning else "Problem"
        return f"{kind}(key={self.key!r}, value={self.value!r}, message={self.message!r})"


TABLE = {row["key"]: row for row in _engine.table()}


def _parse(row, text):
    if row["type"] == "whole":
        return int(text)
    if row["type"] == "real":
        return float(text)
    return text


def defaults():
    """Every setting with its default value, unit, type, rule, group and help, one row per key.

    ``defaults().value`` is the settings mapping of a default run.
    """
    frame = pd.DataFrame(
        [{"key": k, "value": r["default"], "unit": r["unit"], "type": r["type"], "rule": r["rule"],
          "allowed": r["allowed"], "choices": "|".join(r["choices"]), "group": r["group"],
          "label": r["label"], "help": r["help"], "schemes": "|".join(r["schemes"])}
         for k, r in TABLE.items()]).set_index("key")
    return frame


def _as_mapping(settings):
    if settings is None:
        return {}
    if isinstance(settings, pd.DataFrame):
        return settings["value"].to_dict()
    if isinstance(settings, pd.Series):
        return settings.to_dict()
    if isinstance(settings, (str, os.PathLike)):
        with open(settings, encoding="utf-8-sig") as f:
            return read_settings_text(f.read())
    return dict(settings)


def _typed(key, value, problems):
    """The value converted to the row's type, or None with a problem recorded."""
    row = TABLE[key]
    kind = row["type"]
    if key in AUTO_KEYS and value == "auto":
        return value
    if kind == "whole":
        if isinstance(value, numbers.Integral) and not isinstance(value, bool):
            return int(value)
        if isinstance(value, numbers.Real) and not isinstance(value, bool) \
                and math.isfinite(value) and value == int(value):
            return int(value)
        problems.append(Problem(key, value, f'"{key}" is {value!r}; it must be a whole number'))
    elif kind == "real":
        if isinstance(value, numbers.Real) and not isinstance(value, bool):
            return float(value)
        problems.append(Problem(key, value, f'"{key}" is {value!r}; it must be a number'
                                + (f" in {row['unit']}" if row["unit"] else "")))
    elif kind == "choice":
        if isinstance(value, str) and value in row["choices"]:
            return value
        words = row["choices"]
        listed = ", ".join(words[:-1]) + " or " + words[-1] if len(words) > 1 else words[0]
        problems.append(Problem(key, value, f'"{key}" must be {listed}'))
    else:
        if isinstance(value, str) and value:
            return value
        problems.append(Problem(key, value, f'"{key}" is {value!r}; it must be a non-empty text'))
    return None


def resolve(settings=None, **overrides):
    """Every setting's value: the defaults, then ``settings``, then ``overrides``.

    Returns (values, problems): problems of unknown keys and of values of the wrong type.
    """
    given = _as_mapping(settings)
    given.update(overrides)
    values = {k: r["default"] for k, r in TABLE.items()}
    problems = []
    for key, value in given.items():
        if key not in TABLE:
            close = difflib.get_close_matches(key, list(TABLE), n=1)
            hint = f'; did you mean "{close[0]}"?' if close else ""
            problems.append(Problem(key, value, f'"{key}" is not a setting{hint}'))
            continue
        typed = _typed(key, value, problems)
        if typed is not None:
            values[key] = typed
    return values, problems


def _engine_problems(values, flagged):
    found = []
    for p in _engine.check(engine_values(values)):
        key = p["key"] or None
        if key in flagged:
            continue
        found.append(Problem(key, values.get(key, p["value"]) if key else None, p["message"],
                             p["warning"]))
    return found


def _choose_auto(values, problems):
    """values with "auto" replaced by the engine's choice; the lines saying what it chose."""
    asked = [k for k in AUTO_KEYS if values.get(k) == "auto"]
    if not asked:
        return values, []
    trial = {k: (TABLE[k]["default"] if values[k] == "auto" else values[k]) for k in values}
    chosen = _engine.choose_auto(engine_values(trial), "numSpace" in asked,
                                 "timeInterv" in asked)
    if "problem" in chosen:
        p = chosen["problem"]
        problems.append(Problem(p["key"] or None, values.get(p["key"]), p["message"]))
        return trial, []
    return {**values, **{k: chosen[k] for k in asked}}, chosen["lines"]


def inspect(settings=None, **overrides):
    """(values with auto chosen, errors, warnings, auto lines) of a settings set."""
    values, problems = resolve(settings, **overrides)
    flagged = {p.key for p in problems}
    values, lines = _choose_auto(values, problems)
    said = {p.message for p in problems}
    problems += [p for p in _engine_problems(values, flagged) if p.message not in said]
    errors = [p for p in problems if not p.warning]
    warnings = [p for p in problems if p.warning]
    return values, errors, warnings, lines


def check(settings=None, **overrides):
    """Every problem of a settings set at once, as a list of ``Problem``: the errors that refuse
    the run, then the warnings (``problem.warning``) of a run that would go ahead. Empty: it
    runs as meant."""
    _, errors, warnings, _ = inspect(settings, **overrides)
    return errors + warnings


def checked(settings=None, **overrides):
    """(values with auto chosen, warnings, auto lines) of a run, or SettingsError with every
    error."""
    values, errors, warnings, lines = inspect(settings, **overrides)
    if errors:
        raise SettingsError(errors)
    return values, warnings, lines


def engine_values(values):
    return {k: v for k, v in values.items() if k not in _FRONT_END_ONLY}


def settings_text(values, comments=()):
    """A settings file the runner reads (``foamfreeze run --settings FILE``) holding ``values``."""
    lines = [f"# {c}" for c in comments]
    group = None
    for key, row in TABLE.items():
        if key not in values:
            continue
        if row["group"] != group:
            group = row["group"]
            lines += ["", f"# {group}"]
        lines.append(f"# {row['help']}")
        lines.append(f"{key} = {format_value(values[key])}")
    return "\n".join(lines) + "\n"


def file_text(values):
    """The complete settings file of ``values`` byte for byte as the runner writes it (every
    group, every key's label, unit and help, the numbers in the library's own form): a sweep
    point's ``settings.properties``, whose SHA-256 is the point's hash."""
    lines = ["# foamfreeze settings (java -jar foamfreeze.jar run --settings FILE)"]
    for group in _engine.groups():
        lines += ["", f"# {group}"]
        for key, row in TABLE.items():
            if row["group"] != group:
                continue
            unit = f" ({row['unit']})" if row["unit"] else ""
            value = values[key]
            if row["type"] == "real" and value != "auto":
                value = _engine.number_text(float(value))
            lines += [f"# {row['label']}{unit}: {row['help']}", f"{key} = {value}"]
    return "\n".join(lines) + "\n"


def format_value(value):
    if isinstance(value, float):
        return repr(value)
    return str(value)


def read_settings_text(text):
    """The key = value lines of a settings file, converted by the table's types."""
    values = {}
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#") or "=" not in line:
            continue
        key, _, value = line.partition("=")
        key, value = key.strip(), value.strip()
        try:
            values[key] = _parse(TABLE[key], value) if key in TABLE else value
        except ValueError:
            values[key] = value  # left as text: the check names it
    return values


def advise(settings=None, **overrides):
    """The engine's stability advice for the settings, before a run: the largest stable
    ``timeInterv`` (s) and the step and grid it suggests, its warnings (``Problem``) and its one
    line summary (the runner's warning). The implicit scheme has no such limits."""
    values, errors, _, _ = inspect(settings, **overrides)
    if errors:
        raise SettingsError(errors)
    advice = _engine.advise(engine_values(values))
    advice["warnings"] = [Problem(w["key"] or None, values.get(w["key"]), w["message"], True)
                          for w in advice["warnings"]]
    return advice


def warnings_of(values, warnings):
    """The messages a run of checked values warns of before it starts: the checks' warnings,
    then the stability advice's, as the runner prints them."""
    said = [w.message for w in warnings]
    advice = _engine.advise(engine_values(values))
    return said + [w["message"] for w in advice["warnings"] if w["message"] not in said]
