#!/usr/bin/env bash
# Stops the private cluster that scripts/slurm-up.sh started under DIR: cancels its jobs, then
# stops slurmd, slurmctld and munged by their pid files and waits until each has exited.
# Safe to run at any time, also after a set-up that failed half way or on a DIR with nothing in it.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
[ -d "$1" ] || exit 0
dir=$(cd "$1" && pwd)
conf=$dir/slurm.conf

say() { echo "slurm-down: $*" >&2; }

# The pid in FILE if that process is still alive and is the named daemon (pids get reused).
live_pid() {
  local file=$1 name=$2 pid
  [ -s "$file" ] || return 1
  pid=$(tr -dc '0-9' <"$file")
  [ -n "$pid" ] && [ -r "/proc/$pid/comm" ] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] || return 1
  echo "$pid"
}

# Waits up to SECONDS for the given processes to exit; fails if some are still there.
wait_gone() {
  local tenths=$(($1 * 10)) pid left
  shift
  for _ in $(seq "$tenths"); do
    left=0
    for pid in "$@"; do [ -d "/proc/$pid" ] && left=1; done
    [ $left -eq 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# Stops the daemons given as FILE NAME pairs together, and waits until every one has exited.
stop() {
  local pids=() pid
  while [ $# -ge 2 ]; do
    if pid=$(live_pid "$1" "$2"); then
      kill -TERM "$pid" 2>/dev/null || true
      pids+=("$pid")
    fi
    rm -f "$1"
    shift 2
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  wait_gone 20 "${pids[@]}" && return 0
  say "some of ${pids[*]} ignored SIGTERM for 20 s; killing them"
  kill -KILL "${pids[@]}" 2>/dev/null || true
  wait_gone 5 "${pids[@]}" || say "pid(s) ${pids[*]} still there after SIGKILL"
}

# Job steps run in slurmstepd processes that outlive slurmd; cancel the jobs so none is left.
if [ -f "$conf" ] && live_pid "$dir/slurmctld.pid" slurmctld >/dev/null; then
  export SLURM_CONF=$conf
  jobs=$(timeout 10 squeue -h -o '%A' 2>/dev/null || true)
  if [ -n "$jobs" ]; then
    # shellcheck disable=SC2086  # one job id per word
    timeout 10 scancel $jobs 2>/dev/null || true
    for _ in $(seq 100); do
      [ -z "$(timeout 10 squeue -h -t R,CG -o '%A' 2>/dev/null || true)" ] && break
      sleep 0.1
    done
  fi
fi

# The Slurm daemons still need munged to authenticate while they shut down, so it goes last.
stop "$dir/slurmd.pid" slurmd "$dir/slurmctld.pid" slurmctld

# Steps whose jobs could not be cancelled (slurmctld already gone) still listen on a socket in
# the spool folder; end each one together with the processes it started.
descendants() {
  local p
  for p in $(ps -eo pid=,ppid= | awk -v parent="$1" '$2 == parent { print $1 }'); do
    descendants "$p"
    echo "$p"
  done
}
if command -v ss >/dev/null; then
  for pid in $(ss -Hxlp 2>/dev/null | grep -F " $dir/spool/" |
               grep -o '"slurmstepd",pid=[0-9]*' | grep -o '[0-9]*$' | sort -u); do
    say "ending left-over slurmstepd $pid and its processes"
    victims=$(descendants "$pid")
    # shellcheck disable=SC2086  # one pid per word
    kill -KILL $victims "$pid" 2>/dev/null || true
    # shellcheck disable=SC2086
    wait_gone 5 $victims "$pid" || say "slurmstepd $pid or its processes still there"
  done
fi

stop "$dir/munge/munged.pid" munged
exit 0
