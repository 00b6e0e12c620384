"""The runner's three panels in matplotlib: liquid fraction and temperature against depth, and
the fronts against time."""
import numpy as np


def plot(run, time=None, figure=None):
    import matplotlib
    if figure is None:
        import matplotlib.pyplot as plt
        figure = plt.figure(figsize=(12, 4), layout="constrained")
    ds = run.profiles
    now = ds.sizes["time"] - 1 if time is None else int(np.abs(ds.time.values - time).argmin())
    depth_cm = ds.depth.values * 100
    liquid, temperature, fronts = figure.subplots(1, 3)
    for k, style, label in ((0, "--", "start"), (now, "-", f"{ds.time.values[now] / 3600:.2f} h")):
        liquid.plot(ds.liquid_fraction.values[k], depth_cm, style, label=label)
        temperature.plot(ds.temperature.values[k], depth_cm, style, label=label)
    row = run.fronts.iloc[int(np.abs(run.fronts.time_s.values - ds.time.values[now]).argmin())]
    for axes in (liquid, temperature):
        for depth in (row.upper_front_depth_m, row.lower_front_depth_m):
            axes.axhline(depth * 100, color="tab:cyan", lw=0.8)
        axes.invert_yaxis()
        axes.set_ylabel("depth below the top (cm)")
        axes.legend(loc="best", fontsize="small")
    liquid.set_xlabel("liquid fraction")
    temperature.set_xlabel("temperature (K)")
    temperature.axvline(run.settings["tempFreeze"], color="grey", lw=0.8, ls=":")
    hours = run.fronts.time_s.values / 3600
    fronts.plot(hours, run.fronts.upper_front_depth_m.values * 100, label="upper front")
    fronts.plot(hours, run.fronts.lower_front_depth_m.values * 100, label="lower front")
    fronts.set_ylim(run.settings["foamHeight"] * 100, 0)
    fronts.set_xlabel("simulated time (h)")
    fronts.set_ylabel("depth below the top (cm)")
    fronts.legend(loc="best", fontsize="small")
    figure.suptitle(f"foamfreeze: {run.outcome}"
                    + (f" after {run.freezing_time / 3600:.2f} h" if run.freezing_time else ""))
    del matplotlib
    return figure
