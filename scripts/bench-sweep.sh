#!/usr/bin/env bash
# Speed-up of a local sweep: one default-size point per core (so a perfect pool finishes them in
# one round), timed as whole commands with --jobs = cores and with --jobs 1. The goal is a
# speed-up of at least 0.85 x cores. Takes about (cores + 1) x 3 s per round.
# Usage: scripts/bench-sweep.sh [BUILD_DIR]
#   BENCH_SWEEP_ROUNDS=N   the median of N rounds (default 1)
#   BENCH_SWEEP_SET="numSpace = 300; timeInterv = 0.0125"   settings lines for larger points
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
rounds=${BENCH_SWEEP_ROUNDS:-1}
"$root/scripts/build.sh" release "$dir" >/dev/null

cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same default column at every point: equal work, each in its own folder.
values=$(printf '293.15, %.0s' $(seq "$cores"))
{ tr ';' '\n' <<<"${BENCH_SWEEP_SET:-}"; echo; printf 'sweep.tempInitial = %s\n' "${values%, }"; } >"$work/equal.properties"

now() { date +%s.%N; }
# Seconds for one whole sweep command with N threads, into a fresh folder.
timed() {
  local out=$work/out-$1-$RANDOM start end
  start=$(now)
  java -Dfoamfreeze.library="$dir/libfoamfreeze.so" -jar "$dir/foamfreeze.jar" sweep "$work/equal.properties" \
    --jobs "$1" --out "$out" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  end=$(now)
  rm -rf "$out"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "machine: $cores CPUs (nproc), $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
     "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
one=$(java -Dfoamfreeze.library="$dir/libfoamfreeze.so" -jar "$dir/foamfreeze.jar" sweep "$work/equal.properties" \
  --point 0 --out "$work/one" >/dev/null 2>&1; sed -n 's/^wallTime = //p' "$work/one/point-0000/result.properties")
echo "one point alone: $(printf '%.2f' "$one") s of run${BENCH_SWEEP_SET:+ (with: $BENCH_SWEEP_SET)}"
serial=$(for _ in $(seq "$rounds"); do timed 1; done | median)
parallel=$(for _ in $(seq "$rounds"); do timed "$cores"; done | median)
awk -v s="$serial" -v p="$parallel" -v n="$cores" 'BEGIN {
  up = s / p
  printf "sweep of %d equal points: --jobs 1 %.2f s, --jobs %d %.2f s; speed-up %.2f = %.2f x cores (goal >= 0.85): %s\n",
         n, s, n, p, up, up / n, (up >= 0.85 * n ? "met" : "not met")
}'
