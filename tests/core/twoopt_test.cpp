// The 2-opt search: crossings undone on hand-made maps, the small and degenerate cases, the
// neighbour lists and their ties, no improving move left on random maps, and refused input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/colony.h"
#include "src/core/problem/setup.h"
#include "src/core/search/twoopt.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"

namespace {

using colony_test::IsPermutation;
using colony_test::SetTour;
using colony_test::TourOf;

void SetCities(Slots<std::int32_t>& tour, const std::vector<int>& cities) {
  for (std::size_t p = 0; p < cities.size(); ++p) tour[static_cast<int>(p) + 1] = cities[p];
}

double TourLength(const ProblemState& state, const Slots<std::int32_t>& tour) {
  const int n = state.CityCount;
  double length = 0;
  for (int p = 1; p <= n; ++p) length += state.Distance[tour[p]][tour[p == n ? 1 : p + 1]];
  return length;
}

// The same closed tour from the same start, run either way.
bool SameCycle(const std::vector<int>& tour, const std::vector<int>& expected) {
  if (tour == expected) return true;
  std::vector<int> other(expected.rbegin(), expected.rend());
  std::rotate(other.begin(), other.end() - 1, other.end());
  return tour == other;
}

// The neighbour lists worked out the plain way: every other city sorted by distance, then by
// number.
std::vector<std::vector<int>> NearestLists(const ProblemState& state) {
  const int n = state.CityCount;
  const int count = std::min(TwoOptNeighbours, std::max(n - 1, 0));
  std::vector<std::vector<int>> lists(static_cast<std::size_t>(n + 1));
  for (int a = 1; a <= n; ++a) {
    std::vector<std::pair<double, int>> others;
    for (int c = 1; c <= n; ++c) {
      if (c != a) others.emplace_back(state.Distance[a][c], c);
    }
    std::sort(others.begin(), others.end());
    for (int k = 0; k < count; ++k) {
      lists[static_cast<std::size_t>(a)].push_back(others[static_cast<std::size_t>(k)].second);
    }
  }
  return lists;
}

// A 2-opt move that gains more than rounding can explain and lies within the lists: at one of
// its four cities the new edge goes to one of that city's neighbours and is shorter than the
// edge it replaces there. Every pair of tour edges is tried; none is a search's move order.
bool HasImprovingListMove(const ProblemState& state, const Slots<std::int32_t>& tour) {
  const int n = state.CityCount;
  const auto lists = NearestLists(state);
  auto d = [&state](int x, int y) { return state.Distance[x][y]; };
  // x's new edge goes to y and replaces x's edge to z.
  auto anchored = [&](int x, int y, int z) {
    const auto& list = lists[static_cast<std::size_t>(x)];
    return std::find(list.begin(), list.end(), y) != list.end() && d(x, y) < d(x, z);
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 2; j <= n; ++j) {
      const int a = tour[i], b = tour[i + 1], c = tour[j], e = tour[j == n ? 1 : j + 1];
      if (e == a) continue;  // the two edges meet at a
      // a b ... c e becomes a c ... b e.
      const double removed = d(a, b) + d(c, e);
      const double gain = removed - (d(a, c) + d(b, e));
      if (gain > 1e-9 * removed &&
          (anchored(a, c, b) || anchored(c, a, e) || anchored(b, e, a) || anchored(e, b, c))) {
        return true;
      }
    }
  }
  return false;
}

class TwoOptTest : public ::testing::Test {
 protected:
  ProblemState& State() { return made_->context.Problem; }
  TwoOptWorkspace& Work() { return *work_; }
  void Start(const std::vector<Point>& cities, int ants = 1) {
    Configure(State(), cities, {.AntCount = ants});
    StartRun(State());
    BuildNeighbourLists(State(), Work());
  }
  std::vector<int> Improved(std::initializer_list<int> tour) {
    SetTour(State().AntTour[1], tour);
    ImproveTour(State(), Work(), 1);
    return TourOf(State().AntTour[1], State().CityCount);
  }

  std::unique_ptr<TestContext> made_ = MakeContext();
  std::unique_ptr<TwoOptWorkspace> work_ = std::make_unique<TwoOptWorkspace>();
};

// --- Hand-made maps ----------------------------------------------------------------------------

TEST_F(TwoOptTest, UncrossesTheSquare) {
  Start(kSquare);
  const std::vector<int> tour = Improved({1, 3, 2, 4});
  EXPECT_TRUE(SameCycle(tour, {1, 2, 3, 4})) << ::testing::PrintToString(tour);
  EXPECT_EQ(TourLength(State(), State().AntTour[1]), 320);
}

// On cities in convex position the only tour without a crossing is the polygon, and every
// crossing can be undone by a move; with N - 1 neighbours every move is in the lists.
TEST_F(TwoOptTest, ScrambledTourOnAConvexPolygonBecomesThePolygon) {
  for (const int n : {5, 8, 11}) {
    std::vector<Point> cities;
    for (int i = 0; i < n; ++i) {
      const double angle = 2 * std::numbers::pi * i / n;
      cities.push_back({50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle)});
    }
    Start(cities);
    std::vector<int> polygon(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) polygon[static_cast<std::size_t>(i)] = i + 1;
    std::mt19937 shuffle(static_cast<std::uint32_t>(n));
    for (int trial = 0; trial < 30; ++trial) {
      std::vector<int> scrambled = polygon;
      std::shuffle(scrambled.begin(), scrambled.end(), shuffle);
      SetCities(State().AntTour[1], scrambled);
      ImproveTour(State(), Work(), 1);
      std::vector<int> expected = polygon;
      std::rotate(expected.begin(), std::find(expected.begin(), expected.end(), scrambled[0]),
                  expected.end());
      const std::vector<int> tour = TourOf(State().AntTour[1], n);
      EXPECT_TRUE(SameCycle(tour, expected))
          << n << " cities from " << ::testing::PrintToString(scrambled) << " gave "
          << ::testing::PrintToString(tour);
    }
  }
}

TEST_F(TwoOptTest, SmallAndDegenerateMaps) {
  const struct {
    const char* what;
    std::vector<Point> cities;
    std::vector<int> tour;
    bool unchanged;  // the tour comes back as it was
    double length;   // the length it comes back with, where known; else -1
  } cases[] = {
      {"no city", {}, {}, true, 0},
      {"one city", {{5, 5}}, {1}, true, 0},
      {"two cities", {{5, 5}, {9, 9}}, {2, 1}, true, -1},
      {"three cities", {{5, 5}, {9, 9}, {1, 7}}, {3, 1, 2}, true, -1},
      {"the square", kSquare, {2, 1, 4, 3}, true, 320},
      {"the square, the other way", kSquare, {3, 4, 1, 2}, true, 320},
      {"the square, crossed", kSquare, {2, 4, 3, 1}, false, 320},
      // Moves that only trade equal lengths must not be taken, or the search would not end.
      {"one place", {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}, {3, 1, 5, 2, 4}, true, 0},
      {"a line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {1, 3, 5, 2, 4}, false, 80},
      // Already there and back; 1-3 and 2-4 in place of 1-2 and 3-4 would be as long.
      {"a line, done", {{5, 0}, {15, 0}, {10, 0}, {0, 0}}, {1, 2, 3, 4}, true, 30},
      {"a line, done, the other way", {{5, 0}, {15, 0}, {10, 0}, {0, 0}}, {1, 4, 3, 2}, true, 30},
      // City 5 stands on city 1: the optimum is the square with the two side by side.
      {"a pair on one place",
       {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}},
       {5, 3, 1, 4, 2},
       false,
       320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.cities);
    const int n = State().CityCount;
    SetCities(State().AntTour[1], c.tour);
    // Positions beyond the cities are no business of the search.
    State().AntTour[1][n + 1] = 99;
    ImproveTour(State(), Work(), 1);
    const Slots<std::int32_t>& tour = State().AntTour[1];
    EXPECT_TRUE(IsPermutation(tour, n));
    if (n > 0) {
      EXPECT_EQ(tour[1], c.tour[0]);
    }
    if (c.unchanged) {
      EXPECT_EQ(TourOf(tour, n), c.tour);
    }
    if (c.length >= 0) {
      EXPECT_DOUBLE_EQ(TourLength(State(), tour), c.length);
    }
    EXPECT_EQ(tour[n + 1], 99);
  }
}

// A 2-optimal tour is handed back exactly, start and direction included.
TEST_F(TwoOptTest, TourWithoutAnImprovingMoveStaysAsItIs) {
  Start(ScatteredCities(42, 7), 42);
  for (int k = 1; k <= 42; ++k) {
    for (int p = 1; p <= 42; ++p) State().AntTour[k][p] = (p + 5 * k) % 42 + 1;
  }
  ImproveTours(State(), Work());
  const SlotMatrix<std::int32_t> optimal = State().AntTour;
  // Every rotation and the reverse of an improved tour.
  for (int k = 1; k <= 42; ++k) {
    for (int p = 1; p <= 42; ++p) {
      const int from = (p - 1 + k) % 42 + 1;
      State().AntTour[k][p] = optimal[1][k % 2 == 0 ? from : 43 - from];
    }
  }
  const SlotMatrix<std::int32_t> before = State().AntTour;
  ImproveTours(State(), Work());
  EXPECT_EQ(State().AntTour, before);
}

// --- Neighbour lists ---------------------------------------------------------------------------

TEST_F(TwoOptTest, NeighbourListsAreTheNearestCitiesWithTiesToTheSmallerNumber) {
  // On a square grid most distances come in ties; the pairs of cities on one place tie
  // at 0.
  std::vector<Point> grid;
  for (int i = 0; i < 36; ++i) grid.push_back({10.0 * (i % 6), 10.0 * (i / 6)});
  for (int i = 0; i < 6; ++i) grid.push_back(grid[static_cast<std::size_t>(i * 5)]);
  const std::vector<Point> cases[] = {
      {}, {{1, 1}}, {{1, 1}, {2, 2}, {0, 3}}, ScatteredCities(11, 3), ScatteredCities(42, 4), grid};
  for (const auto& cities : cases) {
    Start(cities);
    const int n = State().CityCount;
    SCOPED_TRACE(n);
    const auto expected = NearestLists(State());
    EXPECT_EQ(Work().neighbourCount, std::min(TwoOptNeighbours, std::max(n - 1, 0)));
    for (int a = 1; a <= n; ++a) {
      const std::vector<int> list(Work().neighbours[a],
                                  Work().neighbours[a] + Work().neighbourCount);
      EXPECT_EQ(list, expected[static_cast<std::size_t>(a)]) << "city " << a;
    }
  }
}

// --- Random maps -------------------------------------------------------------------------------

// The colony's tours and shuffled ones, at several sizes: each comes back a permutation
// with its start, no longer, shorter when it had an improving move, and with none left.
TEST_F(TwoOptTest, RandomToursEndWithoutAnImprovingListMove) {
  std::mt19937 shuffle(11);
  for (const int n : {4, 5, 9, 12, 20, 31, 42}) {
    for (const std::uint32_t seed : {1U, 2U}) {
      SCOPED_TRACE(::testing::Message() << n << " cities, seed " << seed);
      Start(ScatteredCities(n, seed), 20);
      Tick(made_->context);
      ConstructTours(State(), made_->context.Colony, made_->context.Random);
      for (int k = 11; k <= 20; ++k) {
        std::vector<int> cities = TourOf(State().AntTour[k], n);
        std::shuffle(cities.begin(), cities.end(), shuffle);
        SetCities(State().AntTour[k], cities);
      }
      const SlotMatrix<std::int32_t> before = State().AntTour;
      ImproveTours(State(), Work());
      for (int k = 1; k <= 20; ++k) {
        const Slots<std::int32_t>& tour = State().AntTour[k];
        ASSERT_TRUE(IsPermutation(tour, n)) << "ant " << k;
        EXPECT_EQ(tour[1], before[k][1]) << "ant " << k;
        const double was = TourLength(State(), before[k]);
        const double is = TourLength(State(), tour);
        if (HasImprovingListMove(State(), before[k])) {
          EXPECT_LT(is, was) << "ant " << k;
        } else {
          EXPECT_EQ(tour, before[k]) << "ant " << k;
        }
        EXPECT_FALSE(HasImprovingListMove(State(), tour)) << "ant " << k;
      }
    }
  }
}

// --- Refused input -----------------------------------------------------------------------------

TEST_F(TwoOptTest, TourThatIsNoPermutationIsRefusedAndNothingChanges) {
  const struct {
    const char* what;
    int position;
    std::int32_t city;
  } cases[] = {
      {"unfilled", 3, 0}, {"negative", 1, -1}, {"beyond N", 5, 6}, {"beyond the capacity", 2, 43},
      {"twice", 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start({{0, 0}, {40, 40}, {40, 0}, {0, 40}, {20, 60}}, 3);
    // Every ant's tour is a crossing one that the search would change.
    for (int k = 1; k <= 3; ++k) SetTour(State().AntTour[k], {1, 2, 3, 4, 5});
    State().AntTour[2][c.position] = c.city;
    const SlotMatrix<std::int32_t> before = State().AntTour;
    EXPECT_THROW(ImproveTours(State(), Work()), RangeError);
    EXPECT_THROW(ImproveTour(State(), Work(), 2), RangeError);
    EXPECT_EQ(State().AntTour, before);
  }
}

TEST_F(TwoOptTest, CountsOutsideTheCapacityAndListsOfAnotherMapAreRefused) {
  Start(kSquare, 1);
  SetTour(State().AntTour[1], {1, 3, 2, 4});
  const SlotMatrix<std::int32_t> before = State().AntTour;
  for (const int ant : {0, CityCapacity + 1}) {
    EXPECT_THROW(ImproveTour(State(), Work(), ant), RangeError) << ant;
  }
  for (const std::int32_t ants : {-1, CityCapacity + 1}) {
    State().AntCount = ants;
    EXPECT_THROW(ImproveTours(State(), Work()), RangeError) << ants;
  }
  State().AntCount = 1;
  for (const std::int32_t cities : {-1, CityCapacity + 1}) {
    State().CityCount = cities;
    EXPECT_THROW(BuildNeighbourLists(State(), Work()), RangeError) << cities;
    EXPECT_THROW(ImproveTours(State(), Work()), RangeError) << cities;
  }
  // Lists of the square do not serve five cities, nor no lists at all.
  State().CityCount = 5;
  EXPECT_THROW(ImproveTour(State(), Work(), 1), RangeError);
  TwoOptWorkspace unbuilt;
  State().CityCount = 4;
  EXPECT_THROW(ImproveTours(State(), unbuilt), RangeError);
  EXPECT_EQ(State().AntTour, before);
}

}  // namespace
