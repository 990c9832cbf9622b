// The proved optimum up to 200 cities under an instance's own metric: TSPLIB instances to their
// published optima, small integer tables with many ties against a brute force, the window's solver
// on the same real distances, the refusal beyond 200 cities, the time limit and the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "src/core/files/instancefile.h"
#include "src/core/files/knownlengths.h"
#include "src/core/optimum/optimum.h"
#include "tests/support/builders.h"
#include "toolkit/plain/errors.h"
#include "toolkit/plain/filesource.h"

namespace {

using Status = OptimumResult::Status;
using namespace std::chrono_literals;

constexpr auto kNoLimit = std::chrono::milliseconds(std::chrono::hours(1));
const std::string kShipped = VOREL_INSTANCES_DIR;

Instance Shipped(const std::string& name) {
  DiskFileSource source;
  return ReadInstanceFrom(source, kShipped + "/" + name + ".tsp");
}

double D(const EdgeTable& table, int a, int b) {
  return table.D[static_cast<std::size_t>(a * table.Count + b)];
}

// Every city once, and Length is the tour's own sum.
void ExpectClosedTour(const EdgeTable& table, const OptimumResult& result) {
  ASSERT_EQ(result.Tour.size(), static_cast<std::size_t>(table.Count));
  std::vector<int> sorted = result.Tour;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(sorted.size());
  std::iota(expected.begin(), expected.end(), 1);
  ASSERT_EQ(sorted, expected);
  double length = 0;
  for (std::size_t p = 0; p < result.Tour.size(); ++p) {
    length += D(table, result.Tour[p] - 1, result.Tour[(p + 1) % result.Tour.size()] - 1);
  }
  EXPECT_EQ(result.Length, length);
}

// Each metric's integer lengths prove exactly TSPLIB's optimum; the slower ones are in the
// benchmark.
TEST(OptimumTable, ShippedInstancesProveThePublishedOptimum) {
  DiskFileSource source;
  const std::string table = source.ReadAll(kShipped + "/best-known.csv", InstanceFileByteLimit);
  const struct {
    const char* name;
    double optimum;
  } cases[] = {
      {"eil51", 426},      {"berlin52", 7542}, {"kroA100", 21282},  // EUC_2D
      {"att48", 10628},                                             // ATT
      {"ulysses22", 7013}, {"gr96", 55209},                         // GEO
      {"bayg29", 1610},    {"fri26", 937},     {"dantzig42", 699},  // EXPLICIT
  };
  for (const auto& c : cases) {
    const Instance instance = Shipped(c.name);
    ASSERT_EQ(KnownOptimum(table, instance.Name), c.optimum) << c.name;
    const EdgeTable lengths = EdgeTableOf(instance);
    const OptimumResult result = SolveOptimum(lengths, kNoLimit, {});
    ASSERT_EQ(result.status, Status::Proved) << c.name;
    EXPECT_EQ(result.Length, c.optimum) << c.name;
    EXPECT_EQ(result.LowerBound, c.optimum) << c.name;
    ExpectClosedTour(lengths, result);
    EXPECT_EQ(result.Tour.front(), 1) << c.name;
    EXPECT_LT(result.Tour[1], result.Tour.back()) << c.name;
  }
}

double BruteForceMinimum(const EdgeTable& table) {
  std::vector<int> tour(static_cast<std::size_t>(table.Count));
  std::iota(tour.begin(), tour.end(), 0);
  double best = -1;
  do {
    double length = 0;
    for (std::size_t p = 0; p < tour.size(); ++p) {
      length += D(table, tour[p], tour[(p + 1) % tour.size()]);
    }
    if (best < 0 || length < best) best = length;
  } while (std::next_permutation(tour.begin() + 1, tour.end()));
  return best;
}

// Lengths drawn from a few values, zero among them: ties and an LP that is often fractional, where
// rounding the bound up prunes most and a wrong rounding would cut the optimum away.
EdgeTable RandomIntegerTable(int n, std::uint32_t seed, int values) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> draw(0, values - 1);
  EdgeTable table;
  table.Count = n;
  table.D.assign(static_cast<std::size_t>(n * n), 0);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const double d = draw(random);
      table.D[static_cast<std::size_t>(a * n + b)] = d;
      table.D[static_cast<std::size_t>(b * n + a)] = d;
    }
  }
  return table;
}

TEST(OptimumTable, SmallIntegerTablesProveTheBruteForceMinimum) {
  for (int n = 4; n <= 9; ++n) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      for (const int values : {2, 5, 1000}) {
        const EdgeTable table =
            RandomIntegerTable(n, seed * 31 + static_cast<std::uint32_t>(n), values);
        const OptimumResult result = SolveOptimum(table, kNoLimit, {});
        ASSERT_EQ(result.status, Status::Proved) << n << " " << seed << " " << values;
        EXPECT_EQ(result.Length, BruteForceMinimum(table)) << n << " " << seed << " " << values;
        ExpectClosedTour(table, result);
      }
    }
  }
}

// Real lengths are never rounded: on the window's maps the window's solver proves the same.
TEST(OptimumTable, RealDistancesProveWhatTheWindowsSolverProves) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const DistanceTable window = TableOf(ScatteredCities(CityCapacity, seed));
    EdgeTable table;
    table.Count = window.Count;
    for (int a = 0; a < window.Count; ++a) {
      for (int b = 0; b < window.Count; ++b) {
        table.D.push_back(window.D[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]);
      }
    }
    const OptimumResult expected = SolveOptimum(window, kNoLimit, {});
    const OptimumResult result = SolveOptimum(table, kNoLimit, {});
    ASSERT_EQ(expected.status, Status::Proved);
    ASSERT_EQ(result.status, Status::Proved) << seed;
    EXPECT_NEAR(result.Length, expected.Length, 1e-9 * expected.Length) << seed;
    ExpectClosedTour(table, result);
  }
}

TEST(OptimumTable, UpToThreeCitiesNeedNoSolver) {
  for (int n = 0; n <= 3; ++n) {
    const EdgeTable table = RandomIntegerTable(n, 7, 10);
    const OptimumResult result = SolveOptimum(table, kNoLimit, {});
    EXPECT_EQ(result.status, Status::Proved) << n;
    EXPECT_EQ(result.Tour.size(), static_cast<std::size_t>(n));
  }
}

TEST(OptimumTable, MoreThanTwoHundredCitiesOrAWrongTableRaise) {
  Instance instance;
  instance.Type = EdgeWeightType::Euc2d;
  instance.Cities = OptimumCapacity + 1;
  instance.X.assign(static_cast<std::size_t>(instance.Cities), 0);
  instance.Y = instance.X;
  EXPECT_THROW(EdgeTableOf(instance), RangeError);
  EdgeTable table;
  table.Count = OptimumCapacity + 1;
  table.D.assign(static_cast<std::size_t>(table.Count * table.Count), 1);
  EXPECT_THROW(SolveOptimum(table, kNoLimit, {}), RangeError);
  table.Count = 10;  // a table of another size than its count
  EXPECT_THROW(SolveOptimum(table, kNoLimit, {}), RangeError);
}

// Cut short at once, the solve still gives a tour of its first search and a bound that holds.
TEST(OptimumTable, TinyTimeLimitGivesATourAndABoundAroundTheOptimum) {
  const EdgeTable table = EdgeTableOf(Shipped("kroA100"));
  const OptimumResult result = SolveOptimum(table, 1ms, {});
  ASSERT_EQ(result.status, Status::TimeLimit);
  ExpectClosedTour(table, result);
  EXPECT_GE(result.Length, 21282);
  EXPECT_LE(result.LowerBound, 21282);
  EXPECT_GE(result.LowerBound, 0);
  EXPECT_EQ(result.LowerBound, std::floor(result.LowerBound)) << "integer lengths round it up";

  // si175 takes a minute or more; in two seconds its LP gives a bound, however far the root got.
  const EdgeTable slow = EdgeTableOf(Shipped("si175"));
  const OptimumResult cut = SolveOptimum(slow, 2s, {});
  ASSERT_EQ(cut.status, Status::TimeLimit);
  ExpectClosedTour(slow, cut);
  EXPECT_GE(cut.Length, 21407);
  EXPECT_LE(cut.LowerBound, 21407);
  EXPECT_GT(cut.LowerBound, 0);
}

TEST(OptimumTable, AStopCancels) {
  const EdgeTable table = EdgeTableOf(Shipped("kroA100"));
  std::stop_source before;
  before.request_stop();
  const OptimumResult early = SolveOptimum(table, kNoLimit, before.get_token());
  EXPECT_EQ(early.status, Status::Cancelled);
  EXPECT_TRUE(early.Tour.empty());

  // si175 takes a minute or more: a stop from another thread ends it within a moment.
  const EdgeTable slow = EdgeTableOf(Shipped("si175"));
  std::stop_source source;
  std::jthread requester([&source] {
    std::this_thread::sleep_for(50ms);
    source.request_stop();
  });
  const OptimumResult result = SolveOptimum(slow, kNoLimit, source.get_token());
  EXPECT_EQ(result.status, Status::Cancelled);
  EXPECT_LT(result.Seconds, 5);
  if (!result.Tour.empty()) ExpectClosedTour(slow, result);
}

}  // namespace
