// The fast tick against a literal step-by-step construction, bit for bit, after every tick.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/colony.h"
#include "src/core/problem/citymap.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"
#include "toolkit/plain/canvas.h"

namespace {

using namespace colony_test;

// --- The construction against its literal statement ---------------------------------------------

// Every rule of the construction written out as plainly as possible: every weight evaluated where
// it is used, every city marked and normalised at every step, every bound computed.
void LiteralConstructTours(ProblemState& s, RandomSource& random) {
  const int n = s.CityCount;
  const int m = s.AntCount;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) s.TrailDeposit[i][j] = 0;
    for (int k = 1; k <= m; ++k) s.ChoiceWeight[k][i] = -1;
  }
  for (int k = 1; k <= m; ++k) {
    s.AntTour[k][1] = RoundToEven(static_cast<long double>(random.Next()) * n);
    if (s.AntTour[k][1] == 0) s.AntTour[k][1] = n;
    for (int p = 2; p <= n; ++p) s.AntTour[k][p] = 0;
  }
  for (int step = 2; step <= n - 1; ++step) {
    for (int k = 1; k <= m; ++k) {
      Slots<std::int32_t>& tour = s.AntTour[k];
      Slots<double>& weight = s.ChoiceWeight[k];
      s.CurrentCity = tour[step - 1];
      const int from = s.CurrentCity;
      for (int p = 1; p <= n; ++p) {
        if (tour[p] != 0) weight[tour[p]] = 0;
      }
      std::array<bool, CityCapacity + 1> inTour{};
      for (int p = 1; p <= n; ++p) inTour[static_cast<std::size_t>(tour[p])] = true;
      std::array<int, CityCapacity + 1> candidate{};
      int count = 0;
      for (int j = 1; j <= n; ++j) {
        if (!inTour[static_cast<std::size_t>(j)]) candidate[static_cast<std::size_t>(++count)] = j;
      }
      const auto cand = [&candidate](int i) { return candidate[static_cast<std::size_t>(i)]; };

      int twin = 0;
      for (int i = count; i >= 1; --i) {
        if (s.Distance[from][cand(i)] == 0) twin = i;
      }
      if (twin != 0) {
        for (int i = 1; i <= count; ++i) weight[cand(i)] = i == twin ? 1 : 0;
      } else {
        double sum = 0;
        for (int i = 1; i <= count; ++i) {
          const int j = cand(i);
          const long double trail = Power(s.Trail[from][j], s.Alfa);
          weight[j] = StoreReal(trail * Power(1.0L / s.Distance[from][j], s.Beta));
          sum = StoreReal(static_cast<long double>(sum) + weight[j]);
        }
        if (sum == 0) {
          for (int i = 1; i <= count; ++i) {
            const int j = cand(i);
            weight[j] = StoreReal(Power(1.0L / s.Distance[from][j], s.Beta));
            sum = StoreReal(static_cast<long double>(sum) + weight[j]);
          }
        }
        if (sum == 0) {
          for (int i = 1; i <= count; ++i) weight[cand(i)] = StoreReal(1.0L / count);
        } else {
          for (int j = 1; j <= n; ++j) {
            weight[j] = StoreReal(static_cast<long double>(weight[j]) / sum);
          }
        }
      }

      std::array<double, CityCapacity + 1> bound{};
      bound[1] = StoreReal(360.0L * weight[cand(1)]);
      for (int i = 2; i <= count; ++i) {
        bound[static_cast<std::size_t>(i)] =
            StoreReal(360.0L * weight[cand(i)] + bound[static_cast<std::size_t>(i - 1)]);
      }
      const double r = StoreReal(360.0L * random.Next());
      if (count == 2) {
        if (bound[1] < r && r < bound[2]) {
          tour[step] = cand(2);
          tour[step + 1] = cand(1);
        } else {
          tour[step] = cand(1);
          tour[step + 1] = cand(2);
        }
      } else {
        int chosen = 1;
        for (int i = 2; i <= count; ++i) {
          if (bound[static_cast<std::size_t>(i - 1)] < r &&
              r < bound[static_cast<std::size_t>(i)]) {
            chosen = i;
            break;
          }
        }
        tour[step] = cand(chosen);
      }
    }
  }
}

// The first field where the two states differ, or nothing.
std::string Difference(const ProblemState& a, const ProblemState& b) {
  const int n = a.CityCount;
  if (a.CurrentCity != b.CurrentCity) return "CurrentCity";
  for (int k = 1; k <= a.AntCount; ++k) {
    for (int j = 1; j <= n; ++j) {
      if (a.AntTour[k][j] != b.AntTour[k][j]) return "AntTour ant " + std::to_string(k);
      if (!SameBits(a.ChoiceWeight[k][j], b.ChoiceWeight[k][j])) {
        return "ChoiceWeight ant " + std::to_string(k) + " city " + std::to_string(j);
      }
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (!SameBits(a.Trail[i][j], b.Trail[i][j])) return "Trail";
      if (!SameBits(a.TrailDeposit[i][j], b.TrailDeposit[i][j])) return "TrailDeposit";
    }
  }
  return {};
}

struct LiteralCase {
  const char* name;
  int cities;
  std::vector<Point> places;  // when empty: scattered cities
  ColonyParameters with;
  int ticks;
  bool overflows = false;  // the first tick raises FloatError
};

void PrintTo(const LiteralCase& c, std::ostream* out) {
  *out << c.name;
}

// The fault raised by a construction, if any.
template <typename Construct>
std::optional<FloatFault> FaultOf(Construct construct) {
  try {
    construct();
  } catch (const FloatError& error) {
    return error.Fault();
  }
  return std::nullopt;
}

// A square grid of side `side` with the given spacing.
std::vector<Point> Grid(int side, double spacing) {
  std::vector<Point> cities;
  for (int i = 0; i < side * side; ++i)
    cities.push_back({spacing * (i % side), spacing * (i / side)});
  return cities;
}

// The state the literal construction works on, started on the same cities and parameters as a
// fast run.
std::unique_ptr<ProblemState> LiteralTwin(const std::vector<Point>& cities,
                                          const ColonyParameters& with) {
  auto literal = std::make_unique<ProblemState>();
  Configure(*literal, cities, with);
  StartRun(*literal);
  return literal;
}

class LiteralConstructionTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralConstructionTest, TickIsBitIdenticalToTheLiteralConstruction) {
  const LiteralCase& c = GetParam();
  const std::vector<Point> cities = c.places.empty() ? ScatteredCities(c.cities, 5) : c.places;
  const auto made = StartedRun(cities, c.with);
  ProblemState* fast = &made->context.Problem;
  RandomSource& random = made->context.Random;
  auto literal = LiteralTwin(cities, c.with);
  const int n = fast->CityCount;

  for (int tick = 1; tick <= c.ticks; ++tick) {
    const std::uint32_t before = random.State();
    const auto literalFault = FaultOf([&] { LiteralConstructTours(*literal, random); });
    const std::uint32_t after = random.State();
    random.SetState(before);
    const auto fastFault =
        FaultOf([&] { ConstructTours(*fast, made->context.Colony, made->context.Random); });
    ASSERT_EQ(fastFault, literalFault) << "tick " << tick;
    ASSERT_EQ(random.State(), after) << "tick " << tick;
    if (literalFault) {
      // The error ends the tick where it arose: the same draws, the same cities placed.
      EXPECT_TRUE(c.overflows);
      EXPECT_EQ(fast->CurrentCity, literal->CurrentCity);
      for (int k = 1; k <= fast->AntCount; ++k) {
        EXPECT_EQ(TourOf(fast->AntTour[k], n), TourOf(literal->AntTour[k], n));
      }
      return;
    }
    ASSERT_EQ(Difference(*fast, *literal), "") << "tick " << tick;
    for (int k = 1; k <= fast->AntCount; ++k) {
      ASSERT_TRUE(IsPermutation(fast->AntTour[k], n)) << "tick " << tick << " ant " << k;
    }
    UpdateTrailAndBestTours(*fast);
    UpdateTrailAndBestTours(*literal);
  }
  EXPECT_FALSE(c.overflows) << "no FloatError";
}

INSTANTIATE_TEST_SUITE_P(
    Colony, LiteralConstructionTest,
    ::testing::Values(
        LiteralCase{"Defaults", 42, {}, {.AntCount = 42}, 80},
        LiteralCase{"FractionalExponents",
                    20,
                    {},
                    {.Alfa = 1.5, .Beta = 2.5, .P = 0.7, .AntCount = 15, .C = 0.5},
                    150},
        LiteralCase{"EqualShares", 9, {}, {.Alfa = 0, .Beta = 0, .AntCount = 9}, 300},
        LiteralCase{
            "StrongExponents", 30, {}, {.Alfa = 5, .Beta = 5, .P = 0.9, .AntCount = 30}, 150},
        LiteralCase{
            "NoStartTrailNoMemory", 12, {}, {.Alfa = 2, .P = 0, .AntCount = 12, .C = 0}, 200},
        LiteralCase{"TrailUnderflows", 10, {}, {.Q = 0, .P = 0.01, .AntCount = 8, .C = 1}, 250},
        // A settled colony: the trail of the edges no ant takes any more fades to nothing, edge by
        // edge, while the tour's own edges stay strong.
        LiteralCase{"FadedTrailBesideTheTour", 12, {}, {.Beta = 5, .P = 0.3, .AntCount = 12}, 900},
        LiteralCase{"CoincidentCities",
                    0,
                    {{10, 10},
                     {50, 50},
                     {10, 10},
                     {50, 50},
                     {80, 20},
                     {50, 50},
                     {10, 10},
                     {30, 90},
                     {80, 20},
                     {60, 40}},
                    {.Beta = 2, .AntCount = 10},
                    200},
        // Visibilities in the subnormal range of doubles and below it, where a double and its
        // remainder no longer hold an extended value exactly.
        LiteralCase{
            "VisibilityBelowTheDoubleRange", 0, Grid(3, 1000), {.Beta = 103, .AntCount = 9}, 30},
        // Weights near the top of the double range: sums beyond 2^1000, and then beyond it.
        LiteralCase{"HugeWeights",
                    0,
                    Grid(3, 2e-61),
                    {.Beta = 5, .Q = 0, .P = 1, .AntCount = 9, .C = 1},
                    50},
        LiteralCase{"WeightSumOverflows",
                    0,
                    Grid(3, 1.5e-62),
                    {.Beta = 5, .Q = 0, .P = 1, .AntCount = 3, .C = 1},
                    5,
                    true}),
    [](const ::testing::TestParamInfo<LiteralCase>& row) { return row.param.name; });

// The fast construction and the literal one from the same random state, compared; then both
// trails updated.
void CompareOneTick(ProblemState& fast, ColonyWorkspace& work, ProblemState& literal,
                    RandomSource& random, const std::string& what) {
  const std::uint32_t before = random.State();
  LiteralConstructTours(literal, random);
  const std::uint32_t after = random.State();
  random.SetState(before);
  ConstructTours(fast, work, random);
  ASSERT_EQ(random.State(), after) << what;
  ASSERT_EQ(Difference(fast, literal), "") << what;
  UpdateTrailAndBestTours(fast);
  UpdateTrailAndBestTours(literal);
}

// Equal weights put bound j of the wheel at 360 j / K. Each tick forces one draw onto a bound, or
// a few units of 2^-32 beside it, for one ant at a step with K candidates, so that the draw falls
// on every place of a block and of the wheel: the first and last candidate, a block's edges,
// beyond the last bound. Where K is no power of two, j / K has no exact binary value, and a
// rounded sum can lie on either side of the draw.
TEST(LiteralConstructionOnTheBounds, DrawsOnAndBesideABoundChooseAsTheLiteralConstruction) {
  const std::vector<Point> cities = ScatteredCities(42, 3);
  const ColonyParameters with{.Alfa = 0, .Beta = 0, .AntCount = 5};
  const auto made = StartedRun(cities, with);
  auto literal = LiteralTwin(cities, with);
  ProblemState& fast = made->context.Problem;
  RandomSource& random = made->context.Random;
  const int n = fast.CityCount;
  const int m = fast.AntCount;
  ASSERT_EQ(n, 42);

  int tick = 0;
  for (const int candidates : {32, 16, 8, 4, 41, 24, 12, 7, 5, 3}) {
    const int step = n - candidates + 1;
    for (int bound = 0; bound < candidates; ++bound) {
      const std::uint64_t nearest = ((std::uint64_t{1} << 32) * static_cast<std::uint64_t>(bound) +
                                     static_cast<std::uint64_t>(candidates) / 2) /
                                    static_cast<std::uint64_t>(candidates);
      for (const int beside : {0, -1, 1, -2, 2}) {
        if (nearest == 0 && beside < 0) continue;
        const auto value = static_cast<std::uint32_t>(static_cast<std::int64_t>(nearest) + beside);
        const int ant = 1 + tick % m;
        // The start cities take the first m draws, then each step m more, in ant order: the
        // generator stepped back that many draws makes this ant's draw come out as value / 2^32.
        random.SetState(Earlier(value, m + (step - 2) * m + ant));
        ++tick;
        CompareOneTick(fast, made->context.Colony, *literal, random,
                       std::to_string(candidates) + " candidates, bound " + std::to_string(bound) +
                           " " + std::to_string(beside) + ", ant " + std::to_string(ant));
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Draws so near 1 that they round to 1 in single precision, where the target is the whole total,
// on maps of one to six blocks of cities, at the first, a middle and the last wheel step.
TEST(LiteralConstructionOnTheBounds, DrawsNearOneChooseAsTheLiteralConstruction) {
  for (const int cities : {6, 12, 20, 30, 36, 42}) {
    const std::vector<Point> places = ScatteredCities(cities, 6);
    const ColonyParameters with{.AntCount = 4};
    const auto made = StartedRun(places, with);
    auto literal = LiteralTwin(places, with);
    ProblemState& fast = made->context.Problem;
    const int m = fast.AntCount;
    for (const std::uint32_t value : {0xFFFFFFFFU, 0xFFFFFFF0U, 0xFFFFFF80U, 0xFFFFFF7FU}) {
      for (const int step : {2, cities / 2, cities - 2}) {
        for (const int ant : {1, m}) {
          made->context.Random.SetState(Earlier(value, m + (step - 2) * m + ant));
          CompareOneTick(fast, made->context.Colony, *literal, made->context.Random,
                         std::to_string(cities) + " cities, step " + std::to_string(step) +
                             ", ant " + std::to_string(ant) + ", draw " + std::to_string(value));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// One city with trail 1 to every other, every other edge a trail near 2^-146 that neither fades
// nor grows: once an ant has left that city, its candidates' weights are a 2^-146 fraction of the
// largest weight of the row, below the normal range of single precision.
TEST(LiteralConstructionOnTheBounds,
     WeightsFarBelowTheirRowsLargestChooseAsTheLiteralConstruction) {
  const std::vector<Point> cities = ScatteredCities(16, 4);
  const ColonyParameters with{.Alfa = 1, .Beta = 0, .Q = 0, .P = 1, .AntCount = 16};
  const auto made = StartedRun(cities, with);
  auto literal = LiteralTwin(cities, with);
  ProblemState& fast = made->context.Problem;
  const int n = fast.CityCount;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double trail = i == 1 ? 1.0 : std::ldexp(1.0 + (i * 7 + j * 13) % 64 / 64.0, -146);
      for (ProblemState* state : {&fast, literal.get()}) {
        state->Trail[i][j] = trail;
        state->Trail[j][i] = trail;
      }
    }
  }
  for (int tick = 1; tick <= 300; ++tick) {
    CompareOneTick(fast, made->context.Colony, *literal, made->context.Random,
                   "tick " + std::to_string(tick));
    if (HasFatalFailure()) return;
  }
}

// Runs one after another on the same cities with another BETA, on moved cities, and back: nothing
// computed for an earlier run may leak into a later one. The last two runs weigh the moved map's
// edges the lazy way (ALFA 1.5) and then go back to the map checked before on the quick path.
TEST(LiteralConstructionAcrossRuns, NothingCarriesOverFromAnEarlierRun) {
  const std::vector<Point> original = ScatteredCities(10, 9);
  std::vector<Point> moved = original;
  moved[3] = {moved[3].x + 7, moved[3].y};
  const struct {
    ColonyParameters with;
    const std::vector<Point>* cities;
  } runs[] = {{{.Beta = 1, .AntCount = 10}, &original},
              {{.Beta = 2, .AntCount = 10}, &original},
              {{.Beta = 2, .AntCount = 10}, &moved},
              {{.Beta = 1, .AntCount = 10}, &moved},
              {{.Alfa = 1.5, .Beta = 1, .AntCount = 10}, &original},
              {{.Beta = 1, .AntCount = 10}, &moved}};
  const auto made = MakeContext();
  ProblemState* fast = &made->context.Problem;
  RandomSource& random = made->context.Random;
  auto literal = std::make_unique<ProblemState>();
  for (std::size_t run = 0; run < std::size(runs); ++run) {
    Configure(*fast, *runs[run].cities, runs[run].with);
    Configure(*literal, *runs[run].cities, runs[run].with);
    StartRun(*fast);
    StartRun(*literal);
    for (int tick = 1; tick <= 20; ++tick) {
      const std::uint32_t before = random.State();
      LiteralConstructTours(*literal, random);
      random.SetState(before);
      ConstructTours(*fast, made->context.Colony, random);
      ASSERT_EQ(Difference(*fast, *literal), "") << "run " << run << ", tick " << tick;
      UpdateTrailAndBestTours(*fast);
      UpdateTrailAndBestTours(*literal);
    }
  }
}

}  // namespace
