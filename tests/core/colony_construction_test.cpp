// Run start and the ants' tour construction: the worked example, the draws, the wheel and its
// tie rules, coincident cities, the fallbacks without weights, and overflow.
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
#include "src/core/view/runview.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"
#include "toolkit/plain/canvas.h"

namespace {

using namespace colony_test;

// --- Run start ---------------------------------------------------------------------------------

TEST_F(ColonyTest, RunStartFillsDistancesAndTrailOverTheCitiesOnly) {
  // Row 5 lies beyond the four cities started below, so its 7s must survive the start, while the
  // count of 12 must go back to 0.
  State().Distance[5][5] = 7;
  State().Trail[5][1] = 7;
  State().IterationCount = 12;
  // The third city lies outside the map: distances use its true coordinates.
  Start({{0, 0}, {3, 4}, {-6, -8}, {1e200, 1e200}}, {.C = 0.25});

  EXPECT_EQ(State().IterationCount, 0);
  // Cities 2 and 3 differ by 9 and 12, hence 15. These three roots are whole numbers and can be
  // compared exactly.
  EXPECT_EQ(State().Distance[1][2], 5);
  EXPECT_EQ(State().Distance[2][3], 15);
  EXPECT_EQ(State().Distance[3][1], 10);
  // The squares exceed the double range; only the root is stored.
  EXPECT_DOUBLE_EQ(State().Distance[1][4], std::sqrt(2.0) * 1e200);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(State().Distance[i][i], 0);
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(State().Distance[i][j], State().Distance[j][i]);
      EXPECT_EQ(State().Trail[i][j], 0.25);
    }
  }
  EXPECT_EQ(State().Distance[5][5], 7);
  EXPECT_EQ(State().Trail[5][1], 7);
}

TEST_F(ColonyTest, RunStartDistanceOverflowIsAFloatError) {
  // Configuring is kept apart so that the throw must come from the start. The x coordinates of
  // cities 1 and 2 differ by 2e308, above the largest double of about 1.8e308, so here the
  // distance itself does not fit.
  Configure(State(), {{-1e308, 0}, {1e308, 0}, {0, 1}, {1, 1}}, {});
  EXPECT_THROW(StartRun(State()), FloatError);
}

// --- Tour construction -------------------------------------------------------------------------

TEST_F(ColonyTest, WorkedExampleOfTheFirstTick) {
  Start(kSquare, {.Alfa = 1, .Beta = 1, .Q = 100, .P = 0.5, .AntCount = 2, .C = 0.000001});

  // The six draws are read ahead and the generator is then rewound, so that the construction below
  // meets the same numbers: two ants draw three times each. Slot 0 stays unused, so u[i] is draw
  // i.
  std::array<double, 7> u{};
  for (std::size_t i = 1; i <= 6; ++i) u[i] = Rng().Next();
  Rng().SetState(0);
  EXPECT_EQ(u[1], std::ldexp(1.0, -32));
  EXPECT_NEAR(u[2], 0.03138, 0.000005);
  EXPECT_NEAR(360 * u[3], 309.98, 0.005);
  EXPECT_NEAR(360 * u[4], 72.93, 0.005);
  EXPECT_NEAR(360 * u[5], 98.25, 0.005);
  EXPECT_NEAR(360 * u[6], 241.80, 0.005);

  // The wheel at city 4 before the second position: candidates 1, 2 and 3.
  const double w1 = State().C / State().Distance[4][1];
  const double w2 = State().C / State().Distance[4][2];
  const double w3 = State().C / State().Distance[4][3];
  // With ALFA = BETA = 1 a weight is trail over distance. The running sums give the bounds 132.98,
  // 227.02 and 360; city 2, the farthest from 4, has the narrowest share.
  const double sum = w1 + w2 + w3;
  EXPECT_NEAR(360 * w1 / sum, 132.98, 0.005);
  EXPECT_NEAR(360 * (w1 + w2) / sum, 227.02, 0.005);
  EXPECT_NEAR(360 * (w1 + w2 + w3) / sum, 360, 1e-9);

  // The ants move in step. Draws 1 and 2 are the start cities: 4 * u[1] and 4 * u[2] round to 0,
  // which becomes city 4. Draw 3, 309.98, lies above 227.02 and sends ant 1 to city 3; draw 4,
  // 72.93, lies below 132.98 and sends ant 2 to city 1. Draws 5 and 6 order the last two cities:
  // 98.25 is below ant 1's bound 149.12, so 1 stays before 2, while 241.80 is above ant 2's bound
  // 210.88, so 2 and 3 swap.
  Construct();
  EXPECT_EQ(TourOf(State().AntTour[1], 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(TourOf(State().AntTour[2], 4), (std::vector<int>{4, 1, 3, 2}));
  // The last choice of each ant is left in its weights; its visited cities hold 0.
  EXPECT_NEAR(360 * State().ChoiceWeight[1][1], 149.12, 0.005);
  EXPECT_NEAR(360 * State().ChoiceWeight[2][2], 210.88, 0.005);
  EXPECT_EQ(State().ChoiceWeight[1][3], 0);
  EXPECT_EQ(State().ChoiceWeight[1][4], 0);
  EXPECT_EQ(State().ChoiceWeight[2][1], 0);
  EXPECT_EQ(State().CurrentCity, 1);
  EXPECT_EQ(Rng().State(), Advanced(0, 6));

  // Each ant lays 100 / 386.274 = 0.258883 on every edge of its tour. The diagonals 1-3 and 2-4
  // are in both tours and get two shares, each side gets one, and half of the initial trail,
  // 0.0000005, remains underneath.
  UpdateTrailAndBestTours(State());
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(State().TourLength[k], 386.27416998, 5e-9);
  EXPECT_NEAR(State().TrailDeposit[4][3], 0.25888348, 5e-9);
  EXPECT_EQ(State().TrailDeposit[1][3], 2 * State().TrailDeposit[4][3]);
  for (const auto& [i, j] : {std::pair{1, 3}, {2, 4}}) {
    EXPECT_NEAR(State().Trail[i][j], 0.51776745, 5e-9);
    EXPECT_EQ(State().Trail[j][i], State().Trail[i][j]);
  }
  for (const auto& [i, j] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 1}}) {
    EXPECT_NEAR(State().Trail[i][j], 0.25888398, 5e-9);
    EXPECT_EQ(State().Trail[j][i], State().Trail[i][j]);
  }
  // A city's trail to itself neither decays nor receives a share.
  EXPECT_EQ(State().Trail[2][2], 0.000001);
  // The lengths tie, and the lower-numbered ant supplies both best tours.
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(State().BestLengthIteration, State().TourLength[1]);
  EXPECT_EQ(State().BestLengthGlobal, State().TourLength[1]);
  EXPECT_EQ(State().BestAnt, 1);
  EXPECT_EQ(State().IterationCount, 1);
}

TEST_F(ColonyTest, EveryAntDrawsOnceAtEveryStep) {
  // The draws are ants * (cities - 1), for example 42 * 41 = 1722: one for the start city, one for
  // each middle position and one for the order of the last two cities.
  const struct {
    int cities;
    int ants;
    int draws;
  } cases[] = {{4, 1, 3}, {5, 10, 40}, {42, 42, 1722}};
  for (const auto& c : cases) {
    Start(ScatteredCities(c.cities, 7), {.AntCount = c.ants});
    for (int tick = 0; tick < 3; ++tick) {
      const std::uint32_t before = Rng().State();
      Tick();
      EXPECT_EQ(Rng().State(), Advanced(before, c.draws)) << c.cities << " cities";
    }
  }
}

TEST_F(ColonyTest, StartCityRoundsTiesToEvenAndZeroBecomesTheLast) {
  const struct {
    std::uint32_t draw;  // the state after the draw; the draw is this over 2^32
    int start;
  } cases[] = {
      {0x00000000U, 4},  // 0 * 4
      {0x20000000U, 4},  // 0.5 rounds to 0
      {0x20000001U, 1},  // just above 0.5
      {0x60000000U, 2},  // 1.5
      {0xA0000000U, 2},  // 2.5
      {0xE0000000U, 4},  // 3.5
      {0xFFFFFFFFU, 4},  // just below 4
  };
  // With one ant the first draw of a construction is its start city, so one started run serves all
  // cases once the generator is set back.
  Start(kSquare, {.AntCount = 1});
  for (const auto& c : cases) {
    Rng().SetState(Earlier(c.draw));
    Construct();
    EXPECT_EQ(State().AntTour[1][1], c.start) << std::hex << c.draw;
  }
}

// With ALFA = BETA = 0 the four candidates of the second position share the wheel equally, with
// the exact bounds 90, 180, 270 and 360.
TEST_F(ColonyTest, WheelBoundsAreStrictAndBelongToTheFirstCandidate) {
  const struct {
    std::uint32_t draw;
    int candidate;
  } cases[] = {
      {0x00000000U, 1},  // R = 0
      {0x40000000U, 1},  // R = 90, on bound 1
      {0x40000001U, 2},  // just above bound 1
      {0x7FFFFFFFU, 2},  // just below bound 2
      {0x80000000U, 1},  // R = 180, on bound 2: nobody's interval, so the first candidate
      {0x80000001U, 3}, {0xC0000000U, 1},  // R = 270, on bound 3
      {0xFFFFFFFFU, 4},
  };
  Start(ScatteredCities(5, 3), {.Alfa = 0, .Beta = 0, .AntCount = 1});
  for (const auto& c : cases) {
    // The first draw goes to the start city, so the generator is set two draws back for the case's
    // value to reach the second position. The start city is whatever that first draw gives, hence
    // the candidates are gathered from the tour.
    Rng().SetState(Earlier(c.draw, 2));
    Construct();
    std::vector<int> candidates;
    for (int city = 1; city <= 5; ++city) {
      if (city != State().AntTour[1][1]) candidates.push_back(city);
    }
    EXPECT_EQ(State().AntTour[1][2], candidates[static_cast<std::size_t>(c.candidate - 1)])
        << std::hex << c.draw;
  }
}

TEST_F(ColonyTest, LastTwoCitiesSwapOnlyStrictlyInsideTheSecondShare) {
  const struct {
    std::uint32_t draw;
    bool swapped;
  } cases[] = {
      {0x00000000U, false}, {0x7FFFFFFFU, false}, {0x80000000U, false},  // R = 180 = bound 1
      {0x80000001U, true},  {0xFFFFFFFFU, true},
  };
  Start(kSquare, {.Alfa = 0, .Beta = 0, .AntCount = 1});
  for (const auto& c : cases) {
    // A single ant among four cities draws for its start, its second city and the order of the
    // last two, so the case's value must be the third draw.
    Rng().SetState(Earlier(c.draw, 3));
    Construct();
    const Slots<std::int32_t>& tour = State().AntTour[1];
    std::vector<int> rest;
    for (int city = 1; city <= 4; ++city) {
      if (city != tour[1] && city != tour[2]) rest.push_back(city);
    }
    const std::vector<int> expected =
        c.swapped ? std::vector<int>{rest[1], rest[0]} : std::vector<int>{rest[0], rest[1]};
    EXPECT_EQ((std::vector<int>{tour[3], tour[4]}), expected) << std::hex << c.draw;
  }
}

// Several cities in one place: from one of them the lowest-numbered unvisited one follows.
TEST_F(ColonyTest, CoincidentCityTakesTheWholeWheel) {
  const std::vector<Point> cities = {{10, 10}, {50, 50}, {90, 10}, {50, 50},
                                     {50, 50}, {90, 90}, {20, 70}};
  const auto together = [](int city) { return city == 2 || city == 4 || city == 5; };
  const int n = 7;
  Start(cities, {.AntCount = 42});
  for (int tick = 0; tick < 20; ++tick) {
    const std::uint32_t before = Rng().State();
    Tick();
    // A choice settled by coincidence still uses its draw, so the count is the same as for
    // scattered cities.
    EXPECT_EQ(Rng().State(), Advanced(before, 42 * (n - 1)));
    for (int k = 1; k <= 42; ++k) {
      const Slots<std::int32_t>& tour = State().AntTour[k];
      ASSERT_TRUE(IsPermutation(tour, n));
      std::array<bool, 8> placed{};
      for (int p = 1; p <= n - 2; ++p) {
        placed[static_cast<std::size_t>(tour[p])] = true;
        if (!together(tour[p])) continue;
        int next = 0;
        // The list is ascending and the first hit is kept: an ant that reaches city 4 before the
        // other two must go on to 2, then to 5.
        for (const int twin : {2, 4, 5}) {
          if (next == 0 && !placed[static_cast<std::size_t>(twin)]) next = twin;
        }
        if (next != 0) {
          EXPECT_EQ(tour[p + 1], next) << "ant " << k << " position " << p;
        }
      }
      // The weights of the last choice: all of the wheel for the twin.
      const int current = tour[n - 2];
      const int a = tour[n - 1];
      const int b = tour[n];
      if (together(current) && (together(a) || together(b))) {
        const int twin = together(a) && (!together(b) || a < b) ? a : b;
        EXPECT_EQ(State().ChoiceWeight[k][twin], 1);
        EXPECT_EQ(State().ChoiceWeight[k][twin == a ? b : a], 0);
      }
    }
  }
}

TEST_F(ColonyTest, ToursOfLengthZeroLayNoTrail) {
  Start({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}, {.P = 0.5, .AntCount = 3, .C = 2});
  Tick();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(IsPermutation(State().AntTour[k], 5));
    EXPECT_EQ(State().TourLength[k], 0);
  }
  // P = 0.5 halves the initial 2 and nothing is added: the share would be Q divided by 0, so a
  // tour of length zero is left out of the deposit.
  EXPECT_EQ(State().Trail[1][2], 1);
  EXPECT_EQ(State().TrailDeposit[1][2], 0);
  EXPECT_EQ(State().BestLengthGlobal, 0);
  EXPECT_EQ(CurrentIterationLines(State(), '.').GlobalLength, "Melhor viagem global : .00");
}

// The two ways of losing every weight give the choice that the plainer parameters give.
TEST_F(ColonyTest, WithoutAnyWeightTheAntsFallBackToVisibilityThenChance) {
  const struct {
    const char* name;
    std::vector<Point> cities;
    // C = 0 wipes out each product of trail and visibility, while an exponent of 0 turns its
    // factor into 1. In the second case the distances are 1e200 or more, so their inverse squares,
    // at most 1e-400, underflow to 0 as well.
    ColonyParameters weightless;
    ColonyParameters equivalent;
  } cases[] = {
      {"no trail: visibility alone",
       ScatteredCities(9, 11),
       {.Alfa = 2, .Beta = 1, .AntCount = 6, .C = 0},
       {.Alfa = 0, .Beta = 1, .AntCount = 6, .C = 1}},
      {"no visibility either: equal shares",
       {{0, 0}, {1e200, 0}, {1e200, 1e200}, {0, 1e200}, {5e199, 3e200}, {2e200, 2e200}},
       {.Alfa = 1, .Beta = 2, .AntCount = 6, .C = 0},
       {.Alfa = 0, .Beta = 0, .AntCount = 6, .C = 1}},
  };
  for (const auto& c : cases) {
    const auto other = StartedRun(c.cities, c.weightless);
    ProblemState* weightless = &other->context.Problem;
    Start(c.cities, c.equivalent);

    other->context.Random.SetState(99);
    ConstructTours(*weightless, other->context.Colony, other->context.Random);
    Rng().SetState(99);
    Construct();
    const int n = State().CityCount;
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(TourOf(weightless->AntTour[k], n), TourOf(State().AntTour[k], n)) << c.name;
      for (int j = 1; j <= n; ++j) {
        EXPECT_TRUE(SameBits(weightless->ChoiceWeight[k][j], State().ChoiceWeight[k][j]))
            << c.name << ", ant " << k << ", city " << j;
      }
    }
  }
}

TEST_F(ColonyTest, OverflowRaisesFloatErrorAndLeavesNoInfinity) {
  // Distances here are near 1e-300, so the fifth power of visibility would be about 1e1500. With
  // BETA = 0 the construction succeeds and the overflow comes later, from Q over the tour length:
  // 1e300 over a few times 1e-300.
  const std::vector<Point> tiny = {{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}};
  const struct {
    const char* name;
    ColonyParameters with;
    bool inConstruction;
  } cases[] = {
      {"visibility to the fifth power", {.Beta = 5, .AntCount = 4, .C = 1}, true},
      {"share of a tiny tour", {.Beta = 0, .Q = 1e300, .AntCount = 4, .C = 1}, false},
  };
  for (const auto& c : cases) {
    Start(tiny, c.with);
    if (c.inConstruction) {
      EXPECT_THROW(Construct(), FloatError) << c.name;
    } else {
      Construct();
      EXPECT_THROW(UpdateTrailAndBestTours(State()), FloatError) << c.name;
    }
    // Checked after the throw: an infinite value must be caught before it is stored.
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) {
        EXPECT_TRUE(std::isfinite(State().Trail[i][j])) << c.name;
        EXPECT_TRUE(std::isfinite(State().TrailDeposit[i][j])) << c.name;
      }
      for (int k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(State().ChoiceWeight[k][i]));
    }
  }
}

}  // namespace
