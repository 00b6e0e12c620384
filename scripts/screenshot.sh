#!/usr/bin/env bash
# Refreshes the window's pictures in docs/ under a virtual X display: docs/screenshot.png, the
# window after two simulated hours of the default column (both freezing fronts on their way in),
# docs/results-viewer.png, the window showing the finished default column from its files, and
# docs/results-plot.png, plot's PNG of that column after three simulated hours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build"
"$root/scripts/build.sh" release >"$root/build/build.log" 2>&1 \
  || { echo "the build failed; see $root/build/build.log" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jar=$root/build/foamfreeze.jar
screen="-screen 0 1440x900x24"

printf 'maxIter = 144000\nplotFreq = 4000\nfileName = %s\n' "$work/live.txt" >"$work/live.properties"
xvfb-run -a -s "$screen" java -jar "$jar" gui --settings "$work/live.properties" --screenshot "$root/docs/screenshot.png"
echo "wrote $root/docs/screenshot.png"

java -jar "$jar" run --set plotFreq=4000 --report "$work/column.txt" >/dev/null
xvfb-run -a -s "$screen" java -jar "$jar" gui --open "$work/column.txt" --screenshot "$root/docs/results-viewer.png"
echo "wrote $root/docs/results-viewer.png"

java -jar "$jar" plot "$work/column.txt" --time 3h --out "$root/docs/results-plot.png"
