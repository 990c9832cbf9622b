// One colony tick at the capacity and at smaller sizes, and the redraw of the run map.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/problem/citymap.h"
#include "src/core/rules/ruletable.h"
#include "src/core/view/runview.h"
#include "tests/support/builders.h"
#include "toolkit/plain/canvas.h"

namespace {

// The default parameters on scattered cities, run for a while so that the trail is no longer
// uniform.
std::unique_ptr<TestContext> RunningColony(const std::vector<Point>& cities, int ants) {
  auto made = StartedRun(cities, {.AntCount = ants});
  for (int tick = 0; tick < 50; ++tick) Tick(made->context);
  return made;
}

std::unique_ptr<TestContext> RunningColony(int cities, int ants) {
  return RunningColony(ScatteredCities(cities, 1), ants);
}

void BM_Tick(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  const auto colony = RunningColony(n, n);
  for (auto _ : bench) {
    Tick(colony->context);
    benchmark::DoNotOptimize(colony->context.Problem.BestLengthGlobal);
  }
  bench.SetLabel(std::to_string(n) + " cities, " + std::to_string(n) + " ants");
}
BENCHMARK(BM_Tick)->Arg(42)->Arg(4)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

// The classic 30-city problem with one ant per city.
void BM_TickOliver30(benchmark::State& bench) {
  const auto colony = RunningColony(kOliver30, 30);
  for (auto _ : bench) {
    Tick(colony->context);
    benchmark::DoNotOptimize(colony->context.Problem.BestLengthGlobal);
  }
  bench.SetLabel("Oliver30, 30 ants");
}
BENCHMARK(BM_TickOliver30)->Unit(benchmark::kMicrosecond);

// One iteration of each algorithm at the capacity, 42 ants, after 50 iterations; each with its
// published persistence. The targets: MMAS and ACS at most 1.3 times AS. BWAS, vorel-cli's only,
// has no target; it is measured beside them.
void BM_IterationAlgorithm(benchmark::State& bench) {
  const auto kind = static_cast<AlgorithmKind>(bench.range(0));
  const double persistence[] = {0.5, 0.5, 0.98, 0.9, 0.9, 0.8};
  constexpr LocalSearch kSearches[] = {LocalSearch::None, LocalSearch::TwoOpt,
                                       LocalSearch::TwoOptOrOpt};
  auto made = MakeContext();
  ProblemState& state = made->context.Problem;
  Configure(state, ScatteredCities(42, 1),
            {.P = persistence[static_cast<int>(kind)], .AntCount = CityCapacity});
  state.Algorithm = kind;
  state.Search = kSearches[bench.range(1)];
  if (kind == AlgorithmKind::BWAS) {
    // Its recommended deposit and a start trail near 1 / (rho L_nn) on this map.
    state.Q = 1;
    state.C = 0.01;
  }
  StartAlgorithmRun(state, made->context.Rules);
  for (int tick = 0; tick < 50; ++tick) {
    RunIteration(state, made->context.Colony, made->context.Rules, made->context.Random);
  }
  for (auto _ : bench) {
    RunIteration(state, made->context.Colony, made->context.Rules, made->context.Random);
    benchmark::DoNotOptimize(state.BestLengthGlobal);
  }
  bench.SetLabel(AlgorithmName(state) + ", 42 cities, 42 ants");
}
// With 2-opt (the second argument 1), the target: at most one AS iteration more than without;
// 2 is 2-opt with Or-opt, vorel-cli's only, measured beside it.
BENCHMARK(BM_IterationAlgorithm)
    ->ArgsProduct({{0, 1, 2, 3, 5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// Exponents that are not whole numbers take the logarithm and exponential in every weight.
void BM_TickFractionalExponents(benchmark::State& bench) {
  const auto colony = RunningColony(42, 42);
  colony->context.Problem.Alfa = 1.5;
  colony->context.Problem.Beta = 2.5;
  for (auto _ : bench) {
    Tick(colony->context);
    benchmark::DoNotOptimize(colony->context.Problem.BestLengthGlobal);
  }
}
BENCHMARK(BM_TickFractionalExponents)->Unit(benchmark::kMicrosecond);

void BM_DrawRunMap(benchmark::State& bench) {
  const auto colony = RunningColony(42, 42);
  Canvas map(MapWidth, MapHeight);
  for (auto _ : bench) {
    DrawRunMap(colony->context.Problem, map, true);
    benchmark::DoNotOptimize(map.Pixels().data());
  }
}
BENCHMARK(BM_DrawRunMap)->Unit(benchmark::kMicrosecond);

}  // namespace
