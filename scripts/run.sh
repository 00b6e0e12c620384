#!/usr/bin/env bash
# Builds foamfreeze (installing missing Debian packages) and runs one simulation on the built-in
# defaults, or on the given arguments: scripts/run.sh [--settings FILE] [--set key=value]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release >&2
mkdir -p "$root/results" # where the README's examples write
exec java -jar "$root/build/foamfreeze.jar" run "$@"
