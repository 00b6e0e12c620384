#!/usr/bin/env bash
# Checks the private one-node Slurm end to end: starts it, runs a four-task array job, checks each
# task's output and stops the cluster again (also when a step fails).
#
#   scripts/slurm-smoke.sh [DIR]     # DIR defaults to a fresh temporary folder, removed afterwards
#
# Exit status: 0 when all four tasks wrote their output; 77 when Slurm cannot run here (the
# message says what to run); 1 otherwise.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tasks=4
wait_seconds=${SLURM_SMOKE_TIMEOUT:-60}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

if [ $# -ge 1 ]; then
  mkdir -p "$1" && dir=$(cd "$1" && pwd) && keep=1
else
  dir=$(mktemp -d /tmp/foamfreeze-slurm.XXXXXX) && keep=0
fi

finish() {
  "$here/slurm-down.sh" "$dir" || echo "slurm-smoke: slurm-down failed" >&2
  [ "$keep" -eq 1 ] || rm -rf "$dir"
}
trap finish EXIT

start=$(now)
out=$("$here/slurm-up.sh" "$dir")
rc=$?
if [ $rc -eq 77 ]; then
  echo "slurm-smoke: skipped: Slurm cannot run here (as root: sudo $0)"
  exit 77
fi
[ $rc -eq 0 ] || { echo "slurm-smoke: FAILED: the cluster did not come up" >&2; exit 1; }
eval "$out"
up_s=$(since "$start")

work=$dir/smoke
mkdir -p "$work"
job=$(sbatch --parsable --array=0-$((tasks - 1)) --chdir="$work" --output="$work/task-%a.log" \
  --wrap "echo \$SLURM_ARRAY_TASK_ID > $work/out.\$SLURM_ARRAY_TASK_ID") ||
  { echo "slurm-smoke: FAILED: sbatch refused the array job" >&2; exit 1; }
job=${job%%;*}
submitted=$(now)

# Done when no task of the job is queued or running any more and every output file exists.
deadline=$((SECONDS + wait_seconds))
while :; do
  pending=$(squeue -h --jobs="$job" -o '%i %T' 2>/dev/null)
  outputs=$(find "$work" -maxdepth 1 -name 'out.*' | wc -l)
  [ -z "$pending" ] && [ "$outputs" -eq "$tasks" ] && break
  if [ $SECONDS -ge $deadline ]; then
    echo "slurm-smoke: FAILED: job $job not done after ${wait_seconds} s ($outputs of $tasks outputs)" >&2
    [ -n "$pending" ] && echo "$pending" >&2
    exit 1
  fi
  sleep 0.2
done

bad=0
for i in $(seq 0 $((tasks - 1))); do
  got=$(cat "$work/out.$i" 2>/dev/null)
  if [ "$got" != "$i" ]; then
    echo "slurm-smoke: FAILED: task $i wrote '${got}' instead of '$i'" >&2
    bad=1
  fi
done
[ $bad -eq 0 ] || exit 1

echo "slurm-smoke: ok: array job $job, $tasks tasks done in $(since "$submitted") s" \
     "(cluster up in ${up_s} s, $(sinfo -V))"
