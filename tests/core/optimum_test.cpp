// The proved optimum: against a brute force over all tours, on the classic Oliver30, at extreme
// scales, cancelled, at a tiny time limit, and on two threads at once.
#include "src/core/optimum/optimum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <latch>
#include <limits>
#include <memory>
#include <numeric>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "src/core/exact/colony.h"
#include "tests/support/builders.h"
#include "toolkit/plain/errors.h"

namespace {

using Status = OptimumResult::Status;
using namespace std::chrono_literals;

// A finite hour, 3600000 ms, for the solves that are meant to end by themselves.
constexpr auto kNoLimit = std::chrono::milliseconds(std::chrono::hours(1));

// Distance between two cities numbered from 1, as tours number them; the table itself is indexed
// from 0.
double D(const DistanceTable& table, int a, int b) {
  return table.D[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
}

// The colony's own summation, written out again here so that a fault in the library's copy of it
// shows.
double SummedLength(const DistanceTable& table, const std::vector<int>& tour) {
  // The tour must not be empty, as n - 1 would wrap around.
  const std::size_t n = tour.size();
  // The edge that closes the tour is added first. Other orders can round differently, and several
  // tests compare this sum for exact equality.
  double length = D(table, tour[n - 1], tour[0]);
  for (std::size_t p = 0; p + 1 < n; ++p) {
    // Each sum is formed in long double and rounded back to double before the next edge is added.
    // Keeping the long double across the loop could change the last bits.
    length = static_cast<double>(static_cast<long double>(length) + D(table, tour[p], tour[p + 1]));
  }
  return length;
}

// Tries the tours that start at city 1, which is enough because a closed tour has the same length
// from any start, up to rounding. That makes (n - 1)! tours, 40320 for nine cities, with each
// round trip seen in both directions. The table needs at least one city.
double BruteForceMinimum(const DistanceTable& table) {
  std::vector<int> tour(static_cast<std::size_t>(table.Count));
  // The ascending order matters: next_permutation returns false once it wraps round to the sorted
  // order, so starting elsewhere would skip tours.
  std::iota(tour.begin(), tour.end(), 1);
  double best = SummedLength(table, tour);
  while (std::next_permutation(tour.begin() + 1, tour.end())) {
    best = std::min(best, SummedLength(table, tour));
  }
  return best;
}

// Every city once, and Length is the tour's own sum.
void ExpectClosedTour(const DistanceTable& table, const OptimumResult& result) {
  // A failed ASSERT leaves only this helper, not the calling test, but it does keep SummedLength
  // from indexing an empty tour.
  ASSERT_EQ(result.Tour.size(), static_cast<std::size_t>(table.Count));
  std::vector<int> sorted = result.Tour;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(sorted.size());
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(sorted, expected);
  // Exact on purpose: Length has to be the sum in the tour's own order, not a value that the
  // solver reached another way.
  EXPECT_EQ(result.Length, SummedLength(table, result.Tour));
}

// Takes the cities by value, so the caller's list keeps its scale and can be used again for the
// next factor.
std::vector<Point> Scaled(std::vector<Point> cities, double factor) {
  for (Point& city : cities) city = {city.x * factor, city.y * factor};
  return cities;
}

struct SmallCase {
  std::string name;
  std::vector<Point> cities;
};

// Eight hand-made maps and 18 random ones. The hand-made ones bring ties and zero distances: on a
// line the optimum is twice the span, 16 for FourOnALine, and many tours reach it. Names must be
// unique and alphanumeric, as they become test names.
std::vector<SmallCase> SmallCases() {
  std::vector<SmallCase> cases = {
      {"FourCities", kSquare},
      {"FourOnALine", {{5, 0}, {1, 0}, {9, 0}, {3, 0}}},
      {"SevenOnALine", {{50, 50}, {10, 10}, {90, 90}, {30, 30}, {70, 70}, {20, 20}, {60, 60}}},
      {"Coincident", {{10, 10}, {40, 70}, {10, 10}, {80, 20}, {40, 70}, {10, 10}, {60, 90}}},
      {"AllInOnePlace", {{33, 33}, {33, 33}, {33, 33}, {33, 33}, {33, 33}}},
      {"CoincidentOnALine", {{0, 0}, {4, 4}, {0, 0}, {2, 2}, {4, 4}, {1, 1}}},
      // The degree rows alone give two triangles: only a subtour cut joins them.
      {"TwoClusters", {{0, 0}, {1, 0}, {0, 1}, {90, 90}, {91, 90}, {90, 91}}},
      {"ThreeClusters",
       {{0, 0}, {2, 0}, {1, 2}, {50, 90}, {52, 90}, {51, 92}, {99, 0}, {97, 1}, {98, 3}}},
  };
  // Nine cities keep the brute force at 40320 tours per map. Counts below four have their own
  // cases in OptimumTrivial.
  for (int n = 4; n <= 9; ++n) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      cases.push_back(
          {"Random" + std::to_string(n) + "Seed" + std::to_string(seed), ScatteredCities(n, seed)});
    }
  }
  return cases;
}

class OptimumSmall : public testing::TestWithParam<SmallCase> {};

TEST_P(OptimumSmall, ProvesTheBruteForceMinimum) {
  const DistanceTable table = TableOf(GetParam().cities);
  // The empty braces pass a stop token without a source, so no stop can ever be requested.
  const OptimumResult result = SolveOptimum(table, kNoLimit, {});
  EXPECT_EQ(result.status, Status::Proved);
  ExpectClosedTour(table, result);
  const double minimum = BruteForceMinimum(table);
  // The tolerance is relative, since another optimal tour or another starting city can round
  // differently. For AllInOnePlace both the minimum and the tolerance are 0, so the length must be
  // exactly 0.
  EXPECT_NEAR(result.Length, minimum, 1e-12 * minimum);
  // A proved result leaves no gap: the bound must be the very same number as the length.
  EXPECT_EQ(result.LowerBound, result.Length);
  EXPECT_GE(result.Seconds, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, OptimumSmall, testing::ValuesIn(SmallCases()),
                         [](const auto& row) { return row.param.name; });

// Held and Karp's dynamic programme: the exact minimum for maps too large to enumerate, where
// local search alone often misses the optimum and the search has to find it. Its sums run in
// another order, so it agrees with the colony's summation to rounding only.
double HeldKarpMinimum(const DistanceTable& table) {
  const int n = table.Count;
  const int others = n - 1;
  const std::size_t sets = std::size_t{1} << others;
  // One entry per pair of set and last city: the shortest path that leaves city 1, visits the
  // cities of the set and ends at last. Bit b stands for city b + 2, as city 1 is the fixed start.
  // For 16 cities that is 32768 * 15 = 491520 entries; infinity marks a path not reached yet.
  std::vector<double> best(sets * static_cast<std::size_t>(others), INFINITY);
  for (int last = 0; last < others; ++last) {
    // Paths with a single step: from city 1 straight to the only city in the set.
    best[(std::size_t{1} << last) * static_cast<std::size_t>(others) +
         static_cast<std::size_t>(last)] = D(table, 1, last + 2);
  }
  // Adding a city sets one more bit and so gives a larger number. Going upwards therefore means
  // that an entry is final before it is extended.
  for (std::size_t set = 1; set < sets; ++set) {
    for (int last = 0; last < others; ++last) {
      const double here =
          best[set * static_cast<std::size_t>(others) + static_cast<std::size_t>(last)];
      // Skips entries that describe no path, because last is not in its own set or nothing has
      // reached it.
      if (!(set & (std::size_t{1} << last)) || here == INFINITY) continue;
      for (int next = 0; next < others; ++next) {
        if (set & (std::size_t{1} << next)) continue;
        double& slot = best[(set | (std::size_t{1} << next)) * static_cast<std::size_t>(others) +
                            static_cast<std::size_t>(next)];
        slot = std::min(slot, here + D(table, last + 2, next + 2));
      }
    }
  }
  double minimum = INFINITY;
  for (int last = 0; last < others; ++last) {
    // The set with all bits set holds the paths through every city; the step back to city 1 closes
    // the tour.
    minimum = std::min(
        minimum,
        best[(sets - 1) * static_cast<std::size_t>(others) + static_cast<std::size_t>(last)] +
            D(table, last + 2, 1));
  }
  return minimum;
}

struct MediumCase {
  int cities;
  std::uint32_t seed;
};

// The first incumbent, from local search, is already optimal on most of these; on 14 cities of
// seed 9 and 16 cities of seed 13 it is not, and the search itself finds the shorter tour.
std::vector<MediumCase> MediumCases() {
  // Twelve maps of 14 cities and sixteen of 16, few enough cities for the table in HeldKarpMinimum
  // to stay small.
  std::vector<MediumCase> cases;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) cases.push_back({14, seed});
  for (std::uint32_t seed = 1; seed <= 16; ++seed) cases.push_back({16, seed});
  return cases;
}

class OptimumMedium : public testing::TestWithParam<MediumCase> {};

TEST_P(OptimumMedium, ProvesTheDynamicProgrammeMinimum) {
  const DistanceTable table = TableOf(ScatteredCities(GetParam().cities, GetParam().seed));
  const OptimumResult result = SolveOptimum(table, kNoLimit, {});
  EXPECT_EQ(result.status, Status::Proved);
  ExpectClosedTour(table, result);
  const double minimum = HeldKarpMinimum(table);
  // Wider than the 1e-12 of the small cases, because the two sums add the same edges in different
  // orders.
  EXPECT_NEAR(result.Length, minimum, 1e-9 * minimum);
}

// Count and seed together make the name unique, for example 14CitiesSeed9.
INSTANTIATE_TEST_SUITE_P(Maps, OptimumMedium, testing::ValuesIn(MediumCases()),
                         [](const auto& row) {
                           return std::to_string(row.param.cities) + "CitiesSeed" +
                                  std::to_string(row.param.seed);
                         });

struct TrivialCase {
  std::string name;
  std::vector<Point> cities;
  std::vector<int> tour;
  double length;
};

class OptimumTrivial : public testing::TestWithParam<TrivialCase> {};

// With up to three cities there is just one round trip, so the tour can be compared with the plain
// ascending order and not only by its length.
TEST_P(OptimumTrivial, NeedsNoSolver) {
  const DistanceTable table = TableOf(GetParam().cities);
  const OptimumResult result = SolveOptimum(table, kNoLimit, {});
  EXPECT_EQ(result.status, Status::Proved);
  EXPECT_EQ(result.Tour, GetParam().tour);
  EXPECT_DOUBLE_EQ(result.Length, GetParam().length);
}

// The lengths include the way back: two cities at distance 5 give 10, the right triangle gives 3 +
// 4 + 5 = 12, and the three on a line give 10 + 6 + 4 = 20.
INSTANTIATE_TEST_SUITE_P(
    Tables, OptimumTrivial,
    testing::Values(TrivialCase{"NoCity", {}, {}, 0}, TrivialCase{"OneCity", {{5, 5}}, {1}, 0},
                    TrivialCase{"TwoCities", {{0, 0}, {3, 4}}, {1, 2}, 10},
                    TrivialCase{"TwoInOnePlace", {{7, 7}, {7, 7}}, {1, 2}, 0},
                    TrivialCase{"ThreeCities", {{0, 0}, {3, 0}, {3, 4}}, {1, 2, 3}, 12},
                    TrivialCase{"ThreeOnALine", {{0, 0}, {10, 0}, {4, 0}}, {1, 2, 3}, 20}),
    [](const auto& row) { return row.param.name; });

// Tries the nearest count on either side of the valid range. Only Count is set, so the error has
// to come from the count itself.
TEST(Optimum, CountsOutsideTheCapacityRaise) {
  for (const int count : {-1, CityCapacity + 1}) {
    DistanceTable table;
    table.Count = count;
    EXPECT_THROW(SolveOptimum(table, kNoLimit, {}), RangeError) << count;
  }
}

TEST(Optimum, DistancesOfCopiesTheRunDistances) {
  auto state = std::make_unique<ProblemState>();
  Configure(*state, ScatteredCities(CityCapacity, 7), {});
  // The run has to be started first, as the distances compared below are those of the started run.
  StartRun(*state);
  const DistanceTable table = DistancesOf(*state);
  ASSERT_EQ(table.Count, CityCapacity);
  for (int i = 1; i <= CityCapacity; ++i) {
    for (int j = 1; j <= CityCapacity; ++j) EXPECT_EQ(D(table, i, j), state->Distance[i][j]);
  }
  // Comes last because it leaves the state with a count that its arrays do not cover.
  state->CityCount = CityCapacity + 1;
  EXPECT_THROW(DistancesOf(*state), RangeError);
}

TEST(Optimum, ClosedTourLengthSumsAsTheColony) {
  const DistanceTable table = TableOf(ScatteredCities(9, 4));
  // SummedLength begins with the closing edge from 7 to 3, then takes 3 to 1, 1 to 4 and so on.
  // The comparison is exact, so a library sum in another order could fail here by its last bit.
  const std::vector<int> tour = {3, 1, 4, 9, 5, 2, 6, 8, 7};
  EXPECT_EQ(ClosedTourLength(table, tour), SummedLength(table, tour));
}

// What the analysis window shows of each phase; two decimals with the user's separator.
TEST(Optimum, TheLineOfEachPhase) {
  EXPECT_TRUE(OptimumAvailable());
  const OptimumResult proved{.status = Status::Proved, .Length = 423.7406, .Seconds = 0.213};
  // 400.125 has an exact binary form and lies midway between two decimals. The expected 400.13
  // therefore fixes that halves are rounded up here, where rounding to even would give 400.12.
  const OptimumResult bounded{.status = Status::TimeLimit, .LowerBound = 400.125};
  const OptimumResult cancelled{.status = Status::Cancelled};
  // Cities whose tour lengths leave the range of the numbers: no length to show.
  const OptimumResult overflowing{.status = Status::Proved,
                                  .Length = std::numeric_limits<double>::infinity()};
  // Each phase with its text for either separator. The two texts differ only where a number is
  // shown, and a cancelled solve reads the same as none at all.
  const struct {
    OptimumStatus optimum;
    const char* point;
    const char* comma;
  } cases[] = {
      {{OptimumStatus::Phase::None, {}}, "Ótimo : --", "Ótimo : --"},
      {{OptimumStatus::Phase::Solving, {}}, "Ótimo : calculando…", "Ótimo : calculando…"},
      {{OptimumStatus::Phase::Known, proved},
       "Ótimo : 423.74 (provado em 0.21 s)",
       "Ótimo : 423,74 (provado em 0,21 s)"},
      {{OptimumStatus::Phase::Known, bounded},
       "Ótimo : não provado (limite inferior 400.13)",
       "Ótimo : não provado (limite inferior 400,13)"},
      {{OptimumStatus::Phase::Known, cancelled}, "Ótimo : --", "Ótimo : --"},
      {{OptimumStatus::Phase::Known, overflowing},
       "Ótimo : fora do alcance dos números",
       "Ótimo : fora do alcance dos números"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OptimumLine(c.optimum, '.'), c.point);
    EXPECT_EQ(OptimumLine(c.optimum, ','), c.comma);
  }
}

TEST(Optimum, Oliver30) {
  const DistanceTable table = TableOf(kOliver30);
  const OptimumResult result = SolveOptimum(table, kNoLimit, {});
  EXPECT_EQ(result.status, Status::Proved);
  ExpectClosedTour(table, result);
  // Rounds to two decimals before comparing: a length of 423.7406 becomes 42374.06, then 42374,
  // then 423.74.
  EXPECT_DOUBLE_EQ(std::round(result.Length * 100) / 100, 423.74);
}

TEST(Optimum, HugeAndTinyCoordinatesGiveTheScaledOptimum) {
  const std::vector<Point> cities = ScatteredCities(12, 5);
  const DistanceTable table = TableOf(cities);
  const OptimumResult base = SolveOptimum(table, kNoLimit, {});
  // An assertion, since the scaled results below are measured against this one.
  ASSERT_EQ(base.status, Status::Proved);
  // The factors come close to the ends of the double range without leaving it. A difference of 100
  // grows to 1e152, whose square of 1e304 is still below 1.8e308; a difference of 1 shrinks to
  // 1e-150, whose square of 1e-300 is still above the smallest normal double, about 2.2e-308.
  for (const double factor : {1e150, 1e-150}) {
    const DistanceTable scaled = TableOf(Scaled(cities, factor));
    const OptimumResult result = SolveOptimum(scaled, kNoLimit, {});
    EXPECT_EQ(result.status, Status::Proved) << factor;
    ExpectClosedTour(scaled, result);
    EXPECT_EQ(result.Tour, base.Tour) << factor;
    // The tolerance is scaled with the length; a fixed one would accept anything at 1e-150 and
    // nothing but equality at 1e150.
    EXPECT_NEAR(result.Length, base.Length * factor, 1e-12 * base.Length * factor) << factor;
  }
}

// Of the first 1500 seeds' maps of 42 cities, the one the solver takes longest over (about 2 s,
// a hundred times the usual), so that a stop 20 ms after the start comes mid-solve.
DistanceTable HardTable() {
  return TableOf(ScatteredCities(CityCapacity, 419));
}
// A map that takes many node solves too, but a fraction of a second in all.
DistanceTable SlowTable() {
  return TableOf(ScatteredCities(CityCapacity, 391));
}

TEST(Optimum, StopFromAnotherThreadCancels) {
  const DistanceTable table = HardTable();
  std::stop_source source;
  // Declared after source, so it is destroyed first, and its destructor joins the thread while
  // source still exists.
  std::jthread requester([&source] {
    std::this_thread::sleep_for(20ms);
    source.request_stop();
  });
  const OptimumResult result = SolveOptimum(table, kNoLimit, source.get_token());
  EXPECT_EQ(result.status, Status::Cancelled);
  // A cancelled solve may come back with or without a tour, depending on how far it got. If there
  // is one, it must be complete.
  if (!result.Tour.empty()) ExpectClosedTour(table, result);
}

// Depends on no timing: the stop is already requested when the solver is called, so no tour may
// come back.
TEST(Optimum, StopRequestedBeforeTheStartCancels) {
  std::stop_source source;
  source.request_stop();
  const OptimumResult result = SolveOptimum(HardTable(), kNoLimit, source.get_token());
  EXPECT_EQ(result.status, Status::Cancelled);
  EXPECT_TRUE(result.Tour.empty());
}

TEST(Optimum, TinyTimeLimitGivesABoundNotAboveTheOptimum) {
  const DistanceTable table = SlowTable();
  const OptimumResult optimum = SolveOptimum(table, kNoLimit, {});
  ASSERT_EQ(optimum.status, Status::Proved);
  const OptimumResult result = SolveOptimum(table, 1ms, {});
  // A fast enough machine may finish within the millisecond, so a proof is accepted too and then
  // has to match the unhurried solve.
  if (result.status == Status::Proved) {
    EXPECT_NEAR(result.Length, optimum.Length, 1e-12 * optimum.Length);
    return;
  }
  EXPECT_EQ(result.status, Status::TimeLimit);
  EXPECT_LE(result.LowerBound, optimum.Length);
  EXPECT_GE(result.LowerBound, 0);
  if (!result.Tour.empty()) {
    ExpectClosedTour(table, result);
    // No tour can be shorter than the optimum; the small margin only allows for rounding.
    EXPECT_GE(result.Length, optimum.Length * (1 - 1e-12));
    EXPECT_LE(result.LowerBound, result.Length);
  }
}

TEST(Optimum, TwoSolvesOnTwoThreadsAtOnce) {
  const DistanceTable first = TableOf(kOliver30);
  const DistanceTable second = TableOf(ScatteredCities(CityCapacity, 3));
  // Both maps are first solved one after the other, which gives the results that the parallel
  // solves must repeat.
  const OptimumResult alone1 = SolveOptimum(first, kNoLimit, {});
  const OptimumResult alone2 = SolveOptimum(second, kNoLimit, {});
  OptimumResult together1, together2;
  // Holds each thread until the other has arrived, so that the two solves start together and
  // overlap.
  std::latch ready(2);
  {
    // The block around the two threads matters: its end joins both, so the results are complete
    // before they are read. Each thread writes only its own result.
    std::jthread a([&] {
      ready.arrive_and_wait();
      together1 = SolveOptimum(first, kNoLimit, {});
    });
    std::jthread b([&] {
      ready.arrive_and_wait();
      together2 = SolveOptimum(second, kNoLimit, {});
    });
  }
  EXPECT_EQ(together1.status, Status::Proved);
  EXPECT_EQ(together2.status, Status::Proved);
  // Tours and lengths must be identical, so a solve has to be repeatable and unaffected by another
  // one running beside it.
  EXPECT_EQ(together1.Tour, alone1.Tour);
  EXPECT_EQ(together2.Tour, alone2.Tour);
  EXPECT_EQ(together1.Length, alone1.Length);
  EXPECT_EQ(together2.Length, alone2.Length);
}

}  // namespace
