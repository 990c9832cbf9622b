// The local search for tours of any size on random uniform maps: 2-opt and Or-opt from a
// nearest-neighbour tour, and an ant's improvement around a few changes to a locally optimal tour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "src/core/problem/instance.h"
#include "src/core/problem/parameters.h"
#include "src/core/search/tourimprover.h"

namespace {

constexpr int kNeighbours = 10;
constexpr double kSide = 1'000'000;  // of the square map, as in the DIMACS random instances

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Uniform on [0, 1): the top 53 bits.
double Uniform(std::uint64_t& state) {
  return static_cast<double>(SplitMix(state) >> 11) * 0x1.0p-53;
}

// The index of a point along a Hilbert curve through a 65,536 by 65,536 grid over the map.
std::uint64_t HilbertIndex(double px, double py) {
  constexpr std::uint64_t side = 1 << 16;
  auto hx = static_cast<std::uint64_t>(px / kSide * side);
  auto hy = static_cast<std::uint64_t>(py / kSide * side);
  std::uint64_t index = 0;
  for (std::uint64_t s = side / 2; s > 0; s /= 2) {
    const std::uint64_t rx = (hx & s) != 0 ? 1 : 0;
    const std::uint64_t ry = (hy & s) != 0 ? 1 : 0;
    index += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        hx = side - 1 - hx;
        hy = side - 1 - hy;
      }
      std::swap(hx, hy);
    }
  }
  return index;
}

// How the cities are numbered: in the order drawn, or along a Hilbert curve, so that cities
// near each other on the map lie near each other in memory too.
enum class Numbering { Drawn, Hilbert };

// A random uniform map with its neighbour lists, its nearest-neighbour tour, all found through a
// grid of cells holding about two cities each, so that 100,000 cities take a fraction of a second.
struct RandomMap {
  RandomMap(int count, Numbering numbering) : n(count) {
    std::uint64_t seed = 1;
    std::vector<std::pair<std::uint64_t, std::pair<double, double>>> drawn;
    for (int i = 0; i < n; ++i) {
      const double px = std::floor(Uniform(seed) * kSide);
      const double py = std::floor(Uniform(seed) * kSide);
      drawn.push_back({numbering == Numbering::Hilbert ? HilbertIndex(px, py) : 0, {px, py}});
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& p, const auto& q) { return p.first < q.first; });
    for (const auto& [key, point] : drawn) {
      x.push_back(point.first);
      y.push_back(point.second);
    }
    cells = std::max(1, static_cast<int>(std::sqrt(n / 2.0)));
    cellOf.resize(static_cast<std::size_t>(n));
    grid.resize(static_cast<std::size_t>(cells * cells));
    for (int c = 0; c < n; ++c) {
      cellOf[static_cast<std::size_t>(c)] =
          Cell(x[static_cast<std::size_t>(c)], y[static_cast<std::size_t>(c)]);
      grid[static_cast<std::size_t>(cellOf[static_cast<std::size_t>(c)])].push_back(c);
    }
    BuildLists();
    BuildNearestNeighbourTour();
  }

  metric::Euc2d Distance() const { return {x.data(), y.data()}; }
  int Column(double v) const { return std::min(cells - 1, static_cast<int>(v / kSide * cells)); }
  int Cell(double cx, double cy) const { return Column(cy) * cells + Column(cx); }
  double Squared(int a, int b) const {
    const double dx = x[static_cast<std::size_t>(a)] - x[static_cast<std::size_t>(b)];
    const double dy = y[static_cast<std::size_t>(a)] - y[static_cast<std::size_t>(b)];
    return dx * dx + dy * dy;
  }

  // Calls f(city) for the cities of the cells at Chebyshev distance `ring` from city a's cell.
  template <typename F>
  void ForRing(int a, int ring, const std::vector<std::vector<std::int32_t>>& cellsOf,
               const F& f) const {
    const int cell = cellOf[static_cast<std::size_t>(a)];
    const int row = cell / cells, column = cell % cells;
    for (int r = row - ring; r <= row + ring; ++r) {
      if (r < 0 || r >= cells) continue;
      const bool edge = r == row - ring || r == row + ring;
      for (int q = column - ring; q <= column + ring; q += edge ? 1 : 2 * ring) {
        if (q >= 0 && q < cells) {
          for (const std::int32_t c : cellsOf[static_cast<std::size_t>(r * cells + q)]) f(c);
        }
        if (ring == 0) break;
      }
    }
  }

  // The cities of ring r + 1 lie at least r cell widths away.
  double RingBound(int ring) const {
    const double width = kSide / cells * ring;
    return width * width;
  }

  void BuildLists() {
    neighbours.resize(static_cast<std::size_t>(n) * kNeighbours);
    std::vector<std::pair<double, std::int32_t>> best;
    for (int a = 0; a < n; ++a) {
      best.clear();
      for (int ring = 0;; ++ring) {
        ForRing(a, ring, grid, [&](std::int32_t c) {
          if (c != a) best.emplace_back(Squared(a, c), c);
        });
        if (static_cast<int>(best.size()) >= kNeighbours) {
          std::partial_sort(best.begin(), best.begin() + kNeighbours, best.end());
          best.resize(kNeighbours);
          if (best.back().first <= RingBound(ring)) break;
        }
        if (ring > cells) break;
      }
      for (int k = 0; k < kNeighbours; ++k) {
        neighbours[static_cast<std::size_t>(a) * kNeighbours + static_cast<std::size_t>(k)] =
            best[static_cast<std::size_t>(k)].second;
      }
    }
  }

  // From city 0, always on to the nearest city left: the first one left in the list when there
  // is one, else the nearest in the grid of the cities left.
  void BuildNearestNeighbourTour() {
    std::vector<std::vector<std::int32_t>> left = grid;
    std::vector<std::int32_t> slot(static_cast<std::size_t>(n));
    for (const auto& cell : left) {
      for (std::size_t s = 0; s < cell.size(); ++s)
        slot[static_cast<std::size_t>(cell[s])] = static_cast<std::int32_t>(s);
    }
    std::vector<char> visited(static_cast<std::size_t>(n), 0);
    const auto visit = [&](std::int32_t c) {
      visited[static_cast<std::size_t>(c)] = 1;
      auto& cell = left[static_cast<std::size_t>(cellOf[static_cast<std::size_t>(c)])];
      const std::int32_t s = slot[static_cast<std::size_t>(c)];
      cell[static_cast<std::size_t>(s)] = cell.back();
      slot[static_cast<std::size_t>(cell.back())] = s;
      cell.pop_back();
      nearestNeighbour.push_back(c);
    };
    std::int32_t a = 0;
    visit(a);
    while (static_cast<int>(nearestNeighbour.size()) < n) {
      std::int32_t next = -1;
      for (int k = 0; k < kNeighbours && next < 0; ++k) {
        const std::int32_t c =
            neighbours[static_cast<std::size_t>(a) * kNeighbours + static_cast<std::size_t>(k)];
        if (!visited[static_cast<std::size_t>(c)]) next = c;
      }
      if (next < 0) {
        double nearest = 0;
        for (int ring = 0; ring <= 2 * cells; ++ring) {
          ForRing(a, ring, left, [&](std::int32_t c) {
            const double d = Squared(a, c);
            if (next < 0 || d < nearest || (d == nearest && c < next)) {
              next = c;
              nearest = d;
            }
          });
          if (next >= 0 && nearest <= RingBound(ring)) break;
        }
      }
      a = next;
      visit(a);
    }
  }

  double Length(std::span<const std::int32_t> tour) const {
    const metric::Euc2d d = Distance();
    double sum = 0;
    for (std::size_t p = 0; p < tour.size(); ++p) sum += d(tour[p], tour[(p + 1) % tour.size()]);
    return sum;
  }

  int n;
  std::vector<double> x, y;
  int cells;
  std::vector<int> cellOf;
  std::vector<std::vector<std::int32_t>> grid;
  std::vector<std::int32_t> neighbours;
  std::vector<std::int32_t> nearestNeighbour;
};

// One map per size and numbering for the whole program: 100,000 cities take a while to set up.
const RandomMap& MapOf(int n, Numbering numbering) {
  static std::map<std::pair<int, Numbering>, std::unique_ptr<RandomMap>> maps;
  auto& map = maps[{n, numbering}];
  if (!map) map = std::make_unique<RandomMap>(n, numbering);
  return *map;
}

const char* Name(Numbering numbering) {
  return numbering == Numbering::Hilbert ? "Hilbert numbering" : "random numbering";
}

using Improver = TourImprover<metric::Euc2d>;

// The whole search from the nearest-neighbour tour. The counters: the result's length below the
// nearest-neighbour tour's in percent, and its ratio to 0.7124 sqrt(n A), the random uniform
// optimum's length for large n.
void BM_ImproveFromNearestNeighbour(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  const auto moves = static_cast<LocalSearch>(bench.range(1));
  const auto numbering = static_cast<Numbering>(bench.range(2));
  const RandomMap& map = MapOf(n, numbering);
  Improver improver(n, map.neighbours.data(), kNeighbours, kNeighbours, map.Distance());
  std::vector<std::int32_t> tour;
  for (auto _ : bench) {
    tour = map.nearestNeighbour;
    improver.Improve(tour, moves);
    benchmark::DoNotOptimize(tour.data());
  }
  const double before = map.Length(map.nearestNeighbour);
  const double after = map.Length(tour);
  bench.counters["below_nn_pct"] = 100 * (before - after) / before;
  bench.counters["to_0.7124sqrt(nA)"] = after / (0.7124 * std::sqrt(n * kSide * kSide));
  bench.counters["moves_per_city"] = static_cast<double>(improver.Moves()) / n;
  bench.SetLabel(std::string(LocalSearchName(moves)) + ", " + std::to_string(n) +
                 " cities, K = 10, " + Name(numbering));
}
BENCHMARK(BM_ImproveFromNearestNeighbour)
    ->ArgsProduct({{1000, 10000, 100000},
                   {static_cast<int>(LocalSearch::TwoOpt), static_cast<int>(LocalSearch::OrOpt),
                    static_cast<int>(LocalSearch::TwoOptOrOpt)},
                   {static_cast<int>(Numbering::Drawn), static_cast<int>(Numbering::Hilbert)}})
    ->Unit(benchmark::kMillisecond);

// An ant's change: of the paths B and C of 1 to 50 cities that follow `at`, C comes first, by
// three reversals. The six ends of the changed edges are the seeds.
void DoubleBridge(Improver& improver, std::int32_t at, int lengthB, int lengthC,
                  std::vector<std::int32_t>& seeds) {
  const auto walk = [&improver](std::int32_t city, int steps) {
    for (int s = 0; s < steps; ++s) city = improver.Next(city);
    return city;
  };
  const std::int32_t b0 = improver.Next(at);
  const std::int32_t b1 = walk(b0, lengthB - 1);
  const std::int32_t c0 = improver.Next(b1);
  const std::int32_t c1 = walk(c0, lengthC - 1);
  const std::int32_t after = improver.Next(c1);
  improver.Reverse(b0, c1);
  if (improver.Next(at) == c1) {
    improver.Reverse(c1, c0);
    improver.Reverse(b1, b0);
  } else {
    improver.Reverse(c0, c1);
    improver.Reverse(b0, b1);
  }
  seeds.insert(seeds.end(), {at, b0, b1, c0, c1, after});
}

struct Change {
  std::int32_t at;
  int lengthB, lengthC;
};

// 64 ants' changes, eight double bridges each at random places, the same in every run.
std::vector<std::vector<Change>> AntChanges(int n) {
  std::uint64_t seed = 7;
  std::vector<std::vector<Change>> ants(64);
  for (auto& changes : ants) {
    for (int k = 0; k < 8; ++k) {
      changes.push_back({static_cast<std::int32_t>(SplitMix(seed) % static_cast<std::uint64_t>(n)),
                         1 + static_cast<int>(SplitMix(seed) % 50),
                         1 + static_cast<int>(SplitMix(seed) % 50)});
    }
  }
  return ants;
}

// The engine's round: back to the source, eight double bridges, the search around their ends.
// With improving = false the round without the search, to subtract.
void SeededRound(benchmark::State& bench, LocalSearch moves, bool improving) {
  const int n = static_cast<int>(bench.range(0));
  const auto numbering = static_cast<Numbering>(bench.range(1));
  const RandomMap& map = MapOf(n, numbering);
  Improver improver(n, map.neighbours.data(), kNeighbours, kNeighbours, map.Distance());
  // The nearest-neighbour tour improved by the same moves, once for the whole program.
  static std::map<std::tuple<int, Numbering, LocalSearch>, std::vector<std::int32_t>> sources;
  std::vector<std::int32_t>& source = sources[{n, numbering, moves}];
  if (source.empty()) {
    source = map.nearestNeighbour;
    improver.Improve(source, moves);
  }
  improver.Load(source);
  const auto ants = AntChanges(n);
  std::vector<std::int32_t> seeds;
  seeds.reserve(64);
  std::size_t ant = 0;
  double gains = 0;
  std::int64_t moveCount = 0;
  for (auto _ : bench) {
    improver.Restore();
    seeds.clear();
    for (const Change& c : ants[ant]) DoubleBridge(improver, c.at, c.lengthB, c.lengthC, seeds);
    if (improving) {
      gains += improver.Improve(moves, seeds);
      moveCount += improver.Moves();
    }
    benchmark::DoNotOptimize(improver.Tour().data());
    ant = (ant + 1) % ants.size();
  }
  const auto rounds = static_cast<double>(bench.iterations());
  bench.counters["moves"] = static_cast<double>(moveCount) / rounds;
  bench.counters["gain"] = gains / rounds;
  bench.SetLabel(std::string(improving ? LocalSearchName(moves) : "no search") +
                 " around 8 double bridges, " + std::to_string(n) + " cities, " + Name(numbering));
}

// The source is locally optimal for the same moves.
void BM_SeededAfterDoubleBridges(benchmark::State& bench) {
  SeededRound(bench, static_cast<LocalSearch>(bench.range(2)), true);
}
BENCHMARK(BM_SeededAfterDoubleBridges)
    ->ArgsProduct({{100000},
                   {static_cast<int>(Numbering::Drawn), static_cast<int>(Numbering::Hilbert)},
                   {static_cast<int>(LocalSearch::TwoOpt),
                    static_cast<int>(LocalSearch::TwoOptOrOpt)}})
    ->Unit(benchmark::kMicrosecond);

void BM_RestoreAndDoubleBridgesOnly(benchmark::State& bench) {
  SeededRound(bench, LocalSearch::TwoOptOrOpt, false);
}
BENCHMARK(BM_RestoreAndDoubleBridgesOnly)
    ->Args({100000, static_cast<int>(Numbering::Drawn)})
    ->Unit(benchmark::kMicrosecond);

// What the seeded round saves: loading a source tour of 100,000 cities outright.
void BM_Load(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  const RandomMap& map = MapOf(n, Numbering::Drawn);
  Improver improver(n, map.neighbours.data(), kNeighbours, kNeighbours, map.Distance());
  for (auto _ : bench) {
    improver.Load(map.nearestNeighbour);
    benchmark::DoNotOptimize(improver.Tour().data());
  }
}
BENCHMARK(BM_Load)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
