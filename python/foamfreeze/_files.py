"""The files of a run, named after its report as the runner names them, and reading them back."""
import datetime
import os
import platform
import re
import tempfile

from . import _engine, _settings

PROFILES = ".profiles.csv"
FRONTS = ".fronts.csv"
RECORD = ".run.properties"
PLOT = ".png"


def stem_of(report):
    """"/a/run" for "/a/run.txt"; a name without an extension stays as it is."""
    folder, name = os.path.split(report)
    dot = name.rfind(".")
    return os.path.join(folder, name[:dot] if dot > 0 else name)


def names(report):
    stem = stem_of(report)
    return {"report": report, "profiles": stem + PROFILES, "fronts": stem + FRONTS,
            "record": stem + RECORD, "plot": stem + PLOT}


def atomic_write(path, write):
    """Writes the file through write(file object) under a temporary name beside it, then renames
    it over path: a reader finds the old file or the whole new one."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", suffix=".part",
                                     dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            write(f)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise


def rerun_report(report):
    """"run.rerun.txt" beside "run.txt", as the runner's record names it."""
    folder, name = os.path.split(report)
    dot = name.rfind(".")
    rerun = name[:dot] + ".rerun" + name[dot:] if dot > 0 else name + ".rerun"
    return os.path.join(folder, rerun)


def record_text(run, report):
    from . import __version__
    values = dict(run.settings)
    values["fileName"] = rerun_report(report)
    comments = [
        "foamfreeze run record: the settings of the run exactly as used, and where it came from.",
        f"Rerun: foamfreeze run --settings {names(report)['record']} [--report NEW.txt]",
        f"version: foamfreeze {__version__} (Python module)",
        f"python: {platform.python_version()} ({platform.python_implementation()})",
        f"os: {platform.system()} {platform.release()} {platform.machine()}",
        f"saved: {datetime.datetime.now(datetime.timezone.utc).isoformat(timespec='milliseconds')}",
        "wall time: " + (f"{run.wall_time:.3f} s" if run.wall_time is not None else "-"),
        f"outcome: {run.outcome}",
        "message: " + (run.message or "-"),
    ]
    if run.figures:
        comments.append("figures: every figure of the run's result, by the engine's key")
        for row in _engine.figures():
            if row["key"] in run.figures:
                unit = " " + row["unit"] if row["unit"] else ""
                value = _engine.number_text(float(run.figures[row["key"]]))
                comments.append(f"figure: {row['key']} = {value}{unit}")
    comments.append(f"report: {report} (fileName below names a new one beside it)")
    return _settings.settings_text(values, comments)


def save(run, path):
    path = os.fspath(path)
    if os.path.isdir(path) or path.endswith(os.sep):
        os.makedirs(path, exist_ok=True)
        path = os.path.join(path, "report.txt")
    report = os.path.abspath(path)
    files = names(report)
    atomic_write(files["report"], lambda f: f.write(run.report_bytes))
    atomic_write(files["profiles"], lambda f: f.write(run._profiles_csv))
    atomic_write(files["fronts"], lambda f: f.write(run._fronts_csv))
    atomic_write(files["record"], lambda f: f.write(record_text(run, report).encode("utf-8")))
    figure = run.plot()
    try:
        atomic_write(files["plot"], lambda f: figure.savefig(f, format="png", dpi=100))
    finally:
        import matplotlib.pyplot as plt
        plt.close(figure)
    return report


def find(path):
    """The report of the run that left path: the report itself, one of its tables, its record,
    its PNG, or a folder holding one report (a sweep point's folder)."""
    path = os.path.abspath(os.fspath(path))
    if os.path.isdir(path):
        candidates = [os.path.join(path, "report.txt")] if os.path.isfile(
            os.path.join(path, "report.txt")) else sorted(
            os.path.join(path, n) for n in os.listdir(path)
            if n.endswith(FRONTS))
        if not candidates:
            raise FileNotFoundError(f"{path} holds no run (no report.txt, no *{FRONTS})")
        path = candidates[0]
    name = os.path.basename(path)
    for suffix in (PROFILES, FRONTS, RECORD, PLOT):
        if name.endswith(suffix) and len(name) > len(suffix):
            stem = path[:-len(suffix)]
            record = stem + RECORD
            if os.path.isfile(record):
                return _report_of_record(record, stem)
            return stem + ".txt"
    return path


def _report_of_record(record, stem):
    with open(record, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"# report: (.*) \(fileName below names", line)
            if m and os.path.basename(stem_of(m.group(1))) == os.path.basename(stem):
                return os.path.join(os.path.dirname(stem), os.path.basename(m.group(1)))
    return stem + ".txt"


def load(path):
    """Opens a saved run: from the runner, the window, a sweep point or ``Run.save``."""
    from ._run import Run
    report = find(path)
    files = names(report)
    for what in ("profiles", "fronts"):
        if not os.path.isfile(files[what]):
            raise FileNotFoundError(f"{files[what]} is missing: the run's {what} table")
    with open(files["fronts"], "rb") as f:
        fronts = f.read()
    with open(files["profiles"], "rb") as f:
        profiles = f.read()
    report_bytes = b""
    if os.path.isfile(report):
        with open(report, "rb") as f:
            report_bytes = f.read()
    settings, facts, figures = {}, {}, {}
    if os.path.isfile(files["record"]):
        with open(files["record"], encoding="utf-8") as f:
            text = f.read()
        settings = _settings.read_settings_text(text)
        for line in text.splitlines():
            m = re.match(r"# (outcome|message|wall time): (.*)", line)
            if m:
                facts[m.group(1)] = m.group(2)
            m = re.match(r"# figure: (\w+) = (\S+)", line)
            if m:
                figures[m.group(1)] = float(m.group(2))
    values, _ = _settings.resolve({k: v for k, v in settings.items()
                                   if k in _settings.TABLE})
    values["fileName"] = report
    wall = facts.get("wall time", "-").split()[0]
    run = Run(values, report_bytes, profiles, fronts, outcome="",
              message="" if facts.get("message", "-") == "-" else facts["message"],
              wall_time=float(wall) if wall not in ("-", "") else None, source=report)
    run.outcome = _saved_outcome(facts.get("outcome", ""), run)
    kinds = {row["key"]: row["type"] for row in _engine.figures()}
    run.figures = {k: v if kinds.get(k, "real") == "real" else int(v) for k, v in figures.items()}
    return run


def _saved_outcome(words, run):
    """The outcome in this module's words, from the record's line (the runner's words differ)."""
    if run.freezing_time is not None:
        return "frozen"
    for word, outcome in (("fail", "failed"), ("unstable", "failed"), ("stop", "stopped"),
                          ("time limit", "time limit"), ("iteration", "iteration limit")):
        if word in words:
            return outcome
    return words or "unknown"
