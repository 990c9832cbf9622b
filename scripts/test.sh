#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: the plain build, the
# address- and undefined-behaviour-sanitizer build, the fuzzers, a format check, and the core and
# vorel-cli of a build without GLPK.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test
jobs=$(nproc)
fuzz_seconds=${VOREL_FUZZ_SECONDS:-60}

status=0
echo "== format"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src toolkit tests bench fuzz -name '*.cpp' -o -name '*.h')
# A format slip fails the run but does not hide what the tests say.
clang-format --dry-run -Werror $files || { echo "format: FAILED (clang-format -i fixes it)"; status=1; }

echo "== build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOREL_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
echo "== build with sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOREL_WERROR=ON -DVOREL_SANITIZE=ON -DVOREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
echo "== build fuzzers"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOREL_FUZZ=ON -DVOREL_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
echo "== build without the optimum"
# Only the core, vorel-cli and their tests of the optimum's absence: the windows compile the same
# either way. As a Release build it also puts the core through GCC's warnings at -O3, which see
# more once inlined.
cmake -S . -B build-nooptimum -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_WERROR=ON -DVOREL_OPTIMUM=OFF -DVOREL_BENCH=OFF >/dev/null
cmake --build build-nooptimum -j "$jobs" --target no_optimum_tests vorel-cli

echo "== benchmark smoke run"
# The long trials' memory benchmark and that of a history of ten million iterations take minutes,
# the experiment of every algorithm some ten seconds, the proof of si175 over a minute, and the
# escala engine's gap on pr1002 and its rate on d15112 some seconds each: they run only when
# asked for.
./build-test/bench/vorel_bench --benchmark_min_time=0.01 \
  --benchmark_filter='-BM_CliMemory|BM_HistoryMemory|BM_CliOliver30Algorithm|BM_CliRandom42|BM_OptimumSi175|BM_Escala' >/dev/null
./build-test/bench/vorel_widget_bench --benchmark_min_time=0.01 >/dev/null
./build-test/bench/vorel_ui_bench --benchmark_filter=Maximum --benchmark_min_time=0.01 >/dev/null

echo "== tests"
ctest --test-dir build-test -j "$jobs" --output-on-failure || status=1
echo "== tests with sanitizers"
# The long colony runs go 20,000 ticks in the plain build; a quarter of that under the sanitizers,
# which are about three times slower, keeps a two-core machine well inside the time limit.
VOREL_LONG_RUN_TICKS=${VOREL_LONG_RUN_TICKS:-5000} \
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure || status=1
echo "== tests without the optimum"
ctest --test-dir build-nooptimum -j "$jobs" -L no_optimum --output-on-failure || status=1
if ldd build-nooptimum/vorel-cli | grep -q libglpk; then
  echo "vorel-cli without the optimum still links GLPK: FAILED"; status=1
fi

# The fuzzers come after the suites: beside them they took the cores that the suites, which run
# as many tests as there are cores and give each a time limit, count on. Among themselves they
# still run side by side, as each stops after its own time.
echo "== fuzz (${fuzz_seconds} s each)"
# A signal sent to this script alone, or the script stopping at an error, does not reach the
# fuzzers in the background; the trap ends whichever still run.
declare -A fuzzing=()
stop_fuzzers() {
  local name
  for name in "${!fuzzing[@]}"; do kill "${fuzzing[$name]}" 2>/dev/null || true; done
  for name in "${!fuzzing[@]}"; do wait "${fuzzing[$name]}" 2>/dev/null || true; done
  fuzzing=()
}
trap stop_fuzzers EXIT
trap 'stop_fuzzers; exit 130' INT
trap 'stop_fuzzers; exit 143' TERM
names=()
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  mkdir -p "build-fuzz/corpus/$name"
  "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 "build-fuzz/corpus/$name" \
    >"build-fuzz/$name.log" 2>&1 &
  fuzzing[$name]=$!
  names+=("$name")
done

for name in "${names[@]}"; do
  if wait "${fuzzing[$name]}"; then
    echo "$name: $(grep -E 'stat::number_of_executed_units' "build-fuzz/$name.log" | awk '{print $2}') executions, no failure"
  else
    echo "$name: FAILED"; tail -n 40 "build-fuzz/$name.log"; status=1
  fi
  # Reaped: its number may now belong to another process, which the trap must not end.
  unset "fuzzing[$name]"
done
exit $status
