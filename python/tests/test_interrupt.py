"""Ctrl-C: a run (and a sweep) stops cleanly at the next refresh, then KeyboardInterrupt."""
import os
import signal
import subprocess
import sys
import textwrap

import pytest

SCRIPTS = {
    "run": """
        import foamfreeze, glob, tempfile
        frames = []
        def frame(f):
            frames.append(f.iteration)
            if len(frames) == 1:
                print("running", flush=True)
        try:
            foamfreeze.run(progress=False, on_frame=frame, **ENDLESS)
        except KeyboardInterrupt:
            left = glob.glob(tempfile.gettempdir() + "/foamfreeze-*")
            print("interrupted after", len(frames), "frames; left", left, flush=True)
    """,
    "sweep": """
        import foamfreeze, threading, time
        def watch():
            while threading.active_count() < 3:
                time.sleep(0.01)
            time.sleep(0.2)
            print("running", flush=True)
        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        try:
            foamfreeze.sweep(ENDLESS, grid={"tempInitial": [290.0, 291.0]}, jobs=2, progress=False)
        except KeyboardInterrupt:
            # The watcher may not have returned from its print yet: only the sweep's threads count.
            left = [t for t in threading.enumerate() if t is not threading.main_thread() and t is not watcher]
            print("interrupted; threads left", len(left), flush=True)
    """,
}


@pytest.mark.parametrize("what", sorted(SCRIPTS))
def test_ctrl_c_stops_cleanly_then_raises_keyboard_interrupt(what, tmp_path):
    from conftest import ENDLESS
    script = f"ENDLESS = {ENDLESS!r}\n" + textwrap.dedent(SCRIPTS[what])
    env = dict(os.environ, TMPDIR=str(tmp_path))
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=env)
    try:
        assert child.stdout.readline().strip() == "running"
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=60)
    finally:
        child.kill()
    assert child.returncode == 0, err
    if what == "run":
        assert out.startswith("interrupted after ") and out.rstrip().endswith("left []"), out
    else:
        assert out.strip() == "interrupted; threads left 0", out
