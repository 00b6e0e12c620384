#!/usr/bin/env bash
# Refreshes docs/screenshot.png: the window under a virtual X display, after two simulated hours
# of the default column (both freezing fronts on their way in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release >&2
settings=$(mktemp --suffix=.properties)
trap 'rm -f "$settings" "$settings.txt"' EXIT
printf 'maxIter = 144000\nplotFreq = 4000\nfileName = %s\n' "$settings.txt" >"$settings"
xvfb-run -a -s "-screen 0 1440x900x24" \
  java -jar "$root/build/foamfreeze.jar" gui --settings "$settings" --screenshot "$root/docs/screenshot.png"
echo "wrote $root/docs/screenshot.png"
