#!/usr/bin/env bash
# Installs what the build needs, then configures and builds foamfreeze by one of the presets of
# CMakePresets.json: release (build/, the default), test (build-test/: every test, warnings as
# errors), asan (build-asan/: the tests under the sanitizers), bench (build-bench/).
# Usage: scripts/build.sh [PRESET] [BUILD_DIR] [extra cmake arguments...] [-- targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=release
case ${1:-} in release | test | asan | bench) preset=$1; shift ;; esac
case $preset in release) dir=$root/build ;; *) dir=$root/build-$preset ;; esac
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then dir=$1; shift; fi
configure=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
[ "${1:-}" = -- ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
"$root/scripts/deps.sh"
cmake -S "$root" --preset "$preset" -B "$dir" "${configure[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
