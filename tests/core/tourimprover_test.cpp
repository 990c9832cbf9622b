// The local search for tours of any size: no improving move of its neighbourhood left on random and
// degenerate maps, gains that match the tours, the seeded search's promise, the working tour's
// restore and reuse, and refused input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/problem/instance.h"
#include "src/core/problem/parameters.h"
#include "src/core/search/tour.h"
#include "src/core/search/tourimprover.h"

namespace {

using Tour = std::vector<std::int32_t>;

struct Map {
  std::vector<double> x, y;
  int Count() const { return static_cast<int>(x.size()); }
};

// Coordinates on a grid of tenths in a side by side square, from a fixed seed.
Map RandomMap(int n, std::uint32_t seed, int side) {
  std::mt19937 random(seed);
  Map map;
  for (int i = 0; i < n; ++i) {
    map.x.push_back(static_cast<double>(random() % static_cast<std::uint32_t>(10 * side)) / 10);
    map.y.push_back(static_cast<double>(random() % static_cast<std::uint32_t>(10 * side)) / 10);
  }
  return map;
}

// Ties everywhere: a pile of cities on one place, cities on a line at equal steps with twins
// among them, a column, and a few scattered ones.
Map DegenerateMap() {
  Map map;
  const auto add = [&map](double x, double y) {
    map.x.push_back(x);
    map.y.push_back(y);
  };
  for (int i = 0; i < 15; ++i) add(50, 50);
  for (int i = 0; i < 15; ++i) add(10.0 * i, 20);
  for (int i = 0; i < 10; ++i) add(10.0 * (i % 5), 20);
  for (int i = 0; i < 10; ++i) add(70, 5.0 * i);
  const Map scattered = RandomMap(10, 5, 100);
  for (int i = 0; i < 10; ++i)
    add(scattered.x[static_cast<std::size_t>(i)], scattered.y[static_cast<std::size_t>(i)]);
  return map;
}

// The distances as a matrix, so that the brute-force checks below stay quick.
struct Matrix {
  template <typename Distance>
  Matrix(int count, const Distance& distance)
      : n(count), d(static_cast<std::size_t>(count * count)) {
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) d[Index(a, b)] = distance(a, b);
    }
  }
  double operator()(int a, int b) const { return d[Index(a, b)]; }
  std::size_t Index(int a, int b) const { return static_cast<std::size_t>(a * n + b); }
  int n;
  std::vector<double> d;
};

// Each city's `width` nearest other cities, nearest first, ties to the smaller number.
struct Lists {
  template <typename Distance>
  Lists(int n, const Distance& d, int k) : width(std::min(k, std::max(n - 1, 0))) {
    std::vector<std::pair<double, int>> others;
    for (int a = 0; a < n; ++a) {
      others.clear();
      for (int c = 0; c < n; ++c) {
        if (c != a) others.emplace_back(d(a, c), c);
      }
      std::partial_sort(others.begin(), others.begin() + width, others.end());
      for (int j = 0; j < width; ++j) rows.push_back(others[static_cast<std::size_t>(j)].second);
    }
  }
  Lists(const Matrix& d, int k) : Lists(d.n, d, k) {}
  bool Holds(int city, int other, int used) const {
    const auto row = rows.begin() + static_cast<std::ptrdiff_t>(city) * width;
    return std::find(row, row + std::min(used, width), other) != row + std::min(used, width);
  }
  int width;
  std::vector<std::int32_t> rows;
};

long double Length(const Tour& tour, const Matrix& d) {
  long double sum = 0;
  for (std::size_t p = 0; p < tour.size(); ++p) sum += d(tour[p], tour[(p + 1) % tour.size()]);
  return sum;
}

bool IsPermutation(const Tour& tour, int n) {
  Tour sorted = tour;
  std::sort(sorted.begin(), sorted.end());
  Tour all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  return sorted == all;
}

// Each city's two tour neighbours, smaller first.
std::vector<std::pair<int, int>> Edges(const Tour& tour) {
  const std::size_t n = tour.size();
  std::vector<std::pair<int, int>> edges(n);
  for (std::size_t p = 0; p < n; ++p) {
    const int before = tour[(p + n - 1) % n];
    const int after = tour[(p + 1) % n];
    edges[static_cast<std::size_t>(tour[p])] = std::minmax(before, after);
  }
  return edges;
}

// Slightly above the search's own threshold, so that a difference in summation order cannot
// make the check see a move that the search rightly refused.
constexpr double kCheckGain = 1e-11;

// Every improving move of `moves` that lies within the first `used` lists entries, tried
// exhaustively over the tour's edge pairs, paths and insertion edges; returns for each city
// whether some such move has its anchor there: the city gains an edge to one of its neighbours,
// shorter than the edge it loses.
std::vector<char> ImprovingAnchors(const Tour& tour, LocalSearch moves, const Matrix& d,
                                   const Lists& lists, int used) {
  const int n = static_cast<int>(tour.size());
  std::vector<char> anchors(static_cast<std::size_t>(n), 0);
  if (n < 4) return anchors;
  const auto at = [&tour, n](int p) { return tour[static_cast<std::size_t>(((p % n) + n) % n)]; };
  // x gains x-y and loses x-z.
  const auto anchor = [&](int x, int y, int z) {
    if (lists.Holds(x, y, used) && d(x, y) < d(x, z)) anchors[static_cast<std::size_t>(x)] = 1;
  };
  const bool threeOpt = moves == LocalSearch::ThreeOpt || moves == LocalSearch::ThreeOptOrOpt;
  const bool twoOpt = threeOpt || moves == LocalSearch::TwoOpt || moves == LocalSearch::TwoOptOrOpt;
  const bool orOpt = moves == LocalSearch::OrOpt || moves == LocalSearch::TwoOptOrOpt ||
                     moves == LocalSearch::ThreeOptOrOpt;
  if (threeOpt) {
    // The sequential step, made on copies of the tour: a-b, c-d into a-c, b-d for a's listed c
    // nearer than b, then from d, in the tour that made, b-d and e-f into d-e and b-f for d's
    // listed e nearer than what the first move gained, f on e's side as b on d's. Its anchor is a.
    for (int i = 0; i < n; ++i) {
      for (const int side : {1, -1}) {
        const int a = at(i), b = at(i + side);
        for (int k = 0; k < std::min(used, lists.width); ++k) {
          const int c = lists.rows[static_cast<std::size_t>(a * lists.width + k)];
          if (!(d(a, c) < d(a, b))) continue;
          const auto pc = static_cast<int>(std::find(tour.begin(), tour.end(), c) - tour.begin());
          const int dd = at(pc + side);
          if (dd == a) continue;
          // The first move as a reversal of the copy, from b to c along `side`.
          Tour first = side == 1 ? tour : Tour(tour.rbegin(), tour.rend());
          const auto place = [&first](int city) {
            return static_cast<int>(std::find(first.begin(), first.end(), city) - first.begin());
          };
          int from = place(b), to = place(c);
          std::rotate(first.begin(), first.begin() + from, first.end());
          to = (to - from + n) % n;
          std::reverse(first.begin(), first.begin() + to + 1);
          const double opened = d(a, b) + d(c, dd) - d(a, c);
          const int pd = place(dd);
          const int step = first[static_cast<std::size_t>((pd + 1) % n)] == b ? 1 : -1;
          for (int l = 0; l < std::min(used, lists.width); ++l) {
            const int e = lists.rows[static_cast<std::size_t>(dd * lists.width + l)];
            if (!(d(dd, e) < opened) || e == b) continue;
            const int f = first[static_cast<std::size_t>((place(e) + step + n) % n)];
            if (f == dd) continue;
            const double removed = d(a, b) + d(c, dd) + d(e, f);
            const double added = d(a, c) + d(dd, e) + d(b, f);
            if (removed - added > kCheckGain * removed) anchors[static_cast<std::size_t>(a)] = 1;
          }
        }
      }
    }
  }
  if (twoOpt) {
    for (int i = 0; i < n; ++i) {
      for (int j = i + 2; j < n; ++j) {
        const int a = at(i), b = at(i + 1), c = at(j), e = at(j + 1);
        if (e == a) continue;
        // a b ... c e becomes a c ... b e.
        const double removed = d(a, b) + d(c, e);
        if (!(removed - (d(a, c) + d(b, e)) > kCheckGain * removed)) continue;
        anchor(a, c, b);
        anchor(b, e, a);
        anchor(c, a, e);
        anchor(e, b, c);
      }
    }
  }
  if (orOpt) {
    for (int i = 0; i < n; ++i) {
      for (int length = 1; length <= std::min(3, n - 3); ++length) {
        const int first = at(i), last = at(i + length - 1);
        const int x = at(i - 1), y = at(i + length);
        // Every edge u-v outside the path, the path put in between either way round.
        for (int j = i + length; j <= i + n - 2; ++j) {
          const int u = at(j), v = at(j + 1);
          for (int way = 0; way < (length == 1 ? 1 : 2); ++way) {
            const int nearU = way == 0 ? first : last;
            const int nearV = way == 0 ? last : first;
            const double removed = d(x, first) + d(last, y) + d(u, v);
            const double added = d(x, y) + d(u, nearU) + d(nearV, v);
            if (!(removed - added > kCheckGain * removed)) continue;
            anchor(u, nearU, v);
            anchor(v, nearV, u);
            if (length == 1) {
              // The single city loses both its edges and gains both new ones.
              for (const int lost : {x, y}) {
                anchor(first, u, lost);
                anchor(first, v, lost);
              }
            } else {
              anchor(first, way == 0 ? u : v, x);
              anchor(last, way == 0 ? v : u, y);
            }
          }
        }
      }
    }
  }
  return anchors;
}

int AnchorCount(const std::vector<char>& anchors) {
  return static_cast<int>(std::count(anchors.begin(), anchors.end(), 1));
}

Tour Shuffled(int n, std::uint32_t seed) {
  Tour tour(static_cast<std::size_t>(n));
  std::iota(tour.begin(), tour.end(), 0);
  std::mt19937 random(seed);
  std::shuffle(tour.begin(), tour.end(), random);
  return tour;
}

template <typename Distance>
Tour NearestNeighbour(int n, const Distance& d, int start) {
  std::vector<int> order;
  NearestNeighbourTour(n, start, d, order);
  return Tour(order.begin(), order.end());
}

Tour NearestNeighbour(const Matrix& d, int start) {
  return NearestNeighbour(d.n, d, start);
}

constexpr LocalSearch kAllMoves[] = {LocalSearch::TwoOpt, LocalSearch::OrOpt,
                                     LocalSearch::TwoOptOrOpt, LocalSearch::ThreeOpt,
                                     LocalSearch::ThreeOptOrOpt};

// Improves `start`, then checks what every result must satisfy: a permutation with the same first
// city, never longer, shorter by exactly the gains reported, the same tour again from the same
// start on a used and on a fresh improver, and no improving move of its neighbourhood left.
template <typename Distance>
void CheckFullSearch(const Map& map, const Distance& distance, const Tour& start, int used,
                     bool exact) {
  const int n = map.Count();
  const Matrix d(n, distance);
  const Lists lists(d, 10);
  TourImprover<Distance> improver(n, lists.rows.data(), lists.width, used, distance);
  for (const LocalSearch moves : kAllMoves) {
    SCOPED_TRACE(LocalSearchName(moves));
    Tour tour = start;
    const double gain = improver.Improve(tour, moves);
    ASSERT_TRUE(IsPermutation(tour, n));
    EXPECT_EQ(tour[0], start[0]);
    const long double before = Length(start, d);
    const long double after = Length(tour, d);
    EXPECT_LE(after, before);
    if (exact) {
      EXPECT_EQ(static_cast<double>(before - after), gain);
    } else {
      EXPECT_NEAR(static_cast<double>(before - after), gain, 1e-9 * static_cast<double>(before));
    }
    EXPECT_EQ(AnchorCount(ImprovingAnchors(tour, moves, d, lists, improver.UsedNeighbours())), 0);

    Tour again = start;
    EXPECT_EQ(improver.Improve(again, moves), gain);
    EXPECT_EQ(again, tour);
    TourImprover<Distance> fresh(n, lists.rows.data(), lists.width, used, distance);
    again = start;
    fresh.Improve(again, moves);
    EXPECT_EQ(again, tour);
  }
}

// Both metrics, the real one and TSPLIB's integer one, on the same map.
template <typename F>
void WithBothMetrics(const Map& map, const F& f) {
  {
    SCOPED_TRACE("real distances");
    f(metric::Euclidean{map.x.data(), map.y.data()}, false);
  }
  {
    SCOPED_TRACE("EUC_2D");
    f(metric::Euc2d{map.x.data(), map.y.data()}, true);
  }
}

// --- No improving move left ---------------------------------------------------------------------

TEST(TourImprover, LeavesNoImprovingMoveOnRandomMaps) {
  const struct {
    int n;
    std::uint32_t seed;
    int side;  // of the square map; small sides make ties in EUC_2D
    int used;  // of the ten neighbours in the lists
  } cases[] = {
      {5, 1, 100, 10}, {6, 2, 100, 10}, {9, 3, 20, 10},      {50, 4, 100, 10},
      {50, 5, 30, 5},  {50, 6, 100, 1}, {1000, 7, 1000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.n << " cities, seed " << c.seed << ", " << c.used << " neighbours");
    const Map map = RandomMap(c.n, c.seed, c.side);
    WithBothMetrics(map, [&](const auto& distance, bool exact) {
      const Matrix d(c.n, distance);
      {
        SCOPED_TRACE("from a shuffled tour");
        CheckFullSearch(map, distance, Shuffled(c.n, c.seed), c.used, exact);
      }
      {
        SCOPED_TRACE("from a nearest-neighbour tour");
        CheckFullSearch(map, distance, NearestNeighbour(d, c.n / 2), c.used, exact);
      }
    });
  }
}

// Zero-length edges and equal lengths everywhere: moves that only trade equal lengths must not be
// taken, or the search would not end.
TEST(TourImprover, LeavesNoImprovingMoveAmongCoincidentAndCollinearCities) {
  const Map map = DegenerateMap();
  WithBothMetrics(map, [&](const auto& distance, bool exact) {
    const Matrix d(map.Count(), distance);
    for (const std::uint32_t seed : {1U, 2U, 3U}) {
      SCOPED_TRACE(seed);
      CheckFullSearch(map, distance, Shuffled(map.Count(), seed), 10, exact);
    }
    CheckFullSearch(map, distance, NearestNeighbour(d, 0), 10, exact);
  });
}

// A tour without an improving move comes back exactly, start and direction included, whichever
// city it starts from and whichever way it runs.
TEST(TourImprover, HandsBackATourWithoutAnImprovingMoveUnchanged) {
  const Map map = RandomMap(200, 11, 100);
  const metric::Euc2d distance{map.x.data(), map.y.data()};
  const Matrix d(map.Count(), distance);
  const Lists lists(d, 10);
  TourImprover improver(map.Count(), lists.rows.data(), lists.width, 10, distance);
  for (const LocalSearch moves : kAllMoves) {
    SCOPED_TRACE(LocalSearchName(moves));
    Tour optimal = Shuffled(map.Count(), 12);
    improver.Improve(optimal, moves);
    for (const int shift : {0, 1, 117}) {
      for (const bool reversed : {false, true}) {
        Tour tour = optimal;
        std::rotate(tour.begin(), tour.begin() + shift, tour.end());
        if (reversed) std::reverse(tour.begin(), tour.end());
        const Tour before = tour;
        EXPECT_EQ(improver.Improve(tour, moves), 0);
        EXPECT_EQ(improver.Moves(), 0);
        EXPECT_EQ(tour, before);
      }
    }
  }
}

TEST(TourImprover, SmallMaps) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> cities;
    Tour tour;
    double length;  // after any of the searches
  } cases[] = {
      {"no city", {}, {}, 0},
      {"one city", {{5, 5}}, {0}, 0},
      {"two cities", {{0, 0}, {3, 4}}, {1, 0}, 10},
      {"three cities", {{0, 0}, {3, 0}, {3, 4}}, {2, 0, 1}, 12},
      {"the square, crossed", {{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {0, 2, 1, 3}, 32},
      {"the square", {{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {3, 2, 1, 0}, 32},
      // Five cities: Or-opt moves paths of one and two cities only.
      {"a pentagon, scrambled",
       {{10, 0}, {3, 9.5}, {-8, 6}, {-8, -6}, {3, -9.5}},
       {0, 2, 4, 1, 3},
       -1},
      {"a line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {0, 2, 4, 1, 3}, 80},
      {"one place", {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}, {3, 1, 4, 0, 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Map map;
    for (const auto& [x, y] : c.cities) {
      map.x.push_back(x);
      map.y.push_back(y);
    }
    const int n = map.Count();
    const metric::Euclidean distance{map.x.data(), map.y.data()};
    const Matrix d(n, distance);
    const Lists lists(d, 10);
    TourImprover improver(n, lists.rows.data(), lists.width, 10, distance);
    for (const LocalSearch moves : kAllMoves) {
      SCOPED_TRACE(LocalSearchName(moves));
      Tour tour = c.tour;
      improver.Improve(tour, moves);
      ASSERT_TRUE(IsPermutation(tour, n));
      if (n > 0) {
        EXPECT_EQ(tour[0], c.tour[0]);
      }
      if (n <= 3) {
        EXPECT_EQ(tour, c.tour);
      }
      if (c.length >= 0) {
        EXPECT_NEAR(static_cast<double>(Length(tour, d)), c.length, 1e-12);
      }
      EXPECT_EQ(AnchorCount(ImprovingAnchors(tour, moves, d, lists, 10)), 0);
    }
  }
}

// --- The seeded search --------------------------------------------------------------------------

// A double bridge on the working tour: of the paths A B C that follow `at` in the tour, B and C
// change places, by three reversals. Returns the six ends of the changed edges.
template <typename Improver>
std::vector<std::int32_t> DoubleBridge(Improver& improver, std::int32_t at, int lengthB,
                                       int lengthC) {
  const auto walk = [&improver](std::int32_t city, int steps) {
    for (int s = 0; s < steps; ++s) city = improver.Next(city);
    return city;
  };
  const std::int32_t b0 = improver.Next(at);
  const std::int32_t b1 = walk(b0, lengthB - 1);
  const std::int32_t c0 = improver.Next(b1);
  const std::int32_t c1 = walk(c0, lengthC - 1);
  const std::int32_t after = improver.Next(c1);
  // at b0..b1 c0..c1 after becomes at c0..c1 b0..b1 after.
  improver.Reverse(b0, c1);
  // Reversing the rest of the tour instead turns the direction round; follow the cities.
  if (improver.Next(at) == c1) {
    improver.Reverse(c1, c0);
    improver.Reverse(b1, b0);
  } else {
    improver.Reverse(c0, c1);
    improver.Reverse(b0, b1);
  }
  return {at, b0, b1, c0, c1, after};
}

// After Improve(tour, moves, seeds), no improving move has its anchor at a seed or at a city whose
// tour neighbours changed; the search looked only there.
TEST(TourImprover, SeededSearchLeavesNoImprovingMoveAtTheSeedsOrTheChangedCities) {
  const Map map = RandomMap(1000, 21, 1000);
  WithBothMetrics(map, [&](const auto& distance, bool) {
    using Distance = std::decay_t<decltype(distance)>;
    const int n = map.Count();
    const Matrix d(n, distance);
    const Lists lists(d, 10);
    TourImprover<Distance> improver(n, lists.rows.data(), lists.width, 10, distance);
    std::mt19937 random(22);
    for (const LocalSearch moves : kAllMoves) {
      SCOPED_TRACE(LocalSearchName(moves));
      Tour optimal = NearestNeighbour(d, 0);
      improver.Improve(optimal, moves);
      for (const int bridges : {1, 4, 12}) {
        SCOPED_TRACE(::testing::Message() << bridges << " double bridges");
        improver.Load(optimal);
        std::vector<std::int32_t> seeds;
        for (int k = 0; k < bridges; ++k) {
          const auto at = static_cast<std::int32_t>(random() % 1000);
          const auto ends = DoubleBridge(improver, at, 1 + static_cast<int>(random() % 30),
                                         1 + static_cast<int>(random() % 30));
          seeds.insert(seeds.end(), ends.begin(), ends.end());
        }
        const Tour start(improver.Tour().begin(), improver.Tour().end());
        Tour tour = start;
        const double gain = improver.Improve(tour, moves, seeds);
        ASSERT_TRUE(IsPermutation(tour, n));
        EXPECT_EQ(tour[0], start[0]);
        EXPECT_LE(Length(tour, d), Length(start, d));
        EXPECT_GT(gain, 0);
        // The cities whose neighbours differ: a subset of those whose edges changed at all.
        std::set<int> looked(seeds.begin(), seeds.end());
        const auto was = Edges(start);
        const auto is = Edges(tour);
        for (int city = 0; city < n; ++city) {
          if (was[static_cast<std::size_t>(city)] != is[static_cast<std::size_t>(city)]) {
            looked.insert(city);
          }
        }
        const auto anchors = ImprovingAnchors(tour, moves, d, lists, 10);
        for (const int city : looked) {
          EXPECT_EQ(anchors[static_cast<std::size_t>(city)], 0) << "city " << city;
        }
      }
    }
  });
}

// The other cities' don't-look bits are set: with no seed nothing moves, and a seed with no
// improving move leaves a double bridge elsewhere as it is.
TEST(TourImprover, SeededSearchLooksOnlyAroundTheSeeds) {
  const Map map = RandomMap(300, 31, 100);
  const metric::Euc2d distance{map.x.data(), map.y.data()};
  const Matrix d(map.Count(), distance);
  const Lists lists(d, 10);
  TourImprover improver(map.Count(), lists.rows.data(), lists.width, 10, distance);
  const Tour shuffled = Shuffled(map.Count(), 32);
  Tour tour = shuffled;
  EXPECT_EQ(improver.Improve(tour, LocalSearch::TwoOptOrOpt, {}), 0);
  EXPECT_EQ(tour, shuffled);

  Tour optimal = shuffled;
  improver.Improve(optimal, LocalSearch::TwoOptOrOpt);
  improver.Load(optimal);
  const auto ends = DoubleBridge(improver, optimal[10], 20, 20);
  const Tour bridged(improver.Tour().begin(), improver.Tour().end());
  const auto anchors = ImprovingAnchors(bridged, LocalSearch::TwoOptOrOpt, d, lists, 10);
  ASSERT_GT(AnchorCount(anchors), 0);
  const auto quiet = std::find(anchors.begin(), anchors.end(), 0);
  ASSERT_NE(quiet, anchors.end());
  const auto far = static_cast<std::int32_t>(quiet - anchors.begin());
  tour = bridged;
  EXPECT_EQ(improver.Improve(tour, LocalSearch::TwoOptOrOpt, std::vector<std::int32_t>{far}), 0);
  EXPECT_EQ(tour, bridged);
  // Seeded at the bridge's ends, the search mends it.
  EXPECT_GT(improver.Improve(tour, LocalSearch::TwoOptOrOpt, ends), 0);
}

// --- The working tour ---------------------------------------------------------------------------

// Positions and order agree, and the tour is the expected one from its first city.
template <typename Improver>
void ExpectTour(const Improver& improver, const Tour& expected) {
  const Tour tour(improver.Tour().begin(), improver.Tour().end());
  EXPECT_EQ(tour, expected);
  for (std::size_t p = 0; p < tour.size(); ++p) {
    ASSERT_EQ(improver.Position(tour[p]), static_cast<std::int32_t>(p));
  }
}

// An engine's round of ants: each restores the source, changes it, improves around the change.
// A used improver gives each ant exactly what a fresh one gives, and Restore brings back the
// source, after changes it rewrites range by range and after ones that rewrote the whole tour.
TEST(TourImprover, RestoreBringsBackTheSourceAndReuseChangesNoResult) {
  const int n = 4000;
  const Map map = RandomMap(n, 41, 1000);
  const metric::Euclidean distance{map.x.data(), map.y.data()};
  const Lists lists(n, distance, 8);
  TourImprover used(n, lists.rows.data(), lists.width, 8, distance);
  Tour source = NearestNeighbour(n, distance, 3);
  used.Improve(source, LocalSearch::TwoOpt);
  used.Load(source);
  std::mt19937 random(42);
  for (int ant = 0; ant < 30; ++ant) {
    SCOPED_TRACE(ant);
    used.Restore();
    ExpectTour(used, source);
    TourImprover fresh(n, lists.rows.data(), lists.width, 8, distance);
    fresh.Load(source);
    std::vector<std::int32_t> seeds;
    // Every tenth ant turns the whole tour upside down first.
    const int bridges = ant % 10 == 9 ? 1000 : 1 + ant % 5;
    for (int k = 0; k < bridges; ++k) {
      const auto at = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n));
      const int b = 1 + static_cast<int>(random() % 40);
      const int c = 1 + static_cast<int>(random() % 40);
      const auto ends = DoubleBridge(used, at, b, c);
      DoubleBridge(fresh, at, b, c);
      seeds.insert(seeds.end(), ends.begin(), ends.end());
    }
    const LocalSearch moves = kAllMoves[ant % 3];
    const double gain = used.Improve(moves, seeds);
    EXPECT_EQ(fresh.Improve(moves, seeds), gain);
    ExpectTour(used, Tour(fresh.Tour().begin(), fresh.Tour().end()));
  }
  used.Restore();
  ExpectTour(used, source);
  // A whole search from a shuffled tour, then back.
  const Tour shuffled = Shuffled(n, 43);
  used.Load(shuffled);
  used.ImproveAll(LocalSearch::TwoOptOrOpt);
  used.Restore();
  ExpectTour(used, shuffled);
}

TEST(TourImprover, KeepMakesTheWorkingTourTheSource) {
  const Map map = RandomMap(100, 51, 100);
  const metric::Euc2d distance{map.x.data(), map.y.data()};
  const Matrix d(map.Count(), distance);
  const Lists lists(d, 10);
  TourImprover improver(map.Count(), lists.rows.data(), lists.width, 10, distance);
  improver.Load(Shuffled(map.Count(), 52));
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "after a whole search" : "after a double bridge");
    if (whole) {
      improver.ImproveAll(LocalSearch::TwoOpt);
    } else {
      DoubleBridge(improver, 5, 3, 4);
    }
    improver.Keep();
    const Tour kept(improver.Tour().begin(), improver.Tour().end());
    DoubleBridge(improver, 50, 10, 7);
    improver.Restore();
    ExpectTour(improver, kept);
  }
}

// Reverse is a 2-opt move: two edges change, as it says, and the tour stays the same cycle
// otherwise; Next and Prev follow.
TEST(TourImprover, ReverseChangesTheTwoEdgesItNames) {
  const int n = 11;
  const Map map = RandomMap(n, 61, 100);
  const metric::Euclidean distance{map.x.data(), map.y.data()};
  const Matrix d(n, distance);
  const Lists lists(d, 4);
  TourImprover improver(n, lists.rows.data(), lists.width, 4, distance);
  improver.Load(Shuffled(n, 62));
  std::mt19937 random(63);
  for (int trial = 0; trial < 200; ++trial) {
    const Tour before(improver.Tour().begin(), improver.Tour().end());
    const auto from = static_cast<std::int32_t>(random() % n);
    const auto to = static_cast<std::int32_t>(random() % n);
    SCOPED_TRACE(::testing::Message() << "from " << from << " to " << to);
    // The expected cycle: the path from `from` to `to` turned round in a copy.
    Tour expected = before;
    std::rotate(expected.begin(), std::find(expected.begin(), expected.end(), from),
                expected.end());
    const auto end = std::find(expected.begin(), expected.end(), to) + 1;
    std::reverse(expected.begin(), end);
    improver.Reverse(from, to);
    const Tour after(improver.Tour().begin(), improver.Tour().end());
    EXPECT_EQ(Edges(after), Edges(expected));
    for (int p = 0; p < n; ++p) {
      const std::int32_t city = after[static_cast<std::size_t>(p)];
      EXPECT_EQ(improver.Position(city), p);
      EXPECT_EQ(improver.Next(city), after[static_cast<std::size_t>((p + 1) % n)]);
      EXPECT_EQ(improver.Prev(city), after[static_cast<std::size_t>((p + n - 1) % n)]);
    }
  }
}

// --- Refused input ------------------------------------------------------------------------------

TEST(TourImprover, RefusesWhatIsNoTourAndChangesNothing) {
  const Map map = RandomMap(6, 71, 100);
  const metric::Euclidean distance{map.x.data(), map.y.data()};
  const Matrix d(6, distance);
  const Lists lists(d, 5);
  TourImprover improver(6, lists.rows.data(), lists.width, 5, distance);
  const Tour loaded = {5, 3, 1, 0, 2, 4};
  improver.Load(loaded);
  const struct {
    const char* what;
    Tour tour;
    std::vector<std::int32_t> seeds;
  } cases[] = {
      {"too short", {0, 1, 2, 3, 4}, {}},
      {"too long", {0, 1, 2, 3, 4, 5, 0}, {}},
      {"negative", {0, 1, -1, 3, 4, 5}, {}},
      {"beyond n", {0, 1, 2, 3, 4, 6}, {}},
      {"twice", {0, 1, 2, 3, 1, 5}, {}},
      {"a seed beyond n", {0, 2, 4, 1, 3, 5}, {1, 6}},
      {"a negative seed", {0, 2, 4, 1, 3, 5}, {-1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tour tour = c.tour;
    if (c.seeds.empty()) {
      EXPECT_THROW(improver.Improve(tour, LocalSearch::TwoOptOrOpt), RangeError);
      EXPECT_THROW(improver.Load(tour), RangeError);
    } else {
      EXPECT_THROW(improver.Improve(LocalSearch::TwoOptOrOpt, c.seeds), RangeError);
    }
    EXPECT_THROW(improver.Improve(tour, LocalSearch::TwoOptOrOpt, c.seeds), RangeError);
    EXPECT_EQ(tour, c.tour);
    ExpectTour(improver, loaded);
  }
  EXPECT_THROW(improver.Reverse(0, 6), RangeError);
  EXPECT_THROW(improver.Reverse(-1, 2), RangeError);
  ExpectTour(improver, loaded);
}

TEST(TourImprover, RefusesBrokenListsAndCounts) {
  const Map map = RandomMap(4, 81, 100);
  const metric::Euclidean distance{map.x.data(), map.y.data()};
  using Improver = TourImprover<metric::Euclidean>;
  const std::vector<std::int32_t> good = {1, 2, 0, 2, 0, 1, 0, 1};  // two each, for four cities
  EXPECT_NO_THROW(Improver(4, good.data(), 2, 2, distance));
  const struct {
    const char* what;
    int n, width, used;
    std::int32_t entry;  // written into the lists at index 5, unless negative
  } cases[] = {
      {"negative cities", -1, 2, 2, -2}, {"negative width", 4, -1, 2, -2},
      {"negative use", 4, 2, -1, -2},    {"an entry beyond n", 4, 2, 2, 4},
      {"an entry of -1", 4, 2, 2, -1},   {"the city itself", 4, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int32_t> lists = good;
    if (c.entry != -2) lists[5] = c.entry;
    EXPECT_THROW(Improver(c.n, lists.data(), c.width, c.used, distance), RangeError);
  }
  EXPECT_THROW(Improver(4, nullptr, 2, 2, distance), RangeError);
  // Only the entries in use are read: a broken second column with one neighbour in use is fine.
  std::vector<std::int32_t> lists = good;
  lists[5] = 9;
  EXPECT_NO_THROW(Improver(4, lists.data(), 2, 1, distance));
}

}  // namespace
