// The 2-opt search over the ants' tours of a running colony, against the copy of the tours that
// each iteration starts from; and the neighbour lists of a run start.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/problem/setup.h"
#include "src/core/run/context.h"
#include "src/core/search/twoopt.h"
#include "tests/support/builders.h"

namespace {

// The default parameters on these cities after `ticks` colony iterations, with the lists built
// and the latest tours kept. When `improving`, every tick improves the tours before the trail
// update, as a run with the search would, and one more construction gives the tours to improve.
struct ImprovedColony {
  ImprovedColony(const std::vector<Point>& cities, int ants, int ticks, bool improving = false)
      : made(StartedRun(cities, {.AntCount = ants})) {
    Context& context = made->context;
    BuildNeighbourLists(State(), *work);
    for (int tick = 0; tick < ticks; ++tick) {
      if (!improving) {
        Tick(context);
        continue;
      }
      ConstructTours(context.Problem, context.Colony, context.Random);
      ImproveTours(context.Problem, *work);
      UpdateTrailAndBestTours(context.Problem);
    }
    if (improving) ConstructTours(context.Problem, context.Colony, context.Random);
    tours = State().AntTour;
  }
  ProblemState& State() { return made->context.Problem; }

  // The mean tour length before and after one search, as counters.
  void Report(benchmark::State& bench) {
    State().AntTour = tours;
    const double before = MeanLength();
    ImproveTours(State(), *work);
    bench.counters["mean_before"] = before;
    bench.counters["mean_after"] = MeanLength();
  }

  double MeanLength() {
    ProblemState& state = State();
    const int n = state.CityCount;
    double sum = 0;
    for (int k = 1; k <= state.AntCount; ++k) {
      const Slots<std::int32_t>& tour = state.AntTour[k];
      for (int p = 1; p <= n; ++p) sum += state.Distance[tour[p]][tour[p == n ? 1 : p + 1]];
    }
    return sum / state.AntCount;
  }

  std::unique_ptr<TestContext> made;
  std::unique_ptr<TwoOptWorkspace> work = std::make_unique<TwoOptWorkspace>();
  SlotMatrix<std::int32_t> tours;
};

// Every iteration restores the ants' tours and improves them all; BM_CopyTours is the restore
// alone.
void ImproveEachIteration(benchmark::State& bench, ImprovedColony& colony) {
  for (auto _ : bench) {
    colony.State().AntTour = colony.tours;
    ImproveTours(colony.State(), *colony.work);
    benchmark::DoNotOptimize(colony.State().AntTour);
  }
  colony.Report(bench);
}

void BM_ImproveToursAfterRun(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  ImprovedColony colony(ScatteredCities(n, 1), n, 50);
  ImproveEachIteration(bench, colony);
  bench.SetLabel(std::to_string(n) + " cities, " + std::to_string(n) + " ants, after 50 ticks");
}
BENCHMARK(BM_ImproveToursAfterRun)->Arg(42)->Arg(20)->Unit(benchmark::kMicrosecond);

// The tours of a run that has improved every tick's tours: the trail has learnt from locally
// optimal tours, so the new ones lie nearer to them.
void BM_ImproveToursAfterImprovedRun(benchmark::State& bench) {
  ImprovedColony colony(ScatteredCities(42, 1), 42, 50, true);
  ImproveEachIteration(bench, colony);
  bench.SetLabel("42 cities, 42 ants, after 50 improved ticks");
}
BENCHMARK(BM_ImproveToursAfterImprovedRun)->Unit(benchmark::kMicrosecond);

// The first iteration's tours, built on a uniform trail: far from any local optimum.
void BM_ImproveToursAfterFirstTick(benchmark::State& bench) {
  ImprovedColony colony(ScatteredCities(42, 1), 42, 1);
  ImproveEachIteration(bench, colony);
  bench.SetLabel("42 cities, 42 ants, after 1 tick");
}
BENCHMARK(BM_ImproveToursAfterFirstTick)->Unit(benchmark::kMicrosecond);

void BM_ImproveToursOliver30(benchmark::State& bench) {
  ImprovedColony colony(kOliver30, 30, 50);
  ImproveEachIteration(bench, colony);
  bench.SetLabel("Oliver30, 30 ants, after 50 ticks");
}
BENCHMARK(BM_ImproveToursOliver30)->Unit(benchmark::kMicrosecond);

// The restore that the benchmarks above include.
void BM_CopyTours(benchmark::State& bench) {
  ImprovedColony colony(ScatteredCities(42, 1), 42, 50);
  for (auto _ : bench) {
    colony.State().AntTour = colony.tours;
    benchmark::DoNotOptimize(colony.State().AntTour);
  }
}
BENCHMARK(BM_CopyTours)->Unit(benchmark::kMicrosecond);

void BM_BuildNeighbourLists(benchmark::State& bench) {
  ImprovedColony colony(ScatteredCities(42, 1), 42, 0);
  for (auto _ : bench) {
    BuildNeighbourLists(colony.State(), *colony.work);
    benchmark::DoNotOptimize(colony.work->neighbours);
  }
}
BENCHMARK(BM_BuildNeighbourLists)->Unit(benchmark::kMicrosecond);

}  // namespace
