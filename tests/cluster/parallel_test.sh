#!/usr/bin/env bash
# The shipped sweep script without Slurm: GNU parallel runs Oliver30's 20 trials as local jobs in
# blocks of 7, 7 and 6, and the table and merged trials file must be those of one 20-trial run.
#   parallel_test.sh VOREL_CLI SOURCE_DIR
# Exit status 77 (skipped) without GNU parallel.
set -euo pipefail
cli=$1
source_dir=$2

if ! command -v parallel >/dev/null; then
  echo "SKIPPED: GNU parallel is missing (bash scripts/install-deps.sh --test installs it)"
  exit 77
fi
. "$source_dir/tests/cluster/one_run.sh"

step=""
scratch=""
stop() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [[ -n $step ]]; then
    kill -TERM "$step" 2>/dev/null || true
    wait "$step" 2>/dev/null || true
  fi
  [[ -z $scratch ]] || rm -rf "$scratch"
  exit "$status"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorel-parallel.XXXXXX")

# GNU parallel keeps its state and temporary files there, not in the home folder.
export PARALLEL_HOME=$scratch/parallel TMPDIR=$scratch
unset PARALLEL
sweep=$scratch/sweep
file=$source_dir/data/instances/oliver30.tsp
options=(--beta 5 --iteracoes 300 --otimo)
VOREL_CLI=$cli timeout 60 bash "$source_dir/tools/cluster/vorel-sweep.sh" --gnu-parallel \
  --bloco 7 --pasta "$sweep" "$file" 20 "${options[@]}" >"$scratch/sweep.out" &
step=$!
status=0
wait "$step" || status=$?
step=""
if ((status != 0)); then
  echo "FAILED: the sweep ended with $status"
  cat "$scratch/sweep.out" "$sweep/parallel.out" 2>/dev/null || true
  exit 1
fi
blocks=("$sweep"/bloco-*-trials.csv)
if ((${#blocks[@]} != 3)); then
  echo "FAILED: ${#blocks[@]} blocks written instead of 3"
  exit 1
fi
same_as_one_run "$cli" "$file" 20 "$scratch/sweep.out" "$sweep" "$scratch" "${options[@]}"
echo "the sweep of 3 blocks with GNU parallel equals one run"
