#!/usr/bin/env bash
# Runs every native test program under Valgrind's memcheck (the CTest tests labelled
# "valgrind"): any invalid access, use of an undefined value or definite leak fails.
# Usage: scripts/test-valgrind.sh [BUILD_DIR] [ctest arguments...]   (default build-rel)
# BUILD_DIR must not be a sanitized build; an existing build directory is reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-rel}
shift || true
"$root/scripts/build.sh" test "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L valgrind "$@"
