#!/usr/bin/env bash
# Builds foamfreeze (installing missing Debian packages) and runs one simulation on the built-in
# defaults, or on the given arguments: scripts/run.sh [--settings FILE] [--set key=value]...
# The build is quiet: its log goes to build/build.log, and only a failed build shows its errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build"
log=$root/build/build.log
if ! "$root/scripts/build.sh" release >"$log" 2>&1; then
  echo "foamfreeze: the build failed; its errors (the whole log is $log):" >&2
  grep -E -i -A3 "error|fatal|needs these packages|install them with|CMake Error" "$log" | head -n 60 >&2 \
    || tail -n 30 "$log" >&2
  exit 1
fi
mkdir -p "$root/results" # where the README's examples write
exec java -jar "$root/build/foamfreeze.jar" run "$@"
