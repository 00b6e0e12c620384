#!/usr/bin/env bash
# Builds the Debian package of a build tree, installs it with apt-get, uses it from outside the
# tree (foamfreeze run, foamfreeze sweep, import foamfreeze) and removes it again, also when a
# step fails. Needs root; exits 77 (skipped) otherwise, or when a foamfreeze package is already
# installed (it is left alone).
# Usage: packaging/test-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "test-deb: skipped: installing a package needs root (run: sudo $0 $build)"
  exit 77
fi
if dpkg-query -W -f='${Status}' foamfreeze 2>/dev/null | grep -q "install ok installed"; then
  echo "test-deb: skipped: a foamfreeze package is installed already; it is not touched"
  exit 77
fi

work=$(mktemp -d /tmp/foamfreeze-deb.XXXXXX)
# One package test at a time on the machine: they install the same package.
exec 9>/tmp/foamfreeze-deb-test.lock
flock -w 600 9

installed=0
finish() {
  local rc=$?
  if [ $installed -eq 1 ]; then
    apt-get -o DPkg::Lock::Timeout=600 remove -y -qq foamfreeze >/dev/null ||
      { echo "test-deb: removing the package failed" >&2; rc=1; }
    ! dpkg-query -W -f='${Status}' foamfreeze 2>/dev/null | grep -q "install ok installed" ||
      { echo "test-deb: the package is still installed" >&2; rc=1; }
  fi
  rm -rf "$work"
  exit $rc
}
trap finish EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/pkg/foamfreeze_*_amd64.deb)
echo "package: $(basename "$deb")"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

installed=1
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
echo "installed files:"
dpkg -L foamfreeze | grep -v '/examples/' | while read -r f; do [ -f "$f" ] && echo "  $f"; done

# Everything below runs from a folder outside the tree, with nothing of the build on any path.
cd "$work"
unset PYTHONPATH
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
command -v foamfreeze | grep -qx /usr/bin/foamfreeze
test -f /usr/share/man/man1/foamfreeze.1.gz
completed=$(bash -c 'source /usr/share/bash-completion/completions/foamfreeze
  COMP_WORDS=(foamfreeze run --set foamH); COMP_CWORD=3; _foamfreeze; echo "${COMPREPLY[*]}"')
[ "$completed" = "foamHeight=" ] || { echo "test-deb: completion gave '$completed'" >&2; exit 1; }

cp /usr/share/doc/foamfreeze/examples/short-column.properties short.properties
foamfreeze run --settings short.properties --report "$work/short.txt" >run.log 2>&1 ||
  { cat run.log >&2; exit 1; }
grep -q "column frozen" run.log || { cat run.log >&2; exit 1; }
for f in short.txt short.fronts.csv short.profiles.csv short.run.properties short.png; do
  test -s "$f" || { echo "test-deb: foamfreeze run wrote no $f" >&2; exit 1; }
done
echo "foamfreeze run: $(grep -m1 'column frozen' run.log)"

{ cat short.properties; echo "sweep.tempInitial = 283.15, 293.15"; } >sweep.properties
foamfreeze sweep sweep.properties --out "$work/sweep" --jobs 2 --yes >sweep.log 2>&1 ||
  { cat sweep.log >&2; exit 1; }
[ "$(grep -c '' sweep/summary.csv)" -eq 3 ] || { cat sweep.log sweep/summary.csv >&2; exit 1; }
echo "foamfreeze sweep: $(($(grep -c '' sweep/summary.csv) - 1)) points in sweep/summary.csv"

/usr/bin/python3 - <<'PY'
import foamfreeze
assert foamfreeze.__file__.startswith("/usr/lib/python3/dist-packages/"), foamfreeze.__file__
run = foamfreeze.run(numSpace=40, foamHeight=0.02, progress=False)
assert run.outcome == "frozen", run
print("import foamfreeze:", foamfreeze.__file__, run)
PY
