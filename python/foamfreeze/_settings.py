"""The settings of a run: the engine's table, its checks, and the errors they give.

Keys, types, units and rules come from the native table; defaults, groups and help from the
table the runner prints. Nothing here decides what a valid value is: the engine does.
"""
import difflib
import json
import math
import numbers
import os

import pandas as pd

from . import _engine

# Settings only the front ends read: the engine never sees them.
_FRONT_END_ONLY = ("fileName",)


class SettingsError(ValueError):
    """Settings a run cannot start from. ``problems`` lists every one (key, value, message)."""

    def __init__(self, problems):
        self.problems = list(problems)
        super().__init__("\n".join(p.message for p in self.problems))


class Problem(tuple):
    """One problem of a settings set: the key (None for several settings), the value, the message."""

    __slots__ = ()

    def __new__(cls, key, value, message):
        return super().__new__(cls, (key, value, message))

    key = property(lambda self: self[0])
    value = property(lambda self: self[1])
    message = property(lambda self: self[2])

    def __repr__(self):
        return f"Problem(key={self.key!r}, value={self.value!r}, message={self.message!r})"


def _load_table():
    with open(os.path.join(os.path.dirname(__file__), "_table.json"), encoding="utf-8") as f:
        described = {row["key"]: row for row in json.load(f)}
    rows = {}
    for native in _engine.table():
        row = dict(native)
        text = described[row["key"]]
        row.update(group=text["group"], help=text["help"], default=_parse(row, text["default"]))
        rows[row["key"]] = row
    # In the order the runner lists them: grouped as the form and the usage show them.
    order = [k for k in described if k in rows]
    table = {k: rows[k] for k in order}
    for k, text in described.items():
        if k not in table:
            table[k] = {"key": k, "type": "text", "unit": text["unit"], "rule": "NAME",
                        "choices": [], "implicit_only": False, "group": text["group"],
                        "help": text["help"], "default": text["default"]}
    return table


def _parse(row, text):
    if row["type"] == "whole":
        return int(text)
    if row["type"] == "real":
        return float(text)
    return text


TABLE = _load_table()


def defaults():
    """Every setting with its default value, unit, type, rule, group and help, one row per key.

    ``defaults().value`` is the settings mapping of a default run.
    """
    frame = pd.DataFrame(
        [{"key": k, "value": r["default"], "unit": r["unit"], "type": r["type"], "rule": r["rule"],
          "choices": "|".join(r["choices"]), "group": r["group"], "help": r["help"]}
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


def check(settings=None, **overrides):
    """Every problem of a settings set at once, as a list of ``Problem`` (empty: it may run)."""
    values, problems = resolve(settings, **overrides)
    # The engine judges the rest, with the defaults standing in for values of the wrong type.
    flagged = {p.key for p in problems}
    for key, message in _engine.check(engine_values(values)):
        named = message.split('"')[1] if message.startswith('"') else ""
        key = key or (named if named in TABLE else "")
        if key not in flagged:
            problems.append(Problem(key or None, values.get(key) if key else None, message))
    return problems


def checked(settings=None, **overrides):
    """The values of a run, or SettingsError with every problem."""
    problems = check(settings, **overrides)
    if problems:
        raise SettingsError(problems)
    values, _ = resolve(settings, **overrides)
    return values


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
