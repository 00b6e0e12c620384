#!/usr/bin/env bash
# Builds foamfreeze with warnings as errors and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-test
"$root/scripts/build.sh" test "$dir"
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
"$root/scripts/test-sanitize.sh" "$root/build-asan"
