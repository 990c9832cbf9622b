#!/usr/bin/env bash
# A real one-node Slurm cluster on this machine, started for this test alone: munged with a fresh
# key, slurmctld and slurmd on localhost, all of it under a scratch folder. The shipped sweep script
# runs Oliver30 on it in 4 blocks of 5 trials, and its table and merged trials file must be those
# of one 20-trial run. The daemons are stopped by their process ids whatever the outcome.
#   slurm_test.sh VOREL_CLI SOURCE_DIR
# Exit status 77 (skipped) without root or without the packages. VOREL_TEST_ITERATIONS lengthens
# the trials, to try an interruption by hand.
set -euo pipefail
cli=$1
# The daemons live in sbin, which a user's PATH may leave out.
PATH=$PATH:/usr/sbin:/sbin
source_dir=$2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "starting munged, slurmctld and slurmd needs root"
for command in munged munge unmunge slurmctld slurmd sbatch sinfo squeue scancel python3; do
  command -v "$command" >/dev/null ||
    skip "$command is missing (bash scripts/install-deps.sh --test installs slurm-wlm and munge)"
done
. "$source_dir/tests/cluster/one_run.sh"

daemons=()
step=""
scratch=""

# The processes of this cluster, found by the configuration in their environment: what the
# scheduler started on its own (slurmstepd and the jobs), should the daemons have left any.
cluster_processes() {
  local entry pid variables
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    ((pid != $$ && pid != BASHPID)) || continue
    variables=()
    mapfile -d '' variables 2>/dev/null <"$entry/environ" || continue
    [[ " ${variables[*]} " == *" SLURM_CONF=$scratch/slurm.conf "* ]] && echo "$pid"
  done
  return 0
}

# Every way out comes here: the step under way, the jobs and the daemons end, the folder goes.
# Each wait has its deadline, under 45 s in all.
stop() {
  local status=$?
  trap - EXIT INT TERM HUP
  [[ -z $step ]] || kill -TERM "$step" 2>/dev/null || true
  if ((${#daemons[@]} == 3)); then
    timeout 5 scancel --quiet --user=root 2>/dev/null || true
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)) && [[ -n $(timeout 2 squeue --noheader 2>/dev/null) ]]; do
      sleep 0.2
    done
  fi
  if ((${#daemons[@]} > 0)); then
    kill -TERM "${daemons[@]}" 2>/dev/null || true
    local left=() deadline=$((SECONDS + 20))
    while :; do
      left=()
      for pid in "${daemons[@]}"; do kill -0 "$pid" 2>/dev/null && left+=("$pid"); done
      ((${#left[@]} > 0 && SECONDS < deadline)) || break
      sleep 0.1
    done
    if ((${#left[@]} > 0)); then
      echo "FAILED: daemons ${left[*]} still running 20 s after TERM: killed"
      kill -KILL "${left[@]}" 2>/dev/null || true
      status=1
    fi
    wait "${daemons[@]}" 2>/dev/null || true
  fi
  local stray=()
  mapfile -t stray < <(cluster_processes)
  if ((${#stray[@]} > 0)); then
    echo "FAILED: processes of the cluster left after its daemons: ${stray[*]}"
    kill -KILL "${stray[@]}" 2>/dev/null || true
    status=1
  fi
  [[ -z $scratch ]] || rm -rf "$scratch"
  exit "$status"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# munged's socket path must stay under the 108 bytes of a Unix socket's name.
base=${TMPDIR:-/tmp}
((${#base} <= 40)) || base=/tmp
scratch=$(mktemp -d "$base/vorel-slurm.XXXXXX")
chmod 0755 "$scratch"

show_logs() {
  local log
  for log in "$scratch"/log/*; do
    echo "--- $(basename "$log")"
    tail -n 30 "$log"
  done
}
fail() {
  echo "FAILED: $*"
  show_logs
  exit 1
}
elapsed() {
  local ms=$((($(date +%s%N) - start) / 1000000))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}
# A command in the background, so that a signal reaches the traps at once, within a time limit.
bounded() {
  local seconds=$1
  shift
  timeout "$seconds" "$@" &
  step=$!
  local status=0
  wait "$step" || status=$?
  step=""
  return "$status"
}

start=$(date +%s%N)
mkdir -m 0755 "$scratch/munge" "$scratch/log" "$scratch/state" "$scratch/spool"
key=$scratch/munge/munge.key
socket=$scratch/munge/munge.socket
head -c 1024 /dev/urandom >"$key"
chmod 0400 "$key"
munged --foreground --key-file="$key" --socket="$socket" --pid-file="$scratch/munge/munged.pid" \
  --seed-file="$scratch/munge/munged.seed" --log-file="$scratch/log/munged.log" \
  >"$scratch/log/munged.out" 2>&1 &
daemons+=($!)
for _ in $(seq 50); do
  munge --no-input --socket="$socket" 2>/dev/null | unmunge --socket="$socket" >/dev/null 2>&1 &&
    break
  sleep 0.1
done
munge --no-input --socket="$socket" 2>/dev/null | unmunge --socket="$socket" >/dev/null 2>&1 ||
  fail "munged does not answer on its socket"

read -r controller_port node_port < <(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in held])')
# Without AuthInfo the clients look the cluster up through DNS, and without SLURM_CONF the
# daemons wait for the system's configuration.
export SLURM_CONF=$scratch/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=vorel-test
SlurmctldHost=localhost
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
# A node with fewer cores than configured is not drained; sbatch --wait returns within seconds.
SlurmdParameters=config_overrides
MinJobAge=4
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=vorel Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D >"$scratch/log/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -N localhost >"$scratch/log/slurmd.out" 2>&1 &
daemons+=($!)
# A daemon may start and die just after: the node's state says whether both work.
state=""
for _ in $(seq 100); do
  state=$(timeout 2 sinfo --noheader --nodes=localhost --format=%T 2>/dev/null || true)
  [[ $state == idle ]] && break
  sleep 0.1
done
[[ $state == idle ]] || fail "the node is not idle 10 s after the start (state \"$state\")"
echo "cluster up in $(elapsed) s"

sweep=$scratch/sweep
file=$source_dir/data/instances/oliver30.tsp
options=(--beta 5 --iteracoes "${VOREL_TEST_ITERATIONS:-300}" --otimo)
status=0
VOREL_CLI=$cli bounded 60 bash "$source_dir/tools/cluster/vorel-sweep.sh" --bloco 5 \
  --pasta "$sweep" "$file" 20 "${options[@]}" >"$scratch/sweep.out" || status=$?
((status == 0)) || { cat "$scratch/sweep.out" "$sweep"/bloco-*.out; fail "the sweep ended with $status"; }
blocks=("$sweep"/bloco-*-trials.csv)
((${#blocks[@]} == 4)) || fail "${#blocks[@]} blocks written instead of 4"
same_as_one_run "$cli" "$file" 20 "$scratch/sweep.out" "$sweep" "$scratch" "${options[@]}" ||
  fail "the cluster's sweep differs from one run"
echo "the sweep of 4 blocks on the cluster equals one run; $(elapsed) s from the start"
