"""Series of runs on threads: one run per thread, the GIL released while each computes."""
import concurrent.futures
import hashlib
import itertools
import math
import os

import pandas as pd

from . import _engine, _files, _run, _settings

SETTINGS = "settings.properties"
REPORT = "report.txt"
RESULT = "result.properties"
COLUMNS = ["status", "message", "iterations", "time_to_freeze_s", "front_top_m",
           "front_bottom_m", "liquid_start_m", "liquid_end_m", "wall_time_s"]


def _points(grid, zipped):
    if grid and zipped:
        raise ValueError("give grid= or zip=, not both")
    lines = grid or zipped or {}
    keys = list(lines)
    values = [list(v) if not isinstance(v, (str, bytes)) and hasattr(v, "__iter__") else [v]
              for v in lines.values()]
    if zipped:
        lengths = {len(v) for v in values}
        if len(lengths) > 1:
            raise ValueError("zip= needs lists of one length; got "
                             + ", ".join(f"{k}: {len(v)}" for k, v in zip(keys, values)))
        combos = zip(*values)
    else:
        combos = itertools.product(*values)
    return keys, [dict(zip(keys, c)) for c in combos]


def _folder(out, index, size):
    width = max(4, len(str(max(size - 1, 0))))
    return os.path.join(out, f"point-{index:0{width}d}")


def _read_result(path):
    values = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, sep, value = line.rstrip("\n").partition(" = ")
                if sep and not line.startswith("#"):
                    values[key] = value
    except FileNotFoundError:
        return None
    return values


def _row(index, varied, status, message, run, wall):
    row = {"index": index, **varied, "status": status, "message": message}
    if run is None:
        row.update(iterations=math.nan, time_to_freeze_s=math.nan, front_top_m=math.nan,
                   front_bottom_m=math.nan, liquid_start_m=math.nan, liquid_end_m=math.nan)
    else:
        first, last = run.fronts.iloc[0], run.fronts.iloc[-1]
        row.update(iterations=run.iterations,
                   time_to_freeze_s=run.freezing_time if run.freezing_time is not None
                   and status == "done" else math.nan,
                   front_top_m=last.upper_front_depth_m, front_bottom_m=last.lower_front_depth_m,
                   liquid_start_m=first.total_liquid_m, liquid_end_m=last.total_liquid_m)
    row["wall_time_s"] = wall
    return row


def _status(run):
    return {"failed": "unstable", "stopped": "stopped"}.get(run.outcome, "done")


def _result_text(row, varied, digest):
    lines = ["# foamfreeze sweep point", f"index = {row['index']}"]
    lines += [f"varied.{k} = {_settings.format_value(v)}" for k, v in varied.items()]
    lines += [f"hash = {digest}", f"status = {row['status']}",
              "message = " + " ".join(str(row["message"]).splitlines()),
              f"iterations = {row['iterations']}",
              f"timeToFreeze = {row['time_to_freeze_s']!r}", f"frontTop = {row['front_top_m']!r}",
              f"frontBottom = {row['front_bottom_m']!r}",
              f"liquidStart = {row['liquid_start_m']!r}", f"liquidEnd = {row['liquid_end_m']!r}",
              f"wallTime = {row['wall_time_s']!r}"]
    return "\n".join(lines) + "\n"


def sweep(base=None, grid=None, zip=None, jobs=None, out=None, progress=True):
    """Runs the points of a series and returns a DataFrame, one row per point, with the sweep
    summary's columns and a ``run`` column holding each point's ``Run``.

    base: settings of every point (a mapping or ``defaults()``). grid: {key: values}, every
    combination; zip: {key: values} of one length, the n-th values together. jobs: threads
    (default: the processor's cores). out: a folder; each point then goes to out/point-0007/
    (settings.properties, report.txt and the tables beside it, result.properties last) and
    out/summary.csv, and a point already finished there with the same settings is read back
    instead of run again. Ctrl-C stops every running point cleanly, then raises KeyboardInterrupt.
    """
    keys, points = _points(grid, zip)
    base_values = _settings._as_mapping(base)
    prepared, problems = [], []
    for index, varied in enumerate(points):
        values, errors, warnings, lines = _settings.inspect({**base_values, **varied})
        problems += [_settings.Problem(p.key, p.value, f"point {index}: {p.message}")
                     for p in errors]
        prepared.append((values, _settings.warnings_of(values, warnings) if not errors else [],
                         lines))
    if problems:
        raise _settings.SettingsError(problems)

    tokens = [_engine.StopToken() for _ in points]
    if out is not None:
        os.makedirs(out, exist_ok=True)

    def one(index):
        varied, (values, warnings, auto) = points[index], prepared[index]
        folder = _folder(out, index, len(points)) if out is not None else None
        if folder is not None:
            os.makedirs(folder, exist_ok=True)
            report = os.path.join(folder, REPORT)
            values = {**values, "fileName": report}
            text = _settings.settings_text(values, ["foamfreeze sweep point settings"])
            digest = hashlib.sha256(text.encode("utf-8")).hexdigest()
            old = _read_result(os.path.join(folder, RESULT))
            if old is not None and old.get("hash") == digest and old.get("status") in (
                    "done", "unstable"):
                loaded = _files.load(report)
                return _row(index, varied, old["status"], old.get("message", ""), loaded,
                            float(old.get("wallTime", "nan")))
            # A result of other settings goes first: the folder then holds no finished point.
            try:
                os.unlink(os.path.join(folder, RESULT))
            except FileNotFoundError:
                pass
            _files.atomic_write(os.path.join(folder, SETTINGS),
                                lambda f: f.write(text.encode("utf-8")))
        run = _run.run_checked(values, tokens[index], warnings=warnings, auto=auto)
        status = _status(run)
        message = run.message or ("stopped after %d iterations" % run.iterations
                                  if status == "stopped" else run.outcome)
        row = _row(index, varied, status, message, run, run.wall_time)
        row["run"] = run
        if folder is not None and status != "stopped":
            run._held_in(run.save(os.path.join(folder, REPORT)))
            _files.atomic_write(os.path.join(folder, RESULT),
                                lambda f: f.write(_result_text(row, varied, digest).encode()))
        return row

    bar = None
    if progress:
        bar = _run._tqdm()(total=len(points), unit="point", desc="sweep")
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs or os.cpu_count() or 1)
    futures = [pool.submit(one, i) for i in range(len(points))]
    try:
        pending = set(futures)
        while pending:
            # A timeout, so that the main thread sees Ctrl-C while the points run.
            done, pending = concurrent.futures.wait(pending, timeout=0.1)
            if bar is not None and done:
                bar.update(len(done))
    except BaseException:
        for token in tokens:
            token.set()
        for f in futures:
            f.cancel()
        raise
    finally:
        pool.shutdown(wait=True)
        if bar is not None:
            bar.close()
    rows = [f.result() for f in futures]
    frame = pd.DataFrame(rows)
    if "run" not in frame:
        frame["run"] = None
    frame = frame[["index", *keys, *COLUMNS, "run"]].set_index("index")
    if out is not None:
        summary = frame.drop(columns="run")
        _files.atomic_write(os.path.join(out, "summary.csv"),
                            lambda f: f.write(summary.to_csv(float_format=None).encode()))
    return frame
