// The trail view: edges shaded by their trail, strong ones on top, the run-best tour and the
// markers over them.
#include <gtest/gtest.h>

#include "src/core/problem/citymap.h"
#include "src/core/view/trailview.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"

namespace {

using namespace colony_test;

TEST(TrailShade, FromLightGreyToBlack) {
  EXPECT_EQ(TrailShade(0), 0xDCDCDCU);
  EXPECT_EQ(TrailShade(1), 0x000000U);
  EXPECT_EQ(TrailShade(0.5), 0x6E6E6EU);
  EXPECT_EQ(TrailShade(-1), TrailShade(0));
  EXPECT_EQ(TrailShade(2), TrailShade(1));
}

// Four cities at the corners of the map; the pixels are picked on the edges, away from markers.
class TrailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Configure(state, {{10, 90}, {90, 90}, {90, 10}, {10, 10}}, {});
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) state.Trail[i][j] = 0;
    }
  }
  void SetTrail(int i, int j, double trail) { state.Trail[i][j] = state.Trail[j][i] = trail; }
  Color At(int x, int y) const { return map.Pixel(x, y); }

  ProblemState state;
  Canvas map{MapWidth, MapHeight};
};

TEST_F(TrailViewTest, EachEdgeInTheShadeOfItsShareOfTheStrongestTrail) {
  SetTrail(1, 2, 4);  // top edge: the strongest
  SetTrail(2, 3, 1);  // right edge: a quarter
  DrawTrailMap(state, map);
  const PixelPoint top = CityPosition(state, 1);
  const PixelPoint right = CityPosition(state, 2);
  const PixelPoint bottom = CityPosition(state, 3);
  EXPECT_EQ(At(200, top.Y), TrailShade(1));
  EXPECT_EQ(At(right.X, 100), TrailShade(0.25));
  EXPECT_EQ(At(200, bottom.Y), TrailShade(0)) << "no trail: still drawn, light";
  // The strong diagonal lies over the weak one where they cross.
  SetTrail(1, 3, 3);
  SetTrail(2, 4, 2);
  DrawTrailMap(state, map);
  const PixelPoint centre{(top.X + bottom.X) / 2, (top.Y + bottom.Y) / 2};
  bool strongOnTop = false;
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      if (At(centre.X + dx, centre.Y + dy) == TrailShade(0.75)) strongOnTop = true;
    }
  }
  EXPECT_TRUE(strongOnTop);
  // Markers stand over everything.
  EXPECT_EQ(At(top.X - 2, top.Y - 2), clRed);
}

TEST_F(TrailViewTest, TheRunBestTourOnceAnIterationHasCompleted) {
  SetTrail(1, 2, 1);
  SetTour(state.BestTourGlobal, {1, 2, 3, 4});
  DrawTrailMap(state, map);
  const PixelPoint top = CityPosition(state, 1);
  EXPECT_EQ(At(200, top.Y), TrailShade(1)) << "no iteration yet: no tour";
  state.IterationCount = 1;
  DrawTrailMap(state, map);
  EXPECT_EQ(At(200, top.Y), clBlue);
  EXPECT_EQ(At(200, CityPosition(state, 3).Y), clBlue);
}

TEST_F(TrailViewTest, WithoutAnyTrailEveryEdgeIsLightAndNothingDividesByZero) {
  DrawTrailMap(state, map);
  EXPECT_EQ(At(200, CityPosition(state, 1).Y), TrailShade(0));
  ProblemState empty;
  empty.XMax = empty.YMax = 100;
  DrawTrailMap(empty, map);
  EXPECT_EQ(At(200, 100), clBtnFace);
}

}  // namespace
