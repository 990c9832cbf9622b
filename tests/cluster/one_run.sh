# shellcheck shell=bash
# Sourced by the sweep tests: whether a sweep's table and merged trials file are those of one run
# of all its trials, byte for byte, but for the clocks (the tempo row, each trial's seconds and
# the segundos column).
#   same_as_one_run CLI ARQUIVO N SWEEP_OUTPUT SWEEP_FOLDER WORK_FOLDER [OPTIONS...]

without_times() {
  sed -e '/^tempo  /d' -e 's/, [0-9.]* s$/, s/' "$1"
}

without_seconds_column() {
  awk -F, -v OFS=, '{ $5 = ""; print }' "$1"
}

same_as_one_run() {
  local cli=$1 file=$2 trials=$3 output=$4 sweep=$5 work=$6
  shift 6
  "$cli" "$file" "$@" --ensaios "$trials" --tarefas 2 --csv "$work/one" >"$work/one.out" || {
    echo "FAILED: the run of all $trials trials ended with status $?"
    return 1
  }
  local same=0
  if ! diff -u <(without_times "$work/one.out") <(without_times "$output"); then
    echo "FAILED: the sweep's table is not that of one run (- one run, + the sweep)"
    same=1
  fi
  if ! diff -u <(without_seconds_column "$work/one-trials.csv") \
    <(without_seconds_column "$sweep/resumo-trials.csv"); then
    echo "FAILED: the merged trials file is not that of one run (- one run, + the sweep)"
    same=1
  fi
  # A sweep that merged nothing would pass the comparisons above only by a fault of them.
  if ! grep -q "^ensaios  *$trials\$" "$output"; then
    echo "FAILED: the sweep's table does not count $trials trials"
    same=1
  fi
  return $same
}
