// The engine for instances of any size with vorel-cli's defaults: the gap it reaches on pr1002 in a
// fixed number of iterations on one thread (with the local searches side by side), and on d15112,
// where the shared instances are at hand, its iterations a second on 1 and 8 threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "cli/escala.h"
#include "src/core/escala/candidates.h"
#include "src/core/escala/engine.h"
#include "src/core/files/instancefile.h"
#include "toolkit/plain/filesource.h"

namespace {

// The defaults a user gets who gives only the file, --tempo and --tarefas.
EscalaSettings Defaults(int threads) {
  EscalaSettings settings;
  settings.Colony.Algorithm = EscalaDefaultRule;
  settings.Colony.Search = EscalaDefaultSearch;
  settings.Colony.Beta = EscalaDefaultBeta;
  settings.Colony.P = EscalaDefaultPersistence;
  settings.Colony.AntCount = EscalaDefaultAnts;
  settings.Threads = threads;
  return settings;
}

bool Read(const std::string& path, Instance& instance) {
  try {
    DiskFileSource source;
    instance = ReadInstanceFrom(source, path);
    return true;
  } catch (...) {
    return false;
  }
}

// pr1002's optimum, TSPLIB's.
constexpr double Pr1002Optimum = 259045;

// Trial 1 of pr1002 for 2,000 iterations, some seconds: the gap to the optimum as a counter.
void BM_EscalaPr1002Gap(benchmark::State& bench) {
  Instance instance;
  if (!Read(VOREL_INSTANCES_DIR "/pr1002.tsp", instance)) {
    bench.SkipWithError("pr1002.tsp could not be read");
    return;
  }
  const CandidateLists lists = BuildCandidateLists(instance, 20);
  EscalaSettings settings = Defaults(1);
  settings.Colony.Search = static_cast<LocalSearch>(bench.range(0));
  settings.Iterations = 2000;
  const std::atomic<bool> stop{false};
  double gap = 0;
  for (auto _ : bench) {
    const EscalaResult result = RunEscalaTrial(instance, lists, settings, 1, stop);
    gap = 100 * (result.Best - Pr1002Optimum) / Pr1002Optimum;
    benchmark::DoNotOptimize(gap);
  }
  bench.counters["gap_percent"] = gap;
  bench.SetLabel(LocalSearchName(settings.Colony.Search));
}
BENCHMARK(BM_EscalaPr1002Gap)
    ->Arg(static_cast<int>(LocalSearch::TwoOptOrOpt))
    ->Arg(static_cast<int>(LocalSearch::ThreeOptOrOpt))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// d15112's iterations a second on `threads` threads, the start (its first tour and the local search
// over all of it) left out: a trial of 300 iterations less one of none.
void BM_EscalaD15112IterationsPerSecond(benchmark::State& bench) {
  Instance instance;
  if (!Read(VOREL_SHARED_INSTANCES_DIR "/d15112.tsp", instance)) {
    bench.SkipWithError("no d15112.tsp beside the checkout");
    return;
  }
  const CandidateLists lists = BuildCandidateLists(instance, 20);
  EscalaSettings settings = Defaults(static_cast<int>(bench.range(0)));
  const std::atomic<bool> stop{false};
  constexpr std::int64_t Iterations = 300;
  double rate = 0;
  for (auto _ : bench) {
    settings.Iterations = 0;
    const double start = RunEscalaTrial(instance, lists, settings, 1, stop).Seconds;
    settings.Iterations = Iterations;
    const double whole = RunEscalaTrial(instance, lists, settings, 1, stop).Seconds;
    rate = Iterations / (whole - start);
  }
  bench.counters["iterations_per_second"] = rate;
}
BENCHMARK(BM_EscalaD15112IterationsPerSecond)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
