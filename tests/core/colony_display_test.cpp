// The iteration texts and the run map.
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

// --- Texts -------------------------------------------------------------------------------------

TEST_F(ColonyTest, RouteTextClosesTheTour) {
  State().CityCount = 4;
  Slots<std::int32_t> tour;
  SetTour(tour, {3, 1, 4, 2});
  EXPECT_EQ(RouteText(State(), tour), "3-1-4-2-3");

  // Two-digit numbers in descending order: the text must follow the tour, not the city numbers,
  // and end with the tour's first city, 35 here.
  State().CityCount = 35;
  std::string expected;
  for (int p = 1; p <= 35; ++p) {
    tour[p] = 36 - p;
    expected += std::to_string(36 - p) + "-";
  }
  EXPECT_EQ(RouteText(State(), tour), expected + "35");
}

TEST_F(ColonyTest, IterationLines) {
  const IterationLines initial = InitialIterationLines();
  EXPECT_EQ(initial.Iteration, "Iteração : 0");
  EXPECT_EQ(initial.IterationLength, "Melhor viagem na iteração 0 : --");
  EXPECT_EQ(initial.IterationRoute, "Melhor rota na iteração 0 : --");
  EXPECT_EQ(initial.GlobalLength, "Melhor viagem global : --");
  EXPECT_EQ(initial.GlobalRoute, "Melhor rota global : --");

  // The fields are set by hand, without a run, since the texts come from the state and the
  // separator passed in. The 12 must appear in three of the lines, 245.5 gains a second decimal
  // and 0.73 loses its leading zero.
  State().CityCount = 4;
  State().IterationCount = 12;
  State().BestLengthIteration = 245.5;
  State().BestLengthGlobal = 0.73;
  SetTour(State().BestTourIteration, {3, 1, 4, 2});
  SetTour(State().BestTourGlobal, {1, 2, 3, 4});
  const IterationLines current = CurrentIterationLines(State(), '.');
  EXPECT_EQ(current.Iteration, "Iteração : 12");
  EXPECT_EQ(current.IterationLength, "Melhor viagem na iteração 12 : 245.50");
  EXPECT_EQ(current.IterationRoute, "Melhor rota na iteração 12 : 3-1-4-2-3");
  EXPECT_EQ(current.GlobalLength, "Melhor viagem global : .73");
  EXPECT_EQ(current.GlobalRoute, "Melhor rota global : 1-2-3-4-1");
}

// --- Run map -----------------------------------------------------------------------------------

// Four cities at the corners, two of them outside the map: markers at (3, 3), (384, 3),
// (384, 192) and (3, 192). The iteration's tour 1-3-2-4 crosses the map; the run's tour 2-3-4-1
// runs round it, so that its edge k is not the one between cities k and k + 1. Pixels are picked
// away from the marker numbers' glyphs.
class RunMapTest : public ColonyTest {
 protected:
  void SetUp() override {
    ColonyTest::SetUp();
    // The cities are configured but no run is started. The map turns y over, so y 100 is drawn at
    // 3 and y 0 at 192, and the x values 130 and -5 are held at the edges 100 and 0.
    Configure(State(), {{0, 100}, {130, 100}, {100, 0}, {-5, -5}}, {});
    SetTour(State().BestTourIteration, {1, 3, 2, 4});
    SetTour(State().BestTourGlobal, {2, 3, 4, 1});
    // With a count of 0 the tours would not be drawn at all.
    State().IterationCount = 1;
  }
  Canvas map_{MapWidth, MapHeight};
};

// The reason goes into the failure message, since coordinates alone do not tell which edge or
// marker is wrong.
struct PixelCase {
  int x;
  int y;
  Color color;
  const char* why;
};

// The checks are non-fatal, so one failing pixel does not hide the others.
void ExpectPixels(const Canvas& map, std::initializer_list<PixelCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(map.Pixel(c.x, c.y), c.color) << "(" << c.x << ", " << c.y << "): " << c.why;
  }
}

TEST_F(RunMapTest, BothToursInDrawingOrder) {
  DrawRunMap(State(), map_, true);
  // The yellow tour is drawn 2 pixels up and to the left, so on the right edge, which both tours
  // use, it runs at x 382 beside the blue at 384. A marker reaches from 2 pixels before its point
  // to 14 beyond it: marker 1 covers 1 to 17 both ways. The colours where lines and markers meet
  // fix the order: marker 2 covers the blue edge 2-3 but is crossed by the yellow edge 3-2, so
  // edges and markers alternate instead of forming two layers, and the closing edges run over the
  // markers.
  ExpectPixels(map_, {
                         {200, 3, clBlue, "run tour, closing edge at the top"},
                         {200, 1, clBtnFace, "the iteration's tour has no top edge"},
                         {1, 1, clYellow, "iteration tour starts shifted by -2 over marker 1"},
                         {383, 3, clBlue, "the closing edge, drawn last, crosses marker 2"},
                         {390, 1, clRed, "marker 2 outline"},
                         {384, 16, clBtnFace, "marker 2 covers the right edge, drawn before it"},
                         {382, 5, clYellow, "yellow right edge crosses marker 2, drawn before it"},
                         {382, 100, clYellow, "yellow right edge at x 382"},
                         {384, 100, clBlue, "blue right edge at x 384"},
                         {384, 189, clBlue, "blue right edge just above marker 3"},
                         {384, 190, clRed, "marker 3 outline covers the line"},
                         {384, 191, clBtnFace, "marker 3 covers the line's end"},
                         {382, 190, clRed, "marker 3 covers the yellow end at (382, 190)"},
                         {382, 189, clYellow, "yellow right edge just above marker 3"},
                         {383, 192, clBtnFace,
                          "marker 3 covers the start of the bottom edge, drawn before it"},
                         {200, 192, clBlue, "blue bottom edge at y 192"},
                         {200, 190, clBtnFace, "the iteration's tour has no bottom edge"},
                         {18, 192, clBlue, "blue bottom edge just right of marker 4"},
                         {17, 192, clRed, "marker 4 outline covers the line"},
                         {1, 100, clYellow, "yellow closing edge at x 1"},
                         {1, 190, clYellow, "yellow closing edge starts over marker 4"},
                         {1, 195, clRed, "marker 4 outline below the line"},
                         {3, 100, clBlue, "blue left edge at x 3"},
                         {3, 10, clBlue, "blue left edge crosses marker 1, drawn before it"},
                         {3, 191, clBtnFace, "marker 4 covers the left edge, drawn before it"},
                     });
  // The blue closing edge is the last stroke, so the pen stays blue, and the brush keeps the fill
  // of the markers.
  EXPECT_EQ(map_.PenColor(), clBlue);
  EXPECT_EQ(map_.BrushColor(), clBtnFace);
}

TEST_F(RunMapTest, WithoutTheIterationTourOnlyBlue) {
  // The iteration's tour is still in the state; the flag alone keeps it out, and the marker
  // outlines at (1, 1) and (382, 5) stay uncovered.
  DrawRunMap(State(), map_, false);
  ExpectPixels(map_, {
                         {1, 1, clRed, "marker 1 outline, no yellow"},
                         {382, 100, clBtnFace, "no yellow edge"},
                         {1, 100, clBtnFace, "no yellow edge"},
                         {382, 5, clRed, "marker 2 outline, no yellow"},
                         {200, 3, clBlue, "run tour"},
                         {384, 100, clBlue, "run tour"},
                     });
}

TEST_F(RunMapTest, BeforeTheFirstIterationMarkersAlone) {
  // A count of 0 outweighs both the flag and the tours that SetUp has stored.
  State().IterationCount = 0;
  // This canvas begins in white, unlike the expected background, so a start drawing that did not
  // clear it would show in the comparison.
  Canvas start(MapWidth, MapHeight, clWhite);
  DrawRunStart(State(), start);
  DrawRunMap(State(), map_, true);
  EXPECT_EQ(map_.Pixels(), start.Pixels());
  ExpectPixels(map_, {
                         {1, 1, clRed, "marker 1"},
                         {398, 17, clRed, "marker 2, bottom-right corner"},
                         {384, 190, clRed, "marker 3"},
                         {1, 206, clRed, "marker 4"},
                         {200, 3, clBtnFace, "no tour"},
                         {0, 0, clBtnFace, "cleared"},
                     });

  // Zero tours, as at program start and after a clear: nothing indexes city 0.
  for (int p = 1; p <= 4; ++p) State().BestTourGlobal[p] = State().BestTourIteration[p] = 0;
  EXPECT_NO_THROW(DrawRunMap(State(), map_, true));
  // The canvas still held the previous drawing, so equality also means that drawing again leaves
  // nothing behind.
  EXPECT_EQ(map_.Pixels(), start.Pixels());
}

}  // namespace
