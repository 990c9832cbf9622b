// vorel-cli's trials: the classic Oliver30 experiment at 1, 8 and 10 jobs, the same experiment
// with each algorithm at its published settings, one AS iteration of a 42-city trial, and the peak
// memory of 16 long trials with their histories kept.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli/trials.h"
#include "src/core/optimum/optimum.h"
#include "tests/support/builders.h"

namespace {

// Oliver30, ALFA 1, BETA 5, P 0.5, Q 100, 30 ants, 5000 iterations, 10 trials.
void BM_CliOliver30Experiment(benchmark::State& bench) {
  CliOptions options;
  options.Colony.Beta = 5;
  options.Colony.AntCount = 30;
  options.Iterations = 5000;
  options.Trials = 10;
  options.Jobs = bench.range(0);
  const CityList cities = ListOf(kOliver30);
  for (auto _ : bench) {
    TrialProgress progress;
    benchmark::DoNotOptimize(RunTrials(options, cities, false, progress));
  }
  bench.SetLabel("targets: 1.2 s with 1 job, 0.3 s with 10 on free cores");
}
BENCHMARK(BM_CliOliver30Experiment)
    ->Arg(1)
    ->Arg(8)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Oliver30, 10 trials of 5000 iterations on one job, BETA 5, each algorithm with its authors'
// settings: AS and EAS P 0.5, Q 1, 30 ants; MMAS P 0.98, 30 ants; ACS P 0.9, q0 0.9, 10 ants;
// BWAS P 0.8, Q 1, 30 ants.
// Some ten seconds in all, so the smoke run of the benchmarks leaves it out.
// With 2-opt (the second argument 1) each trial also counts the first iteration at the optimum.
void BM_CliOliver30Algorithm(benchmark::State& bench) {
  CliOptions options;
  options.Colony.Algorithm = static_cast<AlgorithmKind>(bench.range(0));
  options.Colony.Search = bench.range(1) != 0 ? LocalSearch::TwoOpt : LocalSearch::None;
  options.Colony.Beta = 5;
  options.Iterations = 5000;
  options.Trials = 10;
  options.Jobs = 1;
  switch (options.Colony.Algorithm) {
    case AlgorithmKind::AS:
    case AlgorithmKind::EAS:
    case AlgorithmKind::RAS:
      options.Colony.P = 0.5;
      options.Colony.Q = 1;
      options.Colony.AntCount = 30;
      break;
    case AlgorithmKind::MMAS:
      options.Colony.P = 0.98;
      options.Colony.AntCount = 30;
      break;
    case AlgorithmKind::ACS:
      options.Colony.P = 0.9;
      options.Colony.Q0 = 0.9;
      options.Colony.AntCount = 10;
      break;
    case AlgorithmKind::BWAS:
      options.Colony.P = 0.8;
      options.Colony.Q = 1;
      options.Colony.AntCount = 30;
      break;
  }
  const CityList cities = ListOf(kOliver30);
  std::vector<TrialResult> results;
  for (auto _ : bench) {
    TrialProgress progress;
    results = RunTrials(options, cities, false, progress);
    benchmark::DoNotOptimize(results);
  }
  double sum = 0;
  for (const TrialResult& r : results) sum += r.Best;
  bench.counters["mean_best"] = results.empty() ? 0 : sum / static_cast<double>(results.size());
  const double optimum = SolveOptimum(TableOf(kOliver30), std::chrono::seconds(60), {}).Length;
  int reached = 0;
  std::int64_t latest = 0;
  for (const TrialResult& r : results) {
    if (r.Best <= optimum * (1 + 1e-12)) {
      ++reached;
      latest = std::max(latest, r.BestIteration);
    }
  }
  bench.counters["reached"] = reached;
  bench.counters["latest_first_iteration"] = static_cast<double>(latest);
  bench.SetLabel(TrialAlgorithmName(options));
}
BENCHMARK(BM_CliOliver30Algorithm)
    ->ArgsProduct({{static_cast<int>(AlgorithmKind::AS), static_cast<int>(AlgorithmKind::EAS),
                    static_cast<int>(AlgorithmKind::MMAS), static_cast<int>(AlgorithmKind::ACS)},
                   {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// MMAS with 2-opt on 20 random maps of 42 cities in the 100 by 100 map (seeds 1 to 20), with its
// authors' settings (ALFA 1, BETA 2, P 0.98, 42 ants), 10 trials of 1000 iterations on each: the
// mean gap of the trials' best tours to the proved optimum. The goal: 0.1 % at most.
void BM_CliRandom42MmasTwoOptGap(benchmark::State& bench) {
  CliOptions options;
  options.Colony.Algorithm = AlgorithmKind::MMAS;
  options.Colony.Search = LocalSearch::TwoOpt;
  options.Colony.Beta = 2;
  options.Colony.P = 0.98;
  options.Colony.AntCount = CityCapacity;
  options.Iterations = 1000;
  options.Trials = 10;
  options.Jobs = static_cast<std::int64_t>(std::thread::hardware_concurrency());
  double gaps = 0;
  int trials = 0;
  int reached = 0;
  for (auto _ : bench) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      const std::vector<Point> points = ScatteredCities(CityCapacity, seed);
      const CityList cities = ListOf(points);
      const double optimum = SolveOptimum(TableOf(points), std::chrono::seconds(60), {}).Length;
      TrialProgress progress;
      for (const TrialResult& r : RunTrials(options, cities, false, progress)) {
        gaps += (r.Best - optimum) / optimum;
        reached += r.Best <= optimum * (1 + 1e-12) ? 1 : 0;
        ++trials;
      }
    }
  }
  bench.counters["mean_gap_percent"] = trials == 0 ? 0 : 100 * gaps / trials;
  bench.counters["reached"] = reached;
  bench.counters["trials"] = trials;
  bench.SetLabel("goal: mean gap <= 0.1 %");
}
BENCHMARK(BM_CliRandom42MmasTwoOptGap)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One AS iteration of vorel-cli without --csv at 42 cities and 42 ants, the default parameters, on
// the random map of BM_Tick/42 (seed 1): a trial of 1000 iterations on one job, divided by 1000.
// The difference to BM_Tick/42 is what the trial does besides the colony's iteration. Real time:
// the trial runs on a worker thread.
void BM_CliAsIterationRandom42(benchmark::State& bench) {
  CliOptions options;
  options.Colony.AntCount = CityCapacity;
  options.Iterations = 1000;
  options.Trials = 1;
  options.Jobs = 1;
  const CityList cities = ListOf(ScatteredCities(CityCapacity, 1));
  for (auto _ : bench) {
    TrialProgress progress;
    benchmark::DoNotOptimize(RunTrials(options, cities, false, progress));
  }
  bench.counters["per_iteration"] = benchmark::Counter(
      static_cast<double>(options.Iterations),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.SetLabel("AS, 42 cities, 42 ants, no history");
}
BENCHMARK(BM_CliAsIterationRandom42)->Unit(benchmark::kMillisecond)->UseRealTime();

// 16 trials of 100,000 iterations at 42 cities with every history kept, as --csv keeps them.
void BM_CliMemorySixteenLongTrials(benchmark::State& bench) {
  CliOptions options;
  options.Colony.AntCount = 42;
  options.Iterations = 100000;
  options.Trials = 16;
  options.Jobs = 16;
  const CityList cities = ListOf(ScatteredCities(42, 1));
  for (auto _ : bench) {
    TrialProgress progress;
    benchmark::DoNotOptimize(RunTrials(options, cities, true, progress));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  bench.SetLabel("target: under 200 MB");
}
BENCHMARK(BM_CliMemorySixteenLongTrials)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
