// The memory of a run's history past its million iterations: a run of 10,000,000 iterations at 42
// cities, as the window runs it (each iteration measured, the chart's columns followed), with the
// resident memory after the first million and at the end. Minutes long, so the smoke run of the
// benchmarks leaves it out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "src/core/run/analysis.h"
#include "src/core/run/runcontroller.h"
#include "tests/support/builders.h"

namespace {

// The process's resident memory now, in MB.
double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One ant: the history grows as fast as with 42, and the run takes minutes instead of a quarter
// of an hour.
void BM_HistoryMemoryTenMillionIterations(benchmark::State& bench) {
  constexpr std::int64_t kIterations = 10'000'000;
  double afterMillion = 0;
  double atEnd = 0;
  std::size_t blocks = 0;
  for (auto _ : bench) {
    auto made = StartedRun(ScatteredCities(42, 1), {.AntCount = 1});
    ManualTimer timer;
    RunController run(made->context, timer);
    run.Start();
    SeriesThinner thinner;
    const IterationHistory& history = made->context.History;
    while (history.Iterations() < kIterations) {
      run.Iterate();
      // The chart at the maximum speed takes some thousand iterations a frame.
      if (history.Iterations() % 1024 == 0) thinner.Update(history);
      if (history.Iterations() == static_cast<std::int64_t>(IterationHistory::Capacity)) {
        afterMillion = ResidentMegabytes();
      }
    }
    thinner.Update(history);
    benchmark::DoNotOptimize(thinner.Band(history));
    atEnd = ResidentMegabytes();
    blocks = history.Summaries().size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  bench.counters["rss_after_1M_MB"] = afterMillion;
  bench.counters["rss_at_10M_MB"] = atEnd;
  bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  bench.counters["blocks"] = static_cast<double>(blocks);
  bench.SetLabel("42 cities, 1 ant; the history holds at most " +
                 std::to_string((IterationHistory::Capacity * sizeof(IterationRecord) +
                                 IterationHistory::SummaryCapacity * sizeof(IterationSummary)) /
                                1048576) +
                 " MB");
}
BENCHMARK(BM_HistoryMemoryTenMillionIterations)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
