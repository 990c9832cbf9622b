// vorel-cli's trials: the classic Oliver30 experiment at 1, 8 and 10 jobs, and the peak memory of
// 16 long trials with their histories kept.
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
