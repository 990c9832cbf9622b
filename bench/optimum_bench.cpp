// The proved optimum at the capacity on random maps, and on the classic Oliver30; up to 200 cities
// under the files' own metrics, on TSPLIB instances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/files/instancefile.h"
#include "src/core/optimum/optimum.h"
#include "tests/support/builders.h"
#include "toolkit/plain/filesource.h"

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

// The instance from the shipped folder, else from the collection's when the build has one; an
// instance in neither leaves an empty table.
EdgeTable TsplibTable(const std::string& name) {
  DiskFileSource source;
  for (const std::string& folder :
       {std::string(VOREL_INSTANCES_DIR), std::string(VOREL_SHARED_INSTANCES_DIR)}) {
    if (folder.empty()) continue;
    try {
      return EdgeTableOf(ReadInstanceFrom(source, folder + "/" + name + ".tsp"));
    } catch (const ProgramError&) {
    }
  }
  return {};
}

void ProveTsplib(benchmark::State& bench, const std::string& name, double optimum) {
  const EdgeTable table = TsplibTable(name);
  if (table.Count == 0) {
    bench.SkipWithError((name + ".tsp not found").c_str());
    return;
  }
  OptimumResult result;
  for (auto _ : bench) {
    result = SolveOptimum(table, kNoLimit, {});
    benchmark::DoNotOptimize(result);
  }
  bench.counters["length"] = result.Length;
  bench.counters["proved"] = result.status == OptimumResult::Status::Proved ? 1 : 0;
  bench.counters["right"] = result.Length == optimum ? 1 : 0;
}

void BM_OptimumKroA100(benchmark::State& bench) {
  ProveTsplib(bench, "kroA100", 21282);
  bench.SetLabel("target: <= 1 s");
}
BENCHMARK(BM_OptimumKroA100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The instances the README's table of proof times lists, those of the collection among them when
// the build knows its folder.
void BM_OptimumTsplib(benchmark::State& bench, const char* name, double optimum) {
  ProveTsplib(bench, name, optimum);
}
BENCHMARK_CAPTURE(BM_OptimumTsplib, eil51, "eil51", 426)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, berlin52, "berlin52", 7542)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, st70, "st70", 675)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, eil76, "eil76", 538)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, gr96, "gr96", 55209)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, lin105, "lin105", 14379)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, ch150, "ch150", 6528)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OptimumTsplib, d198, "d198", 15780)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A minute or more: left out of the test command's smoke run.
void BM_OptimumSi175(benchmark::State& bench) {
  ProveTsplib(bench, "si175", 21407);
}
BENCHMARK(BM_OptimumSi175)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
