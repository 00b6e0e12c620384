#!/usr/bin/env bash
# Configures and builds foamfreeze into a build directory (default: build) from a preset of
# CMakePresets.json (FOAMFREEZE_PRESET, default release).
# Usage: scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
"$root/scripts/deps.sh"
cmake -S "$root" --preset "${FOAMFREEZE_PRESET:-release}" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
