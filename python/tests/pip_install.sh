#!/usr/bin/env bash
# Installs the Python package as the README says, offline on Debian's packages, from a copy of
# the sources (so the tree stays as it is), into a fresh virtual environment, and uses it from
# another folder.
# Usage: python/tests/pip_install.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/foamfreeze-pip.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
# The sources without any build tree: what a clone holds.
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./.venv --exclude='*.egg-info' \
  -cf - . | tar -C "$work/src" -xf -
cd "$work/src"
/usr/bin/python3 -m venv --system-site-packages .venv
.venv/bin/pip install --no-build-isolation --no-index . >"$work/pip.log" 2>&1 ||
  { cat "$work/pip.log" >&2; exit 1; }
mkdir "$work/elsewhere" && cd "$work/elsewhere"
env -u PYTHONPATH "$work/src/.venv/bin/python" - <<'PY'
import foamfreeze, sys
assert foamfreeze.__file__.startswith(sys.prefix), foamfreeze.__file__
run = foamfreeze.run(foamHeight=0.02, numSpace=40, progress=False)
assert run.outcome == "frozen", run
print("pip install: foamfreeze", foamfreeze.__version__, "from", foamfreeze.__file__, run)
PY
