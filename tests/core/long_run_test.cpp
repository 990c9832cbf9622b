// Long runs at the capacity with extreme parameters: after every tick the tours, the trail and
// the run's best length must still make sense, and nothing but the program's floating-point
// error may ever be raised, and that only where the numbers truly leave the double range.
// VOREL_LONG_RUN_TICKS sets the number of ticks per run (20000 unless set).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/algorithms.h"
#include "src/core/exact/colony.h"
#include "src/core/problem/setup.h"
#include "src/core/run/runcontroller.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"

namespace {

// An empty variable counts as unset. atoi reads leading digits only, and a result of 0 or less
// means the tick loop in the test makes no pass.
int TicksPerRun() {
  const char* text = std::getenv("VOREL_LONG_RUN_TICKS");
  if (text == nullptr || *text == '\0') return 20000;
  return std::atoi(text);
}

enum class Cities { Scattered, Clustered, OnePlace, Tiny };

// Builds CityCapacity cities from a fixed seed, so a failure at some tick comes back at the same
// tick when the row runs again.
std::vector<Point> MakeCities(Cities kind) {
  std::vector<Point> cities;
  std::uint32_t seed = 2024;
  // A linear congruential generator that wraps modulo 2^32. Its low eight bits are dropped, which
  // leaves at most 16777215, so the quotient stays below 1. Inside the braces of push_back the
  // calls run left to right, so x is drawn before y.
  auto next = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return static_cast<double>(seed >> 8) / 16777216.0;  // [0, 1)
  };
  for (int i = 0; i < CityCapacity; ++i) {
    switch (kind) {
      case Cities::Scattered:
        cities.push_back({100 * next(), 100 * next()});
        break;
      case Cities::Clustered: {
        // Seven places with six cities each, in mixed order.
        const int place = (i * 5) % 7;
        // 5 and 7 share no factor, so any seven consecutive i visit each place once: 0, 5, 3, 1,
        // 6, 4, 2. Place 5 lies at (70, 35). All seven places are on one straight line, and cities
        // sharing a place are at distance zero.
        cities.push_back({10.0 + 12 * place, 90.0 - 11 * place});
        break;
      }
      case Cities::OnePlace:
        cities.push_back({50, 50});
        break;
      case Cities::Tiny:
        // An inverse distance near 1e70 raised to the fifth power is 1e350, past the largest
        // double of about 1.8e308. The rows that use this map set beta to 5 and mayOverflow to
        // true.
        cities.push_back({1e-70 * next(), 1e-70 * next()});
        break;
    }
  }
  return cities;
}

// One row of the parameter table. The rows use designated initializers, which must follow the
// order of declaration here, so moving a field means reordering the rows that name it. Fields a
// row leaves out take these defaults; name has none and must be given, since the test's name is
// built from it.
struct LongRun {
  const char* name;
  double alfa = 1;
  double beta = 1;
  double q = 100;
  double p = 0.5;
  double c = 0.000001;
  Cities cities = Cities::Scattered;
  // Decides whether a FloatError fails the test. It permits the error without demanding it: a row
  // that sets this also passes if it gets through all its ticks.
  bool mayOverflow = false;
  AlgorithmKind algorithm = AlgorithmKind::AS;
  bool twoOpt = false;  // the numbers leave the double range: a FloatError is the answer
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LongRun& run, std::ostream* out) {
  *out << run.name;
}

// Collects the cities at positions 1 to n as bits of one word, so n must not exceed 62. A repeated
// city leaves another's bit clear: with n = 3 the full set is 2 + 4 + 8 = 14, while the tour 1, 1,
// 3 gives only 10.
bool IsPermutation(const Slots<std::int32_t>& tour, int n) {
  std::uint64_t seen = 0;
  for (int p = 1; p <= n; ++p) {
    const int city = tour[p];
    // Must come before the shift below, which is undefined for a negative count or one of 64 and
    // more.
    if (city < 1 || city > n) return false;
    seen |= std::uint64_t{1} << city;
  }
  return seen == ((std::uint64_t{1} << (n + 1)) - 2);
}

// The first broken rule of the state after a tick, or nothing.
std::string BrokenRule(const ProblemState& state, const RuleRunState& rules, double previousBest) {
  const int n = state.CityCount;
  for (int k = 1; k <= state.AntCount; ++k) {
    if (!IsPermutation(state.AntTour[k], n)) return "tour of ant " + std::to_string(k);
    if (!std::isfinite(state.TourLength[k])) return "length of ant " + std::to_string(k);
    for (int j = 1; j <= n; ++j) {
      if (!std::isfinite(state.ChoiceWeight[k][j])) return "choice weight";
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double trail = state.Trail[i][j];
      if (!std::isfinite(trail) || trail < 0) return "trail not finite or negative";
      // Exact comparison: both halves of the matrix must hold the same value, not merely values
      // that agree up to rounding.
      if (trail != state.Trail[j][i]) return "trail not symmetric";
      if (!std::isfinite(state.TrailDeposit[i][j])) return "deposit not finite";
    }
  }
  if (!IsPermutation(state.BestTourIteration, n)) return "iteration's best tour";
  if (!IsPermutation(state.BestTourGlobal, n)) return "run's best tour";
  // An equal length is fine, as a tick need not find a shorter tour. The caller passes the best
  // length from the tick before.
  if (state.BestLengthGlobal > previousBest) return "run's best length grew";
  if (state.BestLengthGlobal > state.BestLengthIteration) return "run's best above iteration's";
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double trail = state.Trail[i][j];
      // Written as a negation so that a bound that is NaN counts as broken too; the direct tests
      // for below or above would let it through.
      if (state.Algorithm == AlgorithmKind::MMAS &&
          !(trail >= rules.TrailMin && trail <= rules.TrailMax)) {
        return "MMAS trail outside its bounds";
      }
      if (state.Algorithm == AlgorithmKind::ACS && !(trail >= rules.TrailStart)) {
        return "ACS trail below tau0";
      }
    }
  }
  return {};
}

class LongRunTest : public ::testing::TestWithParam<LongRun> {};

// Sets up one run at full capacity, then ticks it and checks the state after each tick. The test
// ends at the first broken rule, at the first FloatError or after the last tick.
TEST_P(LongRunTest, StateStaysSoundAfterEveryTick) {
  const LongRun& run = GetParam();
  const auto made = MakeContext();
  // Points into the context owned by made, so the checks below read the same state that the
  // controller changes.
  ProblemState* state = &made->context.Problem;
  ManualTimer timer;
  RunController controller(made->context, timer);
  state->Alfa = run.alfa;
  state->Beta = run.beta;
  state->Q = run.q;
  state->P = run.p;
  state->C = run.c;
  // With as many ants as cities, the loops to CityCapacity in the FloatError handler cover the
  // choice weights of each ant as well as the trail.
  state->AntCount = CityCapacity;
  state->XMax = 100;
  state->YMax = 100;
  state->Algorithm = run.algorithm;
  state->Search = run.twoOpt ? LocalSearch::TwoOpt : LocalSearch::None;
  const std::vector<Point> cities = MakeCities(run.cities);
  state->CityCount = CityCapacity;
  for (int i = 1; i <= CityCapacity; ++i) {
    // The state counts cities from 1, the vector from 0.
    state->CityX[i] = cities[static_cast<std::size_t>(i - 1)].x;
    state->CityY[i] = cities[static_cast<std::size_t>(i - 1)].y;
  }
  controller.Start();

  const int ticks = TicksPerRun();
  // Stands in for the best length before the first tick, so the check for a grown best has
  // something to compare with.
  double previousBest = LengthSentinel;
  for (int tick = 1; tick <= ticks; ++tick) {
    try {
      controller.Iterate();
    } catch (const FloatError& error) {
      RecordProperty("FloatErrorAtTick", tick);
      RecordProperty("FloatError", error.what());
      // ADD_FAILURE does not leave the function, so the checks on the stopped run are made even
      // where the error was not allowed.
      if (!run.mayOverflow) ADD_FAILURE() << "FloatError at tick " << tick << ": " << error.what();
      // The run stopped and kept every iteration before the error.
      EXPECT_FALSE(timer.Enabled());
      EXPECT_EQ(made->context.History.Size(), static_cast<std::size_t>(tick - 1));
      // The error ends the tick; whatever it left must still be finite.
      for (int i = 1; i <= CityCapacity; ++i) {
        for (int j = 1; j <= CityCapacity; ++j) {
          ASSERT_TRUE(std::isfinite(state->Trail[i][j]));
          ASSERT_TRUE(std::isfinite(state->TrailDeposit[i][j]));
          ASSERT_TRUE(std::isfinite(state->ChoiceWeight[i][j]));
        }
      }
      return;
    } catch (const std::exception& error) {
      FAIL() << "unexpected error at tick " << tick << ": " << error.what();
    }
    ASSERT_EQ(state->IterationCount, tick);
    ASSERT_EQ(made->context.History.Size(), static_cast<std::size_t>(tick));
    // Tick t is stored at index t - 1. The two lengths must be identical, not just close.
    ASSERT_EQ(made->context.History[static_cast<std::size_t>(tick - 1)].RunBest,
              state->BestLengthGlobal);
    const std::string broken = BrokenRule(*state, made->context.Rules, previousBest);
    // The assertions in this loop end the test at once; otherwise one broken state could be
    // reported again for thousands of later ticks.
    ASSERT_EQ(broken, "") << "after tick " << tick;
    previousBest = state->BestLengthGlobal;
  }
  // Reached only by runs that complete their ticks; a run ended by a FloatError records the tick
  // and the message instead. Both go into GoogleTest's XML or JSON report.
  RecordProperty("BestLength", std::to_string(state->BestLengthGlobal));
}

// Each row names only what differs from the defaults. The names become part of the test names, so
// they must be unique and free of spaces and punctuation. HugeDeposits may overflow because with
// alfa = 5 a trail of 1e62 already gives 1e310.
INSTANTIATE_TEST_SUITE_P(
    Colony, LongRunTest,
    ::testing::Values(
        LongRun{.name = "Defaults"}, LongRun{.name = "AlfaZero", .alfa = 0},
        LongRun{.name = "AlfaFive", .alfa = 5}, LongRun{.name = "BetaZero", .beta = 0},
        LongRun{.name = "BetaFive", .beta = 5},
        LongRun{.name = "EqualShares", .alfa = 0, .beta = 0},
        LongRun{.name = "PersistenceZero", .p = 0}, LongRun{.name = "PersistenceOne", .p = 1},
        LongRun{.name = "StrongestWeights", .alfa = 5, .beta = 5, .p = 1},
        LongRun{.name = "NoDeposit", .q = 0}, LongRun{.name = "NoStartTrail", .c = 0},
        LongRun{.name = "NoTrailAtAll", .q = 0, .c = 0},
        LongRun{.name = "CoincidentCities", .cities = Cities::Clustered},
        LongRun{.name = "AllInOnePlace", .cities = Cities::OnePlace},
        LongRun{.name = "TinyMap", .beta = 5, .cities = Cities::Tiny, .mayOverflow = true},
        LongRun{.name = "HugeDeposits", .alfa = 5, .q = 1e300, .p = 1, .mayOverflow = true},
        LongRun{.name = "Elitist", .beta = 2, .algorithm = AlgorithmKind::EAS},
        LongRun{.name = "MaxMin", .beta = 2, .p = 0.98, .algorithm = AlgorithmKind::MMAS},
        LongRun{.name = "MaxMinStrongest",
                .alfa = 5,
                .beta = 5,
                .p = 0.98,
                .algorithm = AlgorithmKind::MMAS},
        LongRun{.name = "ColonySystem", .beta = 2, .p = 0.9, .algorithm = AlgorithmKind::ACS},
        LongRun{.name = "ColonySystemCoincident",
                .beta = 2,
                .p = 0.9,
                .cities = Cities::Clustered,
                .algorithm = AlgorithmKind::ACS},
        LongRun{.name = "PlainTwoOpt", .twoOpt = true},
        LongRun{
            .name = "ElitistTwoOpt", .beta = 2, .algorithm = AlgorithmKind::EAS, .twoOpt = true},
        LongRun{.name = "MaxMinTwoOpt",
                .beta = 2,
                .p = 0.98,
                .algorithm = AlgorithmKind::MMAS,
                .twoOpt = true},
        LongRun{.name = "ColonySystemTwoOpt",
                .beta = 2,
                .p = 0.9,
                .algorithm = AlgorithmKind::ACS,
                .twoOpt = true},
        LongRun{.name = "MaxMinTwoOptCoincident",
                .beta = 2,
                .p = 0.98,
                .cities = Cities::Clustered,
                .algorithm = AlgorithmKind::MMAS,
                .twoOpt = true},
        LongRun{.name = "MaxMinTinyMap",
                .beta = 5,
                .p = 0.98,
                .cities = Cities::Tiny,
                .mayOverflow = true,
                .algorithm = AlgorithmKind::MMAS},
        LongRun{.name = "ColonySystemTinyMap",
                .beta = 5,
                .p = 0.9,
                .cities = Cities::Tiny,
                .mayOverflow = true,
                .algorithm = AlgorithmKind::ACS},
        LongRun{.name = "MaxMinCoincident",
                .beta = 2,
                .p = 0.98,
                .cities = Cities::Clustered,
                .algorithm = AlgorithmKind::MMAS},
        LongRun{.name = "BestWorst",
                .beta = 2,
                .q = 1,
                .p = 0.8,
                .c = 0.005,
                .algorithm = AlgorithmKind::BWAS},
        LongRun{.name = "BestWorstCoincident",
                .beta = 2,
                .q = 1,
                .p = 0.8,
                .c = 0.005,
                .cities = Cities::Clustered,
                .algorithm = AlgorithmKind::BWAS},
        LongRun{.name = "BestWorstTwoOpt",
                .beta = 2,
                .q = 1,
                .p = 0.8,
                .c = 0.005,
                .algorithm = AlgorithmKind::BWAS,
                .twoOpt = true}),
    [](const ::testing::TestParamInfo<LongRun>& row) { return std::string(row.param.name); });

}  // namespace
