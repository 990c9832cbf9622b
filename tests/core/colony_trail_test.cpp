// The trail update phase by phase and the iteration's and run's best tours.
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

// --- Trail update and best tours ---------------------------------------------------------------

// Tours given by hand on the square of side 80: the perimeter is exactly 320.
class TrailUpdateTest : public ColonyTest {
 protected:
  void SetUp() override {
    ColonyTest::SetUp();
    // Sides of 80 keep the arithmetic exact: 100 / 320 is 0.3125, a binary fraction, so the trail
    // can be compared with EXPECT_EQ instead of a tolerance. C = 2 is the trail each edge starts
    // with.
    Start({{0, 0}, {80, 0}, {80, 80}, {0, 80}}, {.Q = 100, .P = 0.5, .AntCount = 1, .C = 2});
  }
};

// The expected trail is p * 2 plus q / 320 for each ant that used the edge. With p = 0.25 and q =
// 80, edge 1-2 gets 0.5 + 2 * 0.25 = 1 and the unused diagonal keeps 0.5.
TEST_F(TrailUpdateTest, PersistenceAndDepositConstant) {
  const struct {
    double p;
    double q;
    double onTour;   // the trail on edge 1-2 after the tick
    double offTour;  // on the diagonal 1-3
  } cases[] = {
      {0, 100, 0.625, 0},  // only this tick's deposits: two ants of share 100 / 320
      {1, 100, 2.625, 2},  // nothing decays
      {0.5, 0, 1, 1},      // nothing is laid
      {0.25, 80, 1, 0.5},  // 0.25 * 2 + 2 * 0.25
  };
  for (const auto& c : cases) {
    // Puts the trail back to 2; otherwise each row would build on the trail left by the row before
    // it.
    StartRun(State());
    State().P = c.p;
    State().Q = c.q;
    State().AntCount = 2;
    // The same edges travelled in opposite directions.
    SetTour(State().AntTour[1], {1, 2, 3, 4});
    SetTour(State().AntTour[2], {4, 3, 2, 1});
    // The table counts the deposits of this one update, so they must begin at zero.
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) State().TrailDeposit[i][j] = 0;
    }
    UpdateTrailAndBestTours(State());
    EXPECT_EQ(State().Trail[1][2], c.onTour) << c.p << " " << c.q;
    EXPECT_EQ(State().Trail[2][1], c.onTour);
    EXPECT_EQ(State().Trail[4][1], c.onTour);
    EXPECT_EQ(State().Trail[1][3], c.offTour);
    EXPECT_EQ(State().Trail[3][1], c.offTour);
    // The trail from a city to itself does not decay, even with p = 0.
    EXPECT_EQ(State().Trail[1][1], 2);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(State().TrailDeposit[i][j], State().TrailDeposit[j][i]);
      }
    }
  }
}

// Both crossing diagonals make a tour about 386.27 long, so only ants 3 and 5 reach 320. Their
// tours start at different cities, which shows whose was copied.
TEST_F(TrailUpdateTest, LowestAntWinsATieAndAnEqualLaterTourDoesNotReplaceTheRunBest) {
  State().AntCount = 5;
  SetTour(State().AntTour[1], {1, 3, 2, 4});  // crossing: longer
  SetTour(State().AntTour[2], {2, 4, 1, 3});
  SetTour(State().AntTour[3], {2, 3, 4, 1});  // 320
  SetTour(State().AntTour[4], {1, 3, 4, 2});
  SetTour(State().AntTour[5], {1, 2, 3, 4});  // 320
  UpdateTrailAndBestTours(State());
  EXPECT_EQ(State().BestLengthIteration, 320);
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(State().BestAnt, 3);

  SetTour(State().AntTour[1], {4, 3, 2, 1});  // 320 again, from another ant
  // Ants 3 and 5 now cross, leaving ant 1 as the iteration's best. Its 320 only equals the run's
  // best, so the two best tours part here.
  SetTour(State().AntTour[3], {1, 3, 2, 4});
  SetTour(State().AntTour[5], {1, 3, 2, 4});
  UpdateTrailAndBestTours(State());
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(State().BestLengthGlobal, 320);
  EXPECT_EQ(State().IterationCount, 2);
}

TEST_F(TrailUpdateTest, RunBestStartsAfreshOnTheFirstTickOnly) {
  const struct {
    std::int32_t iterations;
    double previousBest;
    // After the first tick only a strictly shorter tour replaces the best. The nextafter row holds
    // the smallest double above 320, so the least possible gain must already count.
    bool replaced;
  } cases[] = {
      {0, 1, true},  // a previous run's shorter tour does not count
      {0, 320, true},
      {3, 320, false},  // equal: kept
      {3, std::nextafter(320.0, 400.0), true},
      {3, 100, false},
  };
  for (const auto& c : cases) {
    State().IterationCount = c.iterations;
    State().BestLengthGlobal = c.previousBest;
    // This tour is also 320 long but starts at city 4. In the row {0, 320} the length is the same
    // either way, and only the order of cities reveals the replacement.
    SetTour(State().BestTourGlobal, {4, 1, 2, 3});
    SetTour(State().AntTour[1], {1, 2, 3, 4});
    UpdateTrailAndBestTours(State());
    EXPECT_EQ(State().BestLengthGlobal, c.replaced ? 320 : c.previousBest) << c.iterations;
    EXPECT_EQ(TourOf(State().BestTourGlobal, 4),
              (c.replaced ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(State().IterationCount, c.iterations + 1);
  }
}

// Tours longer than any fixed start value still make the first iteration's bests.
TEST_F(ColonyTest, TheFirstIterationSetsBothBestsHoweverLongItsTours) {
  // The square of 1e300 overflows a double, so lengths may reach infinity, which the first check
  // below also accepts. Q = 0 keeps the deposits at zero.
  Start({{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}}, {.Q = 0, .AntCount = 3});
  Tick();
  EXPECT_GT(State().BestLengthGlobal, 1e300);
  EXPECT_EQ(State().BestLengthIteration, State().BestLengthGlobal);
  EXPECT_TRUE(IsPermutation(State().BestTourGlobal, 4));
  EXPECT_TRUE(IsPermutation(State().BestTourIteration, 4));
  const IterationLines lines = CurrentIterationLines(State(), '.');
  EXPECT_EQ(lines.GlobalLength,
            "Melhor viagem global : " + FloatText(State().BestLengthGlobal, '.'));
  // Cities are numbered from 1, so a "0-0" would mean a best tour that was never filled in.
  EXPECT_EQ(lines.GlobalRoute.find("0-0"), std::string::npos) << lines.GlobalRoute;
}

TEST_F(ColonyTest, SecondRunIgnoresTheFirstRunsBest) {
  Start(kSquare, {.AntCount = 4});
  for (int tick = 0; tick < 5; ++tick) Tick();
  ASSERT_LT(State().BestLengthGlobal, 386.3);
  // The shortest tour here is 300 + 2 * sqrt(50 * 50 + 20 * 20), about 407.7. The first run's best
  // is below 386.3, so it would beat every tour of this run if it were carried over.
  Start({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 120}}, {.AntCount = 4});
  Tick();
  EXPECT_GT(State().BestLengthGlobal, 400);
  EXPECT_EQ(State().BestLengthGlobal, State().BestLengthIteration);
  EXPECT_EQ(TourOf(State().BestTourGlobal, 5), TourOf(State().BestTourIteration, 5));
}

}  // namespace
