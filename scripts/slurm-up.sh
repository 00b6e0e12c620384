#!/usr/bin/env bash
# Starts a private one-node Slurm cluster (munged, slurmctld, slurmd) whose configuration, state,
# sockets, pid and log files all live under DIR, so it never touches a system-wide installation.
# As root it installs the Debian packages first when they are missing.
#
#   eval "$(scripts/slurm-up.sh DIR)"    # exports SLURM_CONF; stop with scripts/slurm-down.sh DIR
#   SLURM_UP_CONF="MaxArraySize=5" scripts/slurm-up.sh DIR   # extra slurm.conf lines (';' between them)
#
# Exit status: 0 when the node is idle; 77 when this machine cannot run it (not root, or the
# packages are missing), with the command to run on stderr; 1 on any other failure, after
# stopping whatever it had started.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
packages=(slurmctld slurmd slurm-client munge)
wait_seconds=${SLURM_UP_TIMEOUT:-60}

say() { echo "slurm-up: $*" >&2; }
cannot() { say "$*"; exit 77; }

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    cannot "Slurm is not installed; run:  sudo $0 $1   (or: sudo apt-get install -y ${missing[*]})"
  fi
  cannot "the daemons must run as root; run:  sudo $0 $1"
fi

if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Other package installs may hold the dpkg lock for a while; wait for it rather than fail.
  { apt-get -o DPkg::Lock::Timeout=600 update -qq &&
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  } || { say "could not install ${missing[*]}"; exit 1; }
fi

mkdir -p "$1"
dir=$(cd "$1" && pwd)
conf=$dir/slurm.conf
socket=$dir/munge/munge.socket.2
case $dir in *[[:space:]]*) say "DIR must not contain spaces (slurm.conf cannot hold them): $dir"; exit 1 ;; esac
# A Unix socket path holds at most 107 bytes.
[ ${#socket} -le 107 ] || { say "DIR is too long for munged's socket path; use a shorter one: $dir"; exit 1; }

# Whatever an earlier run left behind (even one that failed half way) goes first.
"$here/slurm-down.sh" "$dir"

started=0
fail() {
  say "$*"
  for log in "$dir/munge/munged.log" "$dir/log/slurmctld.log" "$dir/log/slurmd.log"; do
    [ -s "$log" ] || continue
    echo "---- last lines of $log" >&2
    tail -n 25 "$log" >&2
  done
  [ "$started" -eq 0 ] || "$here/slurm-down.sh" "$dir" || true
  exit 1
}
trap 'fail "command failed at line $LINENO: $BASH_COMMAND"' ERR

# munged refuses keys, sockets and logs that others could write; the munge user must be able
# to reach its folder, so DIR itself has to be traversable.
chmod a+x "$dir"
rm -rf "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log"
chmod 0755 "$dir/munge"
chown munge:munge "$dir/munge"
mungekey --create --keyfile="$dir/munge/munge.key" 2>/dev/null ||
  { dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none; }
chown munge:munge "$dir/munge/munge.key"
chmod 0400 "$dir/munge/munge.key"

started=1
runuser -u munge -- munged \
  --socket="$socket" --key-file="$dir/munge/munge.key" --pid-file="$dir/munge/munged.pid" \
  --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" ||
  fail "munged did not start"
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
munge -n -S "$socket" | unmunge -S "$socket" >/dev/null ||
  fail "munged does not answer on $socket"

# Two free TCP ports, away from the well-known Slurm ones so a system cluster can coexist.
used=$(ss -Htan | awk '{ n = split($4, a, ":"); print a[n] }' | sort -u)
free_port() {
  local p
  for _ in $(seq 200); do
    p=$((20000 + RANDOM % 30000))
    [ "$p" != "${1:-}" ] && ! grep -qx "$p" <<<"$used" && { echo "$p"; return; }
  done
  return 1
}
ctld_port=$(free_port) || fail "found no free TCP port"
slurmd_port=$(free_port "$ctld_port") || fail "found no free TCP port"

host=$(hostname -s)
cpus=$(nproc)
# A little under the total, so slurmd never finds less memory than configured and drains the node.
mem_kb=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo)
real_mb=$((mem_kb * 9 / 10 / 1024))

cat >"$conf" <<EOF
# One-node test cluster; everything it writes stays under $dir.
ClusterName=foamfreeze
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
MailProg=/bin/true
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
InactiveLimit=0
MinJobAge=30
KillWait=5
# Start each batch job at submission instead of batching them up for 3 s.
SchedulerParameters=batch_sched_delay=0
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$real_mb State=UNKNOWN
PartitionName=main Nodes=$host Default=YES State=UP MaxTime=INFINITE
EOF
if [ -n "${SLURM_UP_CONF:-}" ]; then
  tr ';' '\n' <<<"$SLURM_UP_CONF" >>"$conf"
fi
export SLURM_CONF=$conf

slurmctld -f "$conf" || fail "slurmctld did not start"
slurmd -f "$conf" || fail "slurmd did not start"

state=""
deadline=$((SECONDS + wait_seconds))
while [ $SECONDS -lt $deadline ]; do
  state=$(sinfo -h -N -n "$host" -o '%T' 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.5
done
[ "$state" = idle ] ||
  fail "node $host not idle after ${wait_seconds} s (state: ${state:-no answer from slurmctld})"

trap - ERR
echo "export SLURM_CONF=$conf" >"$dir/env.sh"
say "node $host idle ($cpus CPUs, ${real_mb} MB, slurmctld port $ctld_port, slurmd port $slurmd_port)"
echo "export SLURM_CONF=$conf"
