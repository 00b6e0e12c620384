#!/usr/bin/env bash
# The Python module's bench rows: the overhead of foamfreeze.run() on the default column over the
# engine's own call, and a sweep of 64 implicit wet columns on threads against independent
# processes on the same cores. About a minute.
# Usage: scripts/bench-python.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
"$root/scripts/build.sh" release "$dir" >/dev/null
PYTHONPATH=$dir/python exec /usr/bin/python3 "$root/bench/python_bench.py" "${2:-5}"
