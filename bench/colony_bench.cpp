// One colony tick at the capacity and at smaller sizes, and the redraw of the run map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "src/core/citymap.h"
#include "src/core/colony.h"
#include "src/core/setup.h"
#include "src/core/support.h"
#include "toolkit/plain/canvas.h"

namespace {

// The default parameters on cities from a fixed seed, run for a while so that the trail is no
// longer uniform.
std::unique_ptr<ProblemState> RunningColony(int cities, int ants) {
  auto state = std::make_unique<ProblemState>();
  state->Alfa = 1;
  state->Beta = 1;
  state->Q = 100;
  state->P = 0.5;
  state->C = 0.000001;
  state->AntCount = ants;
  state->XMax = 100;
  state->YMax = 100;
  state->CityCount = cities;
  std::uint32_t seed = 1;
  for (int i = 1; i <= cities; ++i) {
    seed = seed * 1664525U + 1013904223U;
    state->CityX[i] = (seed >> 8) % 1000 / 10.0;
    seed = seed * 1664525U + 1013904223U;
    state->CityY[i] = (seed >> 8) % 1000 / 10.0;
  }
  SetRandomState(0);
  StartRun(*state);
  for (int tick = 0; tick < 50; ++tick) {
    ConstructTours(*state);
    UpdateTrailAndBestTours(*state);
  }
  return state;
}

void BM_Tick(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  const auto colony = RunningColony(n, n);
  for (auto _ : bench) {
    ConstructTours(*colony);
    UpdateTrailAndBestTours(*colony);
    benchmark::DoNotOptimize(colony->BestLengthGlobal);
  }
  bench.SetLabel(std::to_string(n) + " cities, " + std::to_string(n) + " ants");
}
BENCHMARK(BM_Tick)->Arg(42)->Arg(4)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);

// Exponents that are not whole numbers take the logarithm and exponential in every weight.
void BM_TickFractionalExponents(benchmark::State& bench) {
  const auto colony = RunningColony(42, 42);
  colony->Alfa = 1.5;
  colony->Beta = 2.5;
  for (auto _ : bench) {
    ConstructTours(*colony);
    UpdateTrailAndBestTours(*colony);
    benchmark::DoNotOptimize(colony->BestLengthGlobal);
  }
}
BENCHMARK(BM_TickFractionalExponents)->Unit(benchmark::kMicrosecond);

void BM_DrawRunMap(benchmark::State& bench) {
  const auto colony = RunningColony(42, 42);
  Canvas map(MapWidth, MapHeight);
  for (auto _ : bench) {
    DrawRunMap(*colony, map, true);
    benchmark::DoNotOptimize(map.Pixels().data());
  }
}
BENCHMARK(BM_DrawRunMap)->Unit(benchmark::kMicrosecond);

}  // namespace
