"""foamfreeze: a column of liquid foam that freezes from both ends while it drains.

    import foamfreeze
    run = foamfreeze.run(foamHeight=0.02)      # a Run: outcome, freezing_time, fronts, profiles
    run.plot(); run.save("results/short.txt")

The runs are the engine's own (the same library as the ``foamfreeze`` command): the report is
the runner's byte for byte and the tables hold the same doubles.
"""
from ._settings import Problem, SettingsError, advise, check, defaults
from ._run import Frame, Run, run
from ._sweep import sweep
from ._files import load

from ._version import __version__
__all__ = ["defaults", "check", "advise", "SettingsError", "Problem", "run", "Run", "Frame", "sweep",
           "load"]
