// The proved optimum at the capacity on random maps, and on the classic Oliver30.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/optimum/optimum.h"
#include "tests/support/builders.h"

namespace {

constexpr auto kNoLimit = std::chrono::milliseconds(std::chrono::hours(1));

// One iteration solves all twenty maps, so that the median and the worst come from one run
// however briefly the benchmark is asked to run.
void BM_OptimumRandom42(benchmark::State& bench) {
  std::vector<DistanceTable> tables;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    tables.push_back(TableOf(ScatteredCities(CityCapacity, seed)));
  }
  std::vector<double> seconds;
  int unproved = 0;
  for (auto _ : bench) {
    seconds.clear();
    for (const DistanceTable& table : tables) {
      OptimumResult result = SolveOptimum(table, kNoLimit, {});
      benchmark::DoNotOptimize(result);
      if (result.status != OptimumResult::Status::Proved) ++unproved;
      seconds.push_back(result.Seconds);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  bench.counters["median_s"] = (seconds[9] + seconds[10]) / 2;
  bench.counters["worst_s"] = seconds.back();
  bench.counters["unproved"] = unproved;
  bench.SetLabel("20 maps of 42 cities; targets: median <= 1 s, worst <= 10 s");
}
BENCHMARK(BM_OptimumRandom42)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OptimumOliver30(benchmark::State& bench) {
  const DistanceTable table = TableOf(kOliver30);
  double length = 0;
  for (auto _ : bench) {
    OptimumResult result = SolveOptimum(table, kNoLimit, {});
    // Through the whole result: with this GCC, DoNotOptimize on the lone double left it 0.
    benchmark::DoNotOptimize(result);
    length = result.Length;
  }
  bench.counters["length"] = length;
  bench.SetLabel("target: <= 0.3 s");
}
BENCHMARK(BM_OptimumOliver30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
