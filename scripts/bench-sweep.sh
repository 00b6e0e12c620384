#!/usr/bin/env bash
# Speed of local sweeps against what the machine allows, measured in the same run:
#  - the ceiling: the speed-up of as many CPU-bound processes as cores over one alone (virtual
#    cores that share hardware give less than the number of cores);
#  - the same ceiling for this work: one point per core as separate processes at once against
#    one alone (the engine's vector arithmetic shares more of a core than the ceiling's loop);
#  - equal points, one per core, as whole commands: --jobs = cores against --jobs 1 (goal: at
#    least 0.9 x the ceiling); points of a few seconds, so that the command's own start and end
#    (about 0.5 s) are small against the work;
#  - many short implicit points (BENCH_SWEEP_MANY, default 2000; 10000 as in the goal): points per
#    second of the sweep against one point's rate alone x the ceiling (goal: at least 0.9).
# Usage: scripts/bench-sweep.sh [BUILD_DIR]
#   BENCH_SWEEP_ROUNDS=N   the median of N rounds (default 1)
#   BENCH_SWEEP_SET="numSpace = 300; timeInterv = 0.0125"   settings lines of the equal points
#                          (this is the default; BENCH_SWEEP_SET= gives default-size points)
#   BENCH_SWEEP_MANY=0     leaves the many short points out
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
rounds=${BENCH_SWEEP_ROUNDS:-1}
many=${BENCH_SWEEP_MANY:-2000}
"$root/scripts/build.sh" release "$dir" >/dev/null

cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Started as the installed launcher starts a sweep.
jar=(java -XX:TieredStopAtLevel=1 -Dfoamfreeze.library="$dir/libfoamfreeze.so" -jar "$dir/foamfreeze.jar")
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f\n", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "machine: $cores CPUs (nproc), $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
     "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# The ceiling: one CPU-bound process alone, then one per core at once, each doing the same work.
spin() { awk 'BEGIN { for (i = 0; i < 4e7; i++) s += i * 0.5; if (s < 0) print s }'; }
ceiling_round() {
  local start one all
  start=$(now); spin; one=$(since "$start")
  start=$(now)
  for _ in $(seq "$cores"); do spin & done
  wait
  all=$(since "$start")
  awk -v o="$one" -v a="$all" -v n="$cores" 'BEGIN { printf "%.2f\n", n * o / a }'
}
ceiling=$(for _ in $(seq "$rounds"); do ceiling_round; done | median)
echo "ceiling: $cores CPU-bound processes at once run $ceiling times as fast as one alone"

# The same default column at every point: equal work, each in its own folder.
values=$(printf '293.15, %.0s' $(seq "$cores"))
set_lines=${BENCH_SWEEP_SET-numSpace = 300; timeInterv = 0.0125}
{ tr ';' '\n' <<<"$set_lines"; echo; printf 'sweep.tempInitial = %s\n' "${values%, }"; } >"$work/equal.properties"
# Seconds for one whole sweep command with N threads, into a fresh folder.
timed() {
  local out=$work/out-$1-$RANDOM start
  start=$(now)
  "${jar[@]}" sweep "$work/equal.properties" --jobs "$1" --out "$out" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  since "$start"
  rm -rf "$out"
}
one=$("${jar[@]}" sweep "$work/equal.properties" --point 0 --out "$work/one" >/dev/null 2>&1
      sed -n 's/^wallTime = //p' "$work/one/point-0000/result.properties")
echo "one point alone: $(printf '%.2f' "$one") s of run${set_lines:+ (with: $set_lines)}"
# The ceiling of this work: each point as a command of its own, one alone, then all at once.
alone() {
  local start
  start=$(now)
  "${jar[@]}" sweep "$work/equal.properties" --point "$1" --out "$work/alone-$1-$2" >/dev/null 2>&1
  since "$start"
}
processes_round() {
  local one all start
  one=$(alone 0 "$RANDOM")
  start=$(now)
  for i in $(seq 0 $((cores - 1))); do alone "$i" "$RANDOM" >/dev/null & done
  wait
  all=$(since "$start")
  rm -rf "$work"/alone-*
  awk -v o="$one" -v a="$all" -v n="$cores" 'BEGIN { printf "%.2f\n", n * o / a }'
}
serial=$(for _ in $(seq "$rounds"); do timed 1; done | median)
parallel=$(for _ in $(seq "$rounds"); do timed "$cores"; done | median)
processes=$(for _ in $(seq "$rounds"); do processes_round; done | median)
echo "the same points as $cores separate commands at once run $processes times as fast as one alone"
awk -v s="$serial" -v p="$parallel" -v n="$cores" -v c="$ceiling" -v q="$processes" 'BEGIN {
  up = s / p
  printf "equal points: %d of them, --jobs 1 %.2f s, --jobs %d %.2f s; speed-up %.2f = %.2f x the ceiling (goal >= 0.9): %s; %.2f x separate commands of the same points\n",
         n, s, n, p, up, up / c, (up >= 0.9 * c ? "met" : "not met"), up / q
}'

[ "$many" -gt 0 ] || exit 0
# Many short implicit points: a column of 1 cm, each a fraction of a second.
cat >"$work/many.properties" <<SWEEP
scheme = implicit
foamHeight = 0.01
numSpace = 40
timeInterv = 5
printFreq = 1000000
plotFreq = 1000000
sweep.tempTop = 240 : $(awk -v n="$many" 'BEGIN { printf "%.6f", 240 + (n - 1) * 0.001 }') : 0.001
SWEEP
# One thread's rate: points one after the other, 2 x cores and 6 x cores of them, so that the
# difference leaves out the command's own start and end.
few() {
  local n=$1 start
  sed "s/^sweep.tempTop = .*/sweep.tempTop = 240 : $(awk -v n="$n" 'BEGIN { printf "%.6f", 240 + (n - 1) * 0.001 }') : 0.001/" \
    "$work/many.properties" >"$work/few-$n.properties"
  start=$(now)
  "${jar[@]}" sweep "$work/few-$n.properties" --jobs 1 --keep summary --out "$work/few-$n" >/dev/null 2>&1
  since "$start"
}
short_n=$((cores * 2)) long_n=$((cores * 6))
short_t=$(few "$short_n")
long_t=$(few "$long_n")
start=$(now)
"${jar[@]}" sweep "$work/many.properties" --jobs "$cores" --keep summary --yes --out "$work/many" >"$work/log" 2>&1 ||
  { cat "$work/log" >&2; exit 1; }
all=$(since "$start")
awk -v lt="$long_t" -v st="$short_t" -v ln="$long_n" -v sn="$short_n" -v a="$all" -v n="$many" -v c="$ceiling" \
    -v k="$cores" 'BEGIN {
  r1 = (ln - sn) / (lt - st); r = n / a
  printf "many short points: one thread %.1f points/s; %d on %d threads in %.1f s, %.1f points/s = %.2f x (one thread x the ceiling) (goal >= 0.9): %s\n",
         r1, n, k, a, r, r / (r1 * c), (r >= 0.9 * r1 * c ? "met" : "not met")
}'
