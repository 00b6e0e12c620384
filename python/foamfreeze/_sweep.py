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


def _number(value):
    """A number of a result file as the Java side writes and reads it (NaN, Infinity)."""
    value = float(value)
    if math.isnan(value):
        return "NaN"
    if math.isinf(value):
        return "Infinity" if value > 0 else "-Infinity"
    return repr(value)


def _result_text(row, varied, digest, run):
    """result.properties with every key foamfreeze sweep writes, so either side resumes it."""
    depth = run.meeting_depth if run is not None and run.meeting_depth is not None else math.nan
    pool = run.pool_depth if run is not None and run.pool_depth is not None else math.nan
    lines = ["# foamfreeze sweep point", f"index = {row['index']}"]
    lines += [f"varied.{k} = {_settings.format_value(v)}" for k, v in varied.items()]
    lines += [f"hash = {digest}", f"status = {row['status']}",
              "message = " + " ".join(str(row["message"]).splitlines()),
              f"iterations = {row['iterations']}",
              f"timeToFreeze = {_number(row['time_to_freeze_s'])}",
              f"frontTop = {_number(row['front_top_m'])}",
              f"frontBottom = {_number(row['front_bottom_m'])}",
              f"liquidStart = {_number(row['liquid_start_m'])}",
              f"liquidEnd = {_number(row['liquid_end_m'])}",
              f"wallTime = {_number(row['wall_time_s'])}",
              f"endReason = {run.outcome if run is not None else ''}",
              f"meetingDepth = {_number(depth)}", f"poolDepth = {_number(pool)}",
              f"numSpace = {run.settings['numSpace'] if run is not None else 0}",
              f"timeInterv = {_number(run.settings['timeInterv'] if run is not None else math.nan)}"]
    return "\n".join(lines) + "\n"


def _kept_row(index, varied, old, report):
    """The row of a point finished earlier (by either side), from its result file; its run when
    the folder kept the report."""
    def number(key):
        try:
            return float(old.get(key, "nan"))
        except ValueError:
            return math.nan
    row = {"index": index, **varied, "status": old["status"], "message": old.get("message", ""),
           "iterations": int(old.get("iterations", "0")),
           "time_to_freeze_s": number("timeToFreeze"), "front_top_m": number("frontTop"),
           "front_bottom_m": number("frontBottom"), "liquid_start_m": number("liquidStart"),
           "liquid_end_m": number("liquidEnd"), "wall_time_s": number("wallTime")}
    row["run"] = _files.load(report) if os.path.isfile(report) else None
    return row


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
            # The point's settings file and hash as foamfreeze sweep makes them (the report named
            # beside it), so that either side takes over the points the other finished.
            text = _settings.file_text({**values, "fileName": REPORT})
            digest = hashlib.sha256(text.encode("utf-8")).hexdigest()
            values = {**values, "fileName": report}
            old = _read_result(os.path.join(folder, RESULT))
            if old is not None and old.get("hash") == digest and old.get("status") in (
                    "done", "unstable"):
                return _kept_row(index, varied, old, report)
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
                                lambda f: f.write(_result_text(row, varied, digest, run).encode()))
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
