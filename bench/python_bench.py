"""The Python module's costs, as bench rows:
1. the overhead of foamfreeze.run() on the default column over the engine's own call (the same
   observers, the same files), medians of alternating rounds; goal at most 1 %;
2. a sweep of 64 implicit wet columns on threads against the same points in independent
   processes on the same cores (the machine's ceiling), both against one thread; goal: the
   threads' speed-up at least 0.9 x the processes'.
Usage: PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_bench.py [ROUNDS]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import foamfreeze
from foamfreeze import _engine, _settings

rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
cores = os.cpu_count()
print(f"machine: {cores} CPUs, load average before: {os.getloadavg()[0]:.2f}")

values, _, _ = _settings.checked()
engine_values = _settings.engine_values(values)


def engine_alone():
    with tempfile.TemporaryDirectory(dir="/dev/shm") as d:
        start = time.perf_counter()
        _engine.run(engine_values, d + "/r.txt", d + "/r.profiles.csv", d + "/r.fronts.csv",
                    _engine.StopToken(), None)
        return time.perf_counter() - start


def from_python():
    start = time.perf_counter()
    run = foamfreeze.run(progress=False)
    took = time.perf_counter() - start
    del run
    return took


engine, python = [], []
for _ in range(rounds):
    engine.append(engine_alone())
    python.append(from_python())
e, p = statistics.median(engine), statistics.median(python)
print(f"default run: engine alone {e * 1000:.1f} ms, foamfreeze.run() {p * 1000:.1f} ms; "
      f"Python overhead {(p - e) * 1000:.1f} ms = {(p - e) / e:.2%} (goal <= 1 %): "
      f"{'met' if p - e <= 0.01 * e else 'not met'}")

# 64 wet columns of the wet-foam example, each its own initial temperature.
wet = {"scheme": "implicit", "bottom": "pool", "phiD": 1e-7, "numSpace": 100,
       "timeInterv": 10.0, "plotFreq": 6, "printFreq": 360}
temps = [float(t) for t in np.linspace(285.15, 295.15, 64)]


def sweep(jobs):
    start = time.perf_counter()
    table = foamfreeze.sweep(wet, zip={"tempInitial": temps}, jobs=jobs, progress=False)
    took = time.perf_counter() - start
    assert (table.status == "done").all()
    return took


CHILD = """
import sys, time, foamfreeze
wet, temps = eval(sys.argv[1]), eval(sys.argv[2])
foamfreeze.run(wet, progress=False, tempInitial=temps[0])  # warm
print("ready", flush=True)
sys.stdin.readline()
for t in temps:
    foamfreeze.run(wet, progress=False, tempInitial=t)
print(time.perf_counter(), flush=True)
"""


def processes():
    """The same points split over one process per core, started together once all are loaded."""
    shares = [temps[k::cores] for k in range(cores)]
    children = [subprocess.Popen([sys.executable, "-c", CHILD, repr(wet), repr(share)],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                for share in shares if share]
    for c in children:
        assert c.stdout.readline().strip() == "ready"
    start = time.perf_counter()
    for c in children:
        c.stdin.write("go\n")
        c.stdin.flush()
    ends = [float(c.stdout.readline()) for c in children]
    for c in children:
        c.wait()
    return max(ends) - start


sweep(cores)  # warm
one = statistics.median(sweep(1) for _ in range(max(1, rounds // 3)))
threads = statistics.median(sweep(cores) for _ in range(rounds))
procs = statistics.median(processes() for _ in range(rounds))
up_threads, up_procs = one / threads, one / procs
print(f"sweep of 64 implicit wet columns: 1 thread {one:.2f} s, {cores} threads {threads:.2f} s "
      f"(speed-up {up_threads:.2f}), {cores} processes {procs:.2f} s (speed-up {up_procs:.2f}); "
      f"threads / processes {up_threads / up_procs:.2f} (goal >= 0.9): "
      f"{'met' if up_threads >= 0.9 * up_procs else 'not met'}")
