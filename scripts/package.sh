#!/usr/bin/env bash
# Builds foamfreeze (installing missing Debian packages) and its Debian package:
# BUILD_DIR/foamfreeze_VERSION_amd64.deb. Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
"$root/scripts/build.sh" release "$dir" >&2
cd "$dir"
cpack -G DEB -B "$dir" >/dev/null
ls "$dir"/foamfreeze_*_amd64.deb
