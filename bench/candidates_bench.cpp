// The candidate lists of 100,000 cities (mona-lisa100K where the shared instances are at hand, and
// a random map always), on one thread and on four; and a nearest-neighbour tour through the lists
// and the nearest unvisited city, as a construction's fallback meets it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "src/core/escala/candidates.h"
#include "src/core/escala/nearest.h"

namespace {

constexpr int Candidates = 20;

Instance RandomMap(int n) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> place(0, 1000000);
  Instance instance;
  instance.Name = "random";
  instance.Type = EdgeWeightType::Euc2d;
  instance.Cities = n;
  for (int i = 0; i < n; ++i) {
    instance.X.push_back(place(random));
    instance.Y.push_back(place(random));
  }
  return instance;
}

// The cities of an EUC_2D file's NODE_COORD_SECTION, lines "i x y", without the file reader; no
// city when the file is not beside the checkout.
Instance MonaLisa() {
  Instance instance;
  instance.Name = "mona-lisa100K";
  instance.Type = EdgeWeightType::Euc2d;
  std::ifstream file(VOREL_SHARED_INSTANCES_DIR "/mona-lisa100K.tsp");
  std::string line;
  while (std::getline(file, line) && line.rfind("NODE_COORD_SECTION", 0) != 0) {
  }
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    long number;
    double x, y;
    if (!(fields >> number >> x >> y)) break;
    instance.X.push_back(x);
    instance.Y.push_back(y);
  }
  instance.Cities = static_cast<std::int32_t>(instance.X.size());
  return instance;
}

void BuildEach(benchmark::State& bench, const Instance& instance) {
  if (instance.Count() < 2) {
    bench.SkipWithError("no mona-lisa100K.tsp beside the checkout");
    return;
  }
  const int threads = static_cast<int>(bench.range(0));
  for (auto _ : bench) {
    const CandidateLists lists = BuildCandidateLists(instance, Candidates, threads);
    benchmark::DoNotOptimize(lists.Cities.data());
  }
  bench.counters["cities"] = instance.Count();
}

void BM_CandidateListsRandom(benchmark::State& bench) {
  BuildEach(bench, RandomMap(100000));
}
BENCHMARK(BM_CandidateListsRandom)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CandidateListsMonaLisa(benchmark::State& bench) {
  BuildEach(bench, MonaLisa());
}
BENCHMARK(BM_CandidateListsMonaLisa)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityIndex(benchmark::State& bench) {
  const Instance instance = RandomMap(100000);
  for (auto _ : bench) {
    const CityIndex index(instance);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_CityIndex)->Unit(benchmark::kMillisecond);

// From city 0 on to the nearest unvisited city of the list, or when the list has none left, to
// the nearest unvisited city of all: the most a construction asks of the fallback. With
// range(0) == 0 every step takes the fallback.
void TourEach(benchmark::State& bench, const Instance& instance) {
  const int n = instance.Count();
  if (n < 2) {
    bench.SkipWithError("no mona-lisa100K.tsp beside the checkout");
    return;
  }
  const CityIndex index(instance);
  const metric::Euc2d length{instance.X.data(), instance.Y.data()};
  const CandidateLists lists = BuildCandidateLists(index, length, Candidates);
  const NearestUnvisited nearest(index, length);
  const bool listsFirst = bench.range(0) != 0;
  std::vector<std::uint8_t> visited(static_cast<std::size_t>(n));
  const auto isVisited = [&](int city) { return visited[static_cast<std::size_t>(city)] != 0; };
  long fallbacks = 0;
  for (auto _ : bench) {
    std::fill(visited.begin(), visited.end(), 0);
    int city = 0;
    visited[0] = 1;
    fallbacks = 0;
    for (int step = 1; step < n; ++step) {
      int next = -1;
      if (listsFirst) {
        for (const std::int32_t candidate : lists.Row(city)) {
          if (!isVisited(candidate)) {
            next = candidate;
            break;
          }
        }
      }
      if (next < 0) {
        next = nearest(city, isVisited);
        ++fallbacks;
      }
      visited[static_cast<std::size_t>(next)] = 1;
      city = next;
    }
    benchmark::DoNotOptimize(city);
  }
  bench.counters["fallbacks"] = static_cast<double>(fallbacks);
}

void BM_NearestNeighbourTourRandom(benchmark::State& bench) {
  TourEach(bench, RandomMap(100000));
}
BENCHMARK(BM_NearestNeighbourTourRandom)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_NearestNeighbourTourMonaLisa(benchmark::State& bench) {
  TourEach(bench, MonaLisa());
}
BENCHMARK(BM_NearestNeighbourTourMonaLisa)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
