"""One run of the engine from Python, and what it leaves: the ``Run``."""
import io
import math
import os
import shutil
import tempfile
import time
import weakref

import numpy as np
import pandas as pd

from . import _engine, _files, _settings


class Frame(dict):
    """What a run shows at one refresh: iteration, time_s, the fronts row's values, and the
    profiles liquid_fraction, pb_area_m2 and temperature_K (numpy arrays, top to bottom).
    Keys read as attributes too (``frame.time_s``)."""

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None


class Run:
    """A finished run: its outcome, its numbers and its files.

    outcome         why the engine's loop ended: "frozen", "iteration limit", "time limit",
                    "stopped", "failed" or "counter" (the 32-bit iteration counter ran out)
    message         the engine's reason for a failed run; "" otherwise
    iterations      the number of the last iteration done
    freezing_time   simulated seconds to full freezing (None when the column did not freeze)
    meeting_depth   depth in m below the top where the fronts met (None likewise)
    error_estimate  the estimated error of freezing_time (accuracy > 0): a dict of made,
                    error (relative), converged_time (s), order, grids, times, conservative,
                    fronts_error (m: the largest of both fronts at a quarter, half and three
                    quarters of the freezing time), from_implicit and uncertainty (an explicit
                    run whose coarser grids cannot run, against the implicit scheme's converged
                    value, within its relative uncertainty) and why (the reason where none was
                    made); None where accuracy is 0
    warnings        what the checks and the stability advice warned of, as the runner warns
    watch_warnings  what the engine's watch warned of during the run, in the runner's words:
                    the wet limit passed, a liquid fraction above 1, the explicit scheme's
                    zig-zag; each once, in the order they came
    auto            what "auto" chose for numSpace and timeInterv, as the runner says it
    watch           what the engine watched over the run: the wettest liquid fraction (where,
                    when), the over-wet layer, the zig-zag, the overfull node (NaN: none)
    figures         every figure of the engine's result by its key, in the order of the
                    engine's table of figures (a run read back has those its record lists)
    fronts          pandas DataFrame: the fronts table, one row per saved instant
    profiles        xarray Dataset over time and depth: liquid_fraction, pb_area, temperature
    settings        every value the run used (with what auto chose)
    report          the text report, exactly as the runner writes it (report_bytes: its bytes)
    """

    def __init__(self, settings, report, profiles_csv, fronts_csv, outcome, message="",
                 iterations=None, wall_time=None, pool_depth=None, solver_steps=None,
                 warnings=(), auto=(), note="", source=None, watch=None, watch_warnings=()):
        # report and the tables: their bytes, or the files that hold them, read when first asked
        self.settings = dict(settings)
        self._data = {"report": report, "profiles": profiles_csv, "fronts": fronts_csv}
        self.outcome = outcome
        self.message = message
        self.wall_time = wall_time
        self.pool_depth = pool_depth
        self.solver_steps = solver_steps
        self.warnings = list(warnings)
        self.auto = list(auto)
        self.watch = dict(watch or {})
        self.watch_warnings = list(watch_warnings)
        self.figures = {}
        self.note = note
        self.source = source
        self.error_estimate = None
        self._fronts = None
        self._profiles = None
        last = _last_row(self._fronts_csv)
        self.iterations = iterations if iterations is not None else int(last.get("iteration", 0))
        met = last.get("fronts_met_time_s", math.nan)
        self.freezing_time = None if math.isnan(met) else met
        depth = last.get("fronts_met_depth_m", math.nan)
        self.meeting_depth = None if math.isnan(depth) else depth

    def _bytes(self, what):
        data = self._data[what]
        if isinstance(data, str):
            with open(data, "rb") as f:
                data = self._data[what] = f.read()
        return data

    def _held_in(self, report):
        """From now on the run's files are the ones saved at report: its scratch folder goes."""
        files = _files.names(report)
        for what in ("report", "profiles"):
            if isinstance(self._data[what], str):
                self._data[what] = files[what]
        folder = getattr(self, "_folder", None)
        if folder is not None:
            folder()

    @property
    def report_bytes(self):
        """The report as the engine wrote it."""
        return self._bytes("report")

    @property
    def report(self):
        """The text report, exactly as the runner writes it."""
        return self.report_bytes.decode("utf-8", "surrogateescape")

    @property
    def _profiles_csv(self):
        return self._bytes("profiles")

    @property
    def _fronts_csv(self):
        return self._bytes("fronts")

    def __repr__(self):
        when = f", frozen after {self.freezing_time:g} s" if self.freezing_time is not None else ""
        return f"<foamfreeze.Run {self.outcome} after {self.iterations} iterations{when}>"

    @property
    def fronts(self):
        """The fronts table as a DataFrame (the same doubles as NAME.fronts.csv)."""
        if self._fronts is None:
            self._fronts = _read_table(self._fronts_csv)
        return self._fronts

    @property
    def profiles(self):
        """Every saved instant of every node as an xarray Dataset over (time, depth), holding the
        same doubles as NAME.profiles.csv."""
        if self._profiles is None:
            self._profiles = _profiles_dataset(_read_table(self._profiles_csv))
        return self._profiles

    @property
    def profiles_table(self):
        """The profiles table as it is written, one row per node and instant."""
        return _read_table(self._profiles_csv)

    def save(self, path):
        """Writes the files the runner writes for a report at ``path`` (a folder: path/report.txt):
        the report, NAME.profiles.csv, NAME.fronts.csv, NAME.run.properties and NAME.png. Each
        replaces an earlier file only once it is complete. Returns the report's path."""
        return _files.save(self, path)

    def plot(self, time=None, figure=None):
        """The three panels of the runner's plot: liquid fraction and temperature against depth
        (start and the instant nearest ``time``, default the end, with the fronts), and the
        fronts against time. Returns the matplotlib Figure."""
        from . import _plot
        return _plot.plot(self, time=time, figure=figure)


def _last_row(data):
    """The last row of a table by its header's names, without pandas (a run reads only this)."""
    lines = data.rstrip(b"\n").split(b"\n")
    if len(lines) < 2 or lines[-1].startswith(b"#"):
        return {}
    names = lines[0].decode().split(",")
    return {n: float(v) for n, v in zip(names, lines[-1].decode().split(","))}


def _read_table(data):
    return pd.read_csv(io.BytesIO(data), comment="#", float_precision="round_trip")


def _profiles_dataset(table):
    import xarray as xr
    iterations = table["iteration"].to_numpy()
    starts = np.flatnonzero(np.r_[True, iterations[1:] != iterations[:-1]])
    nodes = len(table) // len(starts)
    shape = (len(starts), nodes)

    def grid(column):
        return table[column].to_numpy().reshape(shape)

    return xr.Dataset(
        {"liquid_fraction": (("time", "depth"), grid("liquid_fraction"), {"units": "1"}),
         "pb_area": (("time", "depth"), grid("pb_area_m2"), {"units": "m^2"}),
         "temperature": (("time", "depth"), grid("temperature_K"), {"units": "K"})},
        coords={"time": ("time", table["time_s"].to_numpy()[starts], {"units": "s"}),
                "depth": ("depth", table["depth_m"].to_numpy()[:nodes], {"units": "m"}),
                "iteration": ("time", iterations[starts]),
                "height": ("depth", table["height_m"].to_numpy()[:nodes], {"units": "m"})})


def _tqdm():
    """The notebook's bar where Jupyter's widgets are there, the terminal's otherwise."""
    try:
        import ipywidgets  # noqa: F401
        from tqdm.auto import tqdm
    except ImportError:
        from tqdm import tqdm
    return tqdm


class _Progress:
    """A tqdm bar of the frozen share, with the iteration and simulated time beside it."""

    def __init__(self, enabled):
        self.bar = None
        if enabled:
            self.bar = _tqdm()(total=100, desc="freezing", leave=True,
                               bar_format="{desc}: {percentage:3.0f}%|{bar}| [{elapsed}]")

    def update(self, frame):
        if self.bar is None:
            return
        self.bar.n = 100.0 * frame["frozen_share"]
        self.bar.set_description_str(f"freezing (iteration {frame['iteration']}, "
                                     f"{frame['time_s'] / 3600:.2f} h simulated)", refresh=False)
        self.bar.refresh()

    def close(self):
        if self.bar is not None:
            self.bar.close()


def run(settings=None, *, progress=True, on_frame=None, on_warning=None, **overrides):
    """Runs one column and returns its ``Run``.

    settings: a mapping (or ``defaults()``) of values, or the path of a settings file (the
    runner's ``--settings FILE``, a run's NAME.run.properties); overrides: more values by key, e.g.
    ``run(foamHeight=0.02, scheme="implicit")``. Every setting not given has its default.
    progress: a tqdm bar (terminal or notebook). on_frame: called with a ``Frame`` at every
    refresh, for live plots. on_warning: called with the words of each warning of the engine's
    watch as it happens (the runner's "warning: ..." lines, each kind once; ``Run.watch_warnings``
    keeps them). Ctrl-C stops the run cleanly, then raises KeyboardInterrupt.
    Raises SettingsError (a ValueError) naming every bad key, value and rule.
    """
    values, warnings, auto = _settings.checked(settings, **overrides)
    return run_checked(values, _engine.StopToken(), progress=progress, on_frame=on_frame,
                       on_warning=on_warning, warnings=_settings.warnings_of(values, warnings), auto=auto)


def run_checked(values, token, progress=False, on_frame=None, warnings=(), auto=(),
                on_warning=None):
    """A run of checked values (auto chosen); the token stops it from another thread."""
    bar = _Progress(progress)
    callback = None
    if on_frame is not None or bar.bar is not None:
        def callback(raw):
            frame = Frame(raw)
            bar.update(frame)
            if on_frame is not None:
                on_frame(frame)
    folder = tempfile.mkdtemp(prefix="foamfreeze-", dir=_scratch())
    report = os.path.join(folder, "report.txt")
    profiles = os.path.join(folder, "report" + _files.PROFILES)
    fronts = os.path.join(folder, "report" + _files.FRONTS)
    try:
        start = time.perf_counter()
        result = _engine.run(_settings.engine_values(values), report, profiles, fronts, token,
                             callback, on_warning)
        wall = time.perf_counter() - start
        if result["status"] not in ("done", "failed", "aborted"):
            problem = _settings.Problem(None, None, result["message"])
            if result["status"] == "bad_settings":
                raise _settings.SettingsError([problem])
            if result["status"] == "no_memory":
                raise MemoryError(result["message"])
            raise OSError(result["message"])
        if not result["report_written"] or not result["tables_written"]:
            raise OSError(f"writing the run's files in {folder} failed: {result['report_error']}")
        with open(fronts, "rb") as f:
            fronts_bytes = f.read()
    except BaseException:
        shutil.rmtree(folder, ignore_errors=True)
        raise
    finally:
        bar.close()
    message = result["message"]
    if result["status"] == "failed":
        # The engine sees a step blow up; the advice knows whether the grid or the step is to
        # blame.
        message = result["explained"]
    # The report and the profiles stay in the folder until they are asked for; the folder goes
    # with the Run.
    r = Run(values, report, profiles, fronts_bytes, warnings=warnings, auto=auto,
            outcome="", message=message, iterations=result["iterations"], wall_time=wall,
            pool_depth=result["pool_depth_m"], solver_steps=result["solver_steps"],
            watch=result["watch"], watch_warnings=result["watch_warnings"],
            note=result["note"])
    r.outcome = result["end"]
    # The table's own values ("frozen" is a bool in the result, a count here as in the record).
    r.figures = {row["key"]: result[row["key"]] if row["type"] == "real" else int(result[row["key"]])
                 for row in _engine.figures()}
    if result["frozen"]:
        # The engine's result says when and where the fronts met (the fronts table's last row).
        r.freezing_time = result["frozen_time_s"]
        r.meeting_depth = result["meeting_depth_m"]
    if r.outcome == "frozen" and r.freezing_time is not None:
        r.error_estimate = _engine.estimate(_settings.engine_values(values), r.freezing_time)
    elif float(values.get("accuracy", 0) or 0) > 0:
        r.error_estimate = {"made": False, "why": "no error estimate: the column did not freeze "
                            "within the run"}
    r._folder = weakref.finalize(r, shutil.rmtree, folder, True)
    return r


def _scratch():
    """Where a run writes its files before anyone asks for them: TMPDIR when set, otherwise
    memory (/dev/shm) where there is one."""
    if os.environ.get("TMPDIR"):
        return None
    return "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
