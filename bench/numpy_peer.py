#!/usr/bin/env python3
"""A user's own NumPy transcription of the benchmark column, timed for comparison.

One iteration is what the library's bench times: viscosity, heat capacity, the two fronts,
the flux, the heat step, the drainage step, the soundness check and the frozen test, each as
whole-array operations. The column is the one of bench/case.h: the default settings run at
numSpace 100 for 40000 steps, then sampled onto the finer grid with dt scaled by dz^2.

Usage: numpy_peer.py [numSpace ...]   (default 100 10000 100000)
Prints, per grid, "NumPy ns per node-iteration at numSpace N: X" (the median of several timings).
"""
import math
import sys
import time

import numpy as np

BASE_NODES = 100
BASE_STEPS = 40000
RESTORE = 1000  # steps before the column is put back to its start state, as the native bench


def record(num_space, time_interv=0.01):
    """The record the intake builds from the benchmark settings (bench/case.h)."""
    temp_initial, temp_freeze, temp_bottom, temp_top = 293.15, 273.15, 253.15, 253.15
    foam_height, gravity, density, therm_cond, surf_tens = 0.1, 9.81, 1000.0, 0.5, 0.03
    eta_max, eta_min, eta_c, latent, c_w, cp = 1.0, 0.001, 1.0, 334000.0, 1.0, 4000.0
    bubble = [0, 0, 0, 1e6, 0]
    phi = [0, 0, 0, 3e-9, 0]
    r = {}
    t_scale = max(temp_initial, temp_top, temp_bottom, temp_freeze)
    r["tScale"] = t_scale
    r["tFreeze"] = temp_freeze / t_scale
    r["etaRise"] = eta_max / eta_min - 1
    r["etaWidth"] = eta_c / t_scale
    r["cW"] = c_w
    r["peak"] = latent / cp
    r["gravity"] = gravity
    plateau = float(np.float32(math.sqrt(3.0) - 1.570795))
    time_scale = (150.0 * eta_min) / math.sqrt(plateau * surf_tens * density)
    length_scale = math.sqrt(plateau * surf_tens / density)
    r["heatNumber"] = length_scale ** 2 * density * cp / time_scale / therm_cond
    height = foam_height / length_scale
    r["dz"] = height / num_space
    r["dt"] = time_interv / time_scale
    area = length_scale ** 2
    z = np.arange(num_space + 1) * r["dz"]

    def cubic(k):
        x = z - k[4]
        return k[0] * x ** 3 + k[1] * x ** 2 + k[2] * x + k[3]

    r["n"] = cubic([b * area for b in bubble[:4]] + [bubble[4]])
    alpha = cubic([p / area for p in phi[:4]] + [phi[4]])
    t = np.full(num_space + 1, temp_initial / t_scale)
    t[0] = temp_top / t_scale
    t[-1] = temp_bottom / t_scale
    r["alpha"] = [alpha.copy(), alpha.copy()]
    r["T"] = [t.copy(), t.copy()]
    r["frontTop"], r["frontBottom"] = 0, num_space
    return r


def iteration(r, it):
    """One pass of the loop; returns False when the run would end."""
    old, new = (it + 1) % 2, it % 2
    told, a = r["T"][old], r["alpha"][old]
    n, dz, dt = r["n"], r["dz"], r["dt"]
    last = len(told) - 1
    tf = r["tFreeze"]

    eta = r["etaRise"] / (1 + np.exp((told - tf) / r["etaWidth"])) + 1
    x = (told - tf) * r["tScale"] / r["cW"]
    cap = r["peak"] * (np.exp(-np.power(x, 2.0) / 2) / r["cW"] / math.sqrt(6.28318)) + 1

    # fronts, on the level the previous heat step wrote
    t = r["T"][new]
    frozen = t <= tf
    up = np.flatnonzero(frozen[:-1] & ~frozen[1:])
    down = np.flatnonzero(~frozen[:-1] & frozen[1:])
    if not (t.min() < tf):
        r["frontTop"], r["frontBottom"] = 0, last
    elif not (t.max() > tf):
        r["frontTop"], r["frontBottom"] = last, 0
    else:
        if up.size:
            r["frontTop"] = int(up[-1]) + 1
        if down.size:
            r["frontBottom"] = int(down[-1])

    q = np.empty_like(a)
    q[1:] = (r["gravity"] * a[1:] * a[1:] - np.sqrt(a[1:]) * (a[1:] - a[:-1]) * 0.5 / dz) \
        / ((eta[1:] + eta[:-1]) * 0.5)
    q[0] = (r["gravity"] * a[0] * a[0] - math.sqrt(a[0]) * (a[1] - a[0]) * 0.5 / dz) \
        / ((eta[1] + eta[0]) * 0.5)

    c1 = (dt / dz) / 2
    c2 = (1 / r["heatNumber"]) / dz
    na = n * a
    flux = np.empty_like(a)  # n a dT/dz * 2 dz at every node, one-sided at the ends
    flux[1:-1] = na[1:-1] * (told[2:] - told[:-2]) / 2
    flux[0] = na[0] * (told[1] - told[0])
    flux[-1] = na[-1] * (told[-1] - told[-2])
    tnew = r["T"][new]
    i = slice(1, last)
    tnew[i] = told[i] + (c1 / a[i]) * ((c2 / cap[i] / n[i]) * (flux[2:] - flux[:-2])
                                       - q[i] * (told[2:] - told[:-2]))
    if it == 1:
        tnew[0], tnew[-1] = told[0], told[-1]

    ratio = dt / dz
    nq = n * q
    anew = r["alpha"][new]
    anew[1:-1] = a[1:-1] - ratio * (nq[2:] - nq[1:-1]) / n[1:-1]
    anew[0] = a[0] - ratio * (n[1] * q[1]) / n[0]
    anew[-1] = a[-1] - ratio * (-n[-1] * q[-1]) / n[-1]

    sound = bool(np.all((anew >= 0) & (anew <= sys.float_info.max) & np.isfinite(tnew)))
    return sound and tnew.max() >= tf


def resample(values, to):
    frm = len(values) - 1
    x = np.arange(to + 1) * frm / to
    i = np.minimum(x.astype(int), frm - 1)
    w = x - i
    return values[i] * (1 - w) + values[i + 1] * w


def start_state(num_space):
    base = record(BASE_NODES)
    it = 0
    while it < BASE_STEPS:
        it += 1
        if not iteration(base, it):
            break
    r = record(num_space, 0.01 * (BASE_NODES / num_space) ** 2)
    level = it % 2
    for lv in range(2):
        r["alpha"][lv] = resample(base["alpha"][level], num_space)
        r["T"][lv] = resample(base["T"][level], num_space)
    r["frontTop"] = base["frontTop"] * num_space // BASE_NODES
    r["frontBottom"] = base["frontBottom"] * num_space // BASE_NODES
    return r, it


def time_grid(num_space, base_state):
    r0, it0 = base_state(num_space)
    steps = max(20, min(RESTORE, int(2e7 / (num_space + 1))))
    timings = []
    for _ in range(7):
        r = {k: ([v[0].copy(), v[1].copy()] if k in ("alpha", "T") else v) for k, v in r0.items()}
        it = it0
        begin = time.perf_counter_ns()
        for _ in range(steps):
            it += 1
            iteration(r, it)
        timings.append((time.perf_counter_ns() - begin) / steps / (num_space + 1))
    return sorted(timings)[len(timings) // 2]


def main():
    grids = [int(a) for a in sys.argv[1:]] or [100, 10000, 100000]
    print("NumPy %s" % np.__version__)
    cache = {}

    def base_state(num_space):
        if num_space not in cache:
            cache[num_space] = start_state(num_space)
        return cache[num_space]

    for g in grids:
        print("NumPy ns per node-iteration at numSpace %d: %.2f" % (g, time_grid(g, base_state)))


if __name__ == "__main__":
    main()
