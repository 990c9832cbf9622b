// vorel-cli's trials: the classic Oliver30 experiment at 1, 8 and 10 jobs, the same experiment
// with each algorithm at its published settings, and the peak memory of 16 long trials with their
// histories kept.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "cli/trials.h"
#include "tests/support/builders.h"

namespace {

CityList Oliver30() {
  CityList cities;
  for (const Point& p : kOliver30) cities.Add({p.x, p.y});
  return cities;
}

// Oliver30, ALFA 1, BETA 5, P 0.5, Q 100, 30 ants, 5000 iterations, 10 trials.
void BM_CliOliver30Experiment(benchmark::State& bench) {
  CliOptions options;
  options.Beta = 5;
  options.Ants = 30;
  options.Iterations = 5000;
  options.Trials = 10;
  options.Jobs = bench.range(0);
  const CityList cities = Oliver30();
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
// settings: AS and EAS P 0.5, Q 1, 30 ants; MMAS P 0.98, 30 ants; ACS P 0.9, q0 0.9, 10 ants.
// Some ten seconds in all, so the smoke run of the benchmarks leaves it out.
void BM_CliOliver30Algorithm(benchmark::State& bench) {
  CliOptions options;
  options.Algorithm = static_cast<AlgorithmKind>(bench.range(0));
  options.Beta = 5;
  options.Iterations = 5000;
  options.Trials = 10;
  options.Jobs = 1;
  switch (options.Algorithm) {
    case AlgorithmKind::AS:
    case AlgorithmKind::EAS:
      options.P = 0.5;
      options.Q = 1;
      options.Ants = 30;
      break;
    case AlgorithmKind::MMAS:
      options.P = 0.98;
      options.Ants = 30;
      break;
    case AlgorithmKind::ACS:
      options.P = 0.9;
      options.Q0 = 0.9;
      options.Ants = 10;
      break;
  }
  const CityList cities = Oliver30();
  std::vector<TrialResult> results;
  for (auto _ : bench) {
    TrialProgress progress;
    results = RunTrials(options, cities, false, progress);
    benchmark::DoNotOptimize(results);
  }
  double sum = 0;
  for (const TrialResult& r : results) sum += r.Best;
  bench.counters["mean_best"] = results.empty() ? 0 : sum / static_cast<double>(results.size());
  bench.SetLabel(TrialAlgorithmName(options));
}
BENCHMARK(BM_CliOliver30Algorithm)
    ->Arg(static_cast<int>(AlgorithmKind::AS))
    ->Arg(static_cast<int>(AlgorithmKind::EAS))
    ->Arg(static_cast<int>(AlgorithmKind::MMAS))
    ->Arg(static_cast<int>(AlgorithmKind::ACS))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 16 trials of 100,000 iterations at 42 cities with every history kept, as --csv keeps them.
void BM_CliMemorySixteenLongTrials(benchmark::State& bench) {
  CliOptions options;
  options.Ants = 42;
  options.Iterations = 100000;
  options.Trials = 16;
  options.Jobs = 16;
  CityList cities;
  for (const Point& p : ScatteredCities(42, 1)) cities.Add({p.x, p.y});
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
