// Map scaling, the city marker, and building the city list by click, by typed row and by
// correction.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/problem/citymap.h"
#include "src/core/run/context.h"
#include "src/core/support/support.h"
#include "tests/support/memory_grid.h"
#include "tests/support/scripted_dialogs.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/font.h"

namespace {

// The scaling tests expect a pixel too large or too small for 32 bits to end on one of these two
// limits instead of wrapping round.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

using Row = std::array<std::string, 3>;
const Row kHeader = {"CIDADE", "COORD_X", "COORD_Y"};

// A fresh problem with a 100 by 100 map and the city panel as the parameter panel opens it: the
// header row, the open row 1, and a map painted blue so that every clear shows.
class CityMapTest : public ::testing::Test {
 protected:
  // With both extents at 100, one world unit is 4 pixels across and 2.08 pixels down, and y counts
  // up from pixel row 208. The pixel values expected below rest on this unless a test changes XMax
  // or YMax.
  void SetUp() override {
    state->XMax = 100;
    state->YMax = 100;
    grid.SetCell(0, 0, kHeader[0]);
    grid.SetCell(1, 0, kHeader[1]);
    grid.SetCell(2, 0, kHeader[2]);
    grid.SetCell(0, 1, "1");
    map.SetBrushColor(clBlue);
    map.FillRect(0, 0, MapWidth, MapHeight);
  }

  CityAddResult ClickAt(std::int32_t px, std::int32_t py) {
    // PlaceCityAtMouse takes no coordinates and works from the mouse fields in the state, so the
    // position has to be tracked first.
    TrackMouse(*state, px, py);
    return PlaceCityAtMouse(context->Problem, context->Separator, grid, map);
  }
  CityAddResult TypeAndAdd(const std::string& x, const std::string& y) {
    // Row 0 is the header, so city n sits in row n and the open row is CityCount + 1.
    grid.Type(state->CityCount + 1, x, y);
    return AddCityFromGrid(context->Problem, context->Separator, grid, map);
  }
  // The grid rows below the header.
  void ExpectRows(const std::vector<Row>& rows) const {
    std::vector<Row> expected{kHeader};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(grid.Rows(), expected);
  }
  // The map as a clear followed by markers 1, 2, ... at the given positions.
  void ExpectMarkers(const std::vector<PixelPoint>& markers) const {
    // The expected image is drawn with ClearMap and DrawCityMarker themselves, so this checks
    // positions, numbering and drawing order, not the look of a marker. Order matters where
    // markers overlap, because the later one covers the earlier. Blue left over from SetUp makes
    // the comparison fail.
    Canvas expected{MapWidth, MapHeight};
    ClearMap(expected);
    int number = 0;
    for (const PixelPoint& marker : markers) DrawCityMarker(expected, marker.X, marker.Y, ++number);
    EXPECT_TRUE(map.Pixels() == expected.Pixels());
  }

  // Members are initialised in the order they are declared: context is built from dialogs, and
  // state points into context, so these three must keep their order.
  ScriptedDialogs dialogs;
  std::unique_ptr<Context> context = std::make_unique<Context>(dialogs);
  ProblemState* state = &context->Problem;
  MemoryGrid grid;
  Canvas map{MapWidth, MapHeight};
};

// Everything a refused or full add must leave alone.
struct Snapshot {
  // Copies the values at construction, so it has to be built right before the call under test and
  // after the last change to the grid or the mouse.
  Snapshot(const ProblemState& state, const MemoryGrid& grid, const Canvas& map)
      : count(state.CityCount),
        x(state.CityX),
        y(state.CityY),
        mouse{state.MousePixelX, state.MousePixelY},
        mouseWorld{state.MouseWorldX, state.MouseWorldY},
        rows(grid.Rows()),
        pixels(map.Pixels()) {}
  void ExpectSame(const ProblemState& state, const MemoryGrid& grid, const Canvas& map) const {
    EXPECT_EQ(state.CityCount, count);
    EXPECT_TRUE(state.CityX == x);
    EXPECT_TRUE(state.CityY == y);
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ((PixelPoint{state.MousePixelX, state.MousePixelY}), mouse);
    EXPECT_EQ(state.MouseWorldX, mouseWorld[0]);
    EXPECT_EQ(state.MouseWorldY, mouseWorld[1]);
    EXPECT_EQ(grid.Rows(), rows);
    EXPECT_TRUE(map.Pixels() == pixels);
  }

  int count;
  Slots<double> x, y;
  PixelPoint mouse;
  std::array<double, 2> mouseWorld;
  std::vector<Row> rows;
  std::vector<Color> pixels;
};

// --- Scaling and clamp ---------------------------------------------------------------------------

struct AxisCase {
  double extent;
  double world;
  std::int32_t pixel;    // unclamped
  std::int32_t clamped;  // the marker's coordinate
};

// The pixel is 400 * x / XMax, and a tie goes to the even neighbour: 12.5 gives 12, 37.5 gives 38
// and -0.5 gives 0. For XMax 1.6 and x 0.17 the decimal result would be 42.5, but the stored
// doubles put the product just above it, hence 43; 0.19 falls just below 47.5, hence 47.
TEST_F(CityMapTest, WorldToPixelXRoundsTiesToEvenAndSaturates) {
  const AxisCase cases[] = {
      {100, 0, 0, 3},
      {100, 50, 200, 200},
      {100, 96.75, 387, 387},
      {100, 97, 388, 384},
      {100, 100, 400, 384},
      {100, -5, -20, 3},
      {32, 1, 12, 12},  // 12.5
      {32, 3, 38, 38},  // 37.5
      {800, -1, 0, 3},  // -0.5
      // Half-integers in double precision that the extended product puts to either side.
      {1.6, 0.17, 43, 43},
      {1.6, 0.19, 47, 47},
      {100, 1e300, kIntMax, 384},
      {100, -1e300, kIntMin, 3},
      {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), kIntMax, 384},
  };
  for (const AxisCase& c : cases) {
    state->XMax = c.extent;
    const std::int32_t pixel = WorldToPixelX(*state, c.world);
    EXPECT_EQ(pixel, c.pixel) << "XMax " << c.extent << ", x " << c.world;
    // The other coordinate is a fixed 100, which lies inside the clamp range, so a failure here
    // concerns the axis under test.
    EXPECT_EQ(ClampMarker(pixel, 100).X, c.clamped) << "XMax " << c.extent << ", x " << c.world;
  }
}

TEST_F(CityMapTest, WorldToPixelYCountsRowsDownwards) {
  const AxisCase cases[] = {
      {100, 100, 0, 3},         {100, 50, 104, 104},
      {100, 6.5, 194, 194},                         // 194.48
      {100, 6, 196, 192},                           // 195.52
      {100, 0, 208, 192},       {32, 3, 188, 188},  // 188.5
      {32, 5, 176, 176},                            // 175.5
      {1.6, 0.15, 189, 189},    {1.6, 1.55, 7, 7},
      {100, 1e300, kIntMin, 3}, {100, -1e300, kIntMax, 192},
  };
  for (const AxisCase& c : cases) {
    state->YMax = c.extent;
    const std::int32_t pixel = WorldToPixelY(*state, c.world);
    EXPECT_EQ(pixel, c.pixel) << "YMax " << c.extent << ", y " << c.world;
    EXPECT_EQ(ClampMarker(100, pixel).Y, c.clamped) << "YMax " << c.extent << ", y " << c.world;
  }
}

// The way back is x = px * XMax / 400 and y = (208 - py) * YMax / 208, with neither rounding nor
// clamping. Pixel row 207 gives 100 / 208, about 0.4808, and the pixel (-4, 212) outside the map
// gives negative coordinates.
TEST_F(CityMapTest, PixelToWorldKeepsTheUnroundedValue) {
  struct Case {
    std::int32_t px, py;
    double x, y;
  };
  const Case cases[] = {
      {200, 104, 50, 50},
      {0, 208, 0, 0},
      {400, 0, 100, 100},
      {1, 207, 0.25, 100.0 / 208},
      {-4, 212, -1, 100.0 * -4 / 208},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PixelToWorldX(*state, c.px), c.x) << c.px;
    EXPECT_DOUBLE_EQ(PixelToWorldY(*state, c.py), c.y) << c.py;
  }
}

// Columns 3 to 387 and rows 3 to 195 pass unchanged. Anything lower becomes 3, but anything higher
// goes to 384 or 192 and not to the last value allowed, so 387 stays while 388 becomes 384.
TEST(ClampMarkerTest, FallsBackByFourAtTheFarEdges) {
  struct Case {
    std::int32_t in, column, row;
  };
  // The same input as a column and as a row.
  const Case cases[] = {
      {kIntMin, 3, 3}, {-5, 3, 3},      {2, 3, 3},       {3, 3, 3},       {4, 4, 4},
      {192, 192, 192}, {193, 193, 193}, {195, 195, 195}, {196, 196, 192}, {197, 197, 192},
      {385, 385, 192}, {387, 387, 192}, {388, 384, 192}, {400, 384, 192}, {kIntMax, 384, 192},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampMarker(c.in, c.in), (PixelPoint{c.column, c.row})) << c.in;
  }
}

// CityPosition joins scaling and clamping. City 2 at (10, 20) gives column 40 and row 208 - 41.6 =
// 166.4, so 166. City 3 saturates at the low limit on both axes before the clamp brings it to 3.
TEST_F(CityMapTest, CityPositionClampsTheStoredCoordinates) {
  state->CityX[1] = 100;
  state->CityY[1] = 0;
  state->CityX[2] = 10;
  state->CityY[2] = 20;
  state->CityX[3] = -1e300;
  state->CityY[3] = 1e300;
  EXPECT_EQ(CityPosition(*state, 1), (PixelPoint{384, 192}));
  EXPECT_EQ(CityPosition(*state, 2), (PixelPoint{40, 166}));
  EXPECT_EQ(CityPosition(*state, 3), (PixelPoint{3, 3}));
}

// --- Marker and clear ----------------------------------------------------------------------------

TEST(CityMarkerTest, RedBoxWithTheNumberOnButtonFace) {
  Canvas canvas{40, 40, clWhite};
  // The box reaches from 2 pixels before the given point to 14 pixels after it on both axes, here
  // 1 to 17, and the text starts at the point itself.
  DrawCityMarker(canvas, 3, 3, 42);

  // The number is drawn alone on a second canvas with the same brush, so its pixels can serve as
  // the reference whatever the font's glyphs look like.
  Canvas text{40, 40, clWhite};
  text.SetBrushColor(clBtnFace);
  text.TextOut(3, 3, "42");
  const int textRight = 3 + 2 * FontCellWidth;
  const int textBottom = 3 + FontCellHeight;

  // Counts text pixels that differ from the background. Without it the loop would also pass if
  // both canvases had drawn no digits at all.
  int ink = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      Color expected = clBtnFace;
      if (x < 1 || x > 17 || y < 1 || y > 17) {
        expected = clWhite;
      } else if (x == 1 || x == 17 || y == 1 || y == 17) {
        expected = clRed;
      } else if (x >= 3 && x < textRight && y >= 3 && y < textBottom) {
        expected = text.Pixel(x, y);
        if (expected != clBtnFace) ++ink;
      }
      ASSERT_EQ(canvas.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_GT(ink, 0) << "the number shows";
  // The marker leaves its own colours set on the canvas, so whoever draws next must choose pen and
  // brush again.
  EXPECT_EQ(canvas.PenColor(), clRed);
  EXPECT_EQ(canvas.BrushColor(), clBtnFace);
}

// A marker at column 387 spans columns 385 to 401 and one at row 195 spans rows 193 to 209. The
// left and top edges are there, while column 400 and row 208 show no closing edge.
TEST(CityMarkerTest, LosesItsLastColumnOrRowAtTheImageEdge) {
  Canvas canvas{MapWidth, MapHeight, clWhite};
  DrawCityMarker(canvas, 387, 100, 1);
  DrawCityMarker(canvas, 100, 195, 2);
  for (int y = 99; y <= 113; ++y) {
    EXPECT_EQ(canvas.Pixel(385, y), clRed) << y;
    EXPECT_NE(canvas.Pixel(400, y), clRed) << y;
  }
  // Rows 98 and 114 are the box's horizontal edges and run on into column 400. This is why the
  // loop above stops one row short of each.
  EXPECT_EQ(canvas.Pixel(400, 98), clRed);
  EXPECT_EQ(canvas.Pixel(400, 114), clRed);
  for (int x = 99; x <= 111; ++x) {
    EXPECT_EQ(canvas.Pixel(x, 193), clRed) << x;
    EXPECT_NE(canvas.Pixel(x, 208), clRed) << x;
  }
}

TEST(ClearMapTest, PaintsEveryPixelAndLeavesPenAndBrushButtonFace) {
  Canvas canvas{MapWidth, MapHeight, clWhite};
  // Gives ClearMap something to paint over and leaves the pen red, so the pen colour checked below
  // must come from ClearMap.
  DrawCityMarker(canvas, 200, 100, 7);
  ClearMap(canvas);
  EXPECT_TRUE(canvas.Pixels() ==
              std::vector<Color>(static_cast<std::size_t>(MapWidth * MapHeight), clBtnFace));
  EXPECT_EQ(canvas.PenColor(), clBtnFace);
  EXPECT_EQ(canvas.BrushColor(), clBtnFace);
}

// --- Mouse and click -----------------------------------------------------------------------------

TEST_F(CityMapTest, MouseMoveKeepsThePixelUncheckedAndItsWorldPosition) {
  TrackMouse(*state, 200, 104);
  EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), (PixelPoint{200, 104}));
  EXPECT_EQ(state->MouseWorldX, 50);
  EXPECT_EQ(state->MouseWorldY, 50);
  // A position off the map is stored as it comes, and the world value follows it: -7 * 0.25 =
  // -1.75. Clamping happens later, when a city is placed.
  TrackMouse(*state, -7, 500);
  EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), (PixelPoint{-7, 500}));
  EXPECT_EQ(state->MouseWorldX, -1.75);
}

TEST_F(CityMapTest, FirstClickClearsTheMapAndOpensRowTwo) {
  // Text already typed into the open row has to give way to the coordinates of the click.
  grid.Type(1, "typed", "over");
  ASSERT_EQ(ClickAt(200, 104), CityAddResult::Added);
  EXPECT_EQ(state->CityCount, 1);
  EXPECT_EQ(CityCountText(*state), "Cidades : 1");
  EXPECT_EQ(state->CityX[1], 50);
  EXPECT_EQ(state->CityY[1], 50);
  ExpectRows({{"1", "50.00", "50.00"}, {"2", "", ""}});
  ExpectMarkers({{200, 104}});
}

TEST_F(CityMapTest, ClickStoresTheShownTextButMarksTheClickedPixel) {
  // At this extent one pixel is 0.0025 units, finer than the two decimals shown, so the stored
  // value can lose the exact pixel. Column 201 is 0.5025, is stored as 0.5, and 0.5 scales back to
  // column 200.
  state->XMax = 1;
  ASSERT_EQ(ClickAt(201, 104), CityAddResult::Added);
  EXPECT_EQ(state->CityX[1], 0.5);  // 0.5025 shown as .50
  ExpectRows({{"1", ".50", "50.00"}, {"2", "", ""}});
  ExpectMarkers({{201, 104}});
  // The redraw from the stored values moves it.
  CorrectCityList(context->Problem, context->Separator, grid, map);
  ExpectMarkers({{200, 104}});
}

// Placing a city writes the clamped marker position back into the mouse pixel fields, while the
// coordinates come from the unclamped click: a click at (390, 197) stores x 97.5 although its
// marker stands at column 384.
TEST_F(CityMapTest, ClickAtTheEdgesClampsTheMarkerAndKeepsItInTheMouseFields) {
  struct Case {
    std::int32_t px, py;
    double x, y;
    PixelPoint marker;
  };
  const Case cases[] = {
      {0, 0, 0, 100, {3, 3}},
      {400, 208, 100, 0, {384, 192}},
      {386, 194, 96.5, 100.0 * 14 / 208, {386, 194}},
      {390, 197, 97.5, 100.0 * 11 / 208, {384, 192}},
  };
  std::vector<PixelPoint> markers;
  for (const Case& c : cases) {
    ASSERT_EQ(ClickAt(c.px, c.py), CityAddResult::Added);
    const int n = state->CityCount;
    markers.push_back(c.marker);
    // The stored value went through two-decimal text, so it may be off by half a hundredth: 100 *
    // 14 / 208 is about 6.7308 and is stored as 6.73.
    EXPECT_NEAR(state->CityX[n], c.x, 0.005) << c.px;
    EXPECT_NEAR(state->CityY[n], c.y, 0.005) << c.py;
    EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), c.marker) << c.px;
  }
  ExpectMarkers(markers);
  // The header, four cities and the new open row.
  EXPECT_EQ(grid.RowCount(), 6);
}

// --- Typed row ("Adicionar") ---------------------------------------------------------------------

TEST_F(CityMapTest, TypedRowBecomesCityOneAtItsComputedPosition) {
  ASSERT_EQ(TypeAndAdd("10", "20"), CityAddResult::Added);
  EXPECT_EQ(state->CityCount, 1);
  EXPECT_EQ(state->CityX[1], 10);
  EXPECT_EQ(state->CityY[1], 20);
  // Adding a typed row also moves the mouse pixel fields to the new marker, although no mouse
  // event took place.
  EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), (PixelPoint{40, 166}));
  ExpectRows({{"1", "10", "20"}, {"2", "", ""}});
  ExpectMarkers({{40, 166}});
}

// Only the marker is clamped, not the value. An x of 150 scales to column 600 and is drawn at 384,
// a y of -1 scales to row 210 and is drawn at 192, and 12.3456 keeps all its decimals in the
// state.
TEST_F(CityMapTest, TypedCoordinatesAreStoredAsTypedEvenOffTheMap) {
  struct Case {
    const char* x;
    const char* y;
    double storedX, storedY;
    PixelPoint marker;
  };
  const Case cases[] = {
      {"150", "50", 150, 50, {384, 104}},
      {"-5", "-1", -5, -1, {3, 192}},
      {"12.3456", "1e300", 12.3456, 1e300, {49, 3}},
  };
  std::vector<PixelPoint> markers;
  for (const Case& c : cases) {
    ASSERT_EQ(TypeAndAdd(c.x, c.y), CityAddResult::Added) << c.x;
    const int n = state->CityCount;
    markers.push_back(c.marker);
    EXPECT_EQ(state->CityX[n], c.storedX) << c.x;
    EXPECT_EQ(state->CityY[n], c.storedY) << c.y;
    EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), c.marker) << c.x;
  }
  ExpectMarkers(markers);
}

TEST_F(CityMapTest, AddRewritesStoredRowsEvenWhenTheNewCityIsRefused) {
  ASSERT_EQ(TypeAndAdd("12.34560", "7"), CityAddResult::Added);  // stored 12.3456
  ASSERT_EQ(ClickAt(49, 104), CityAddResult::Added);             // 12.25 and 50
  grid.SetCell(2, 1, "77");  // an edit that only "Corrigir" would take over
  ExpectRows({{"1", "12.34560", "77"}, {"2", "12.25", "50.00"}, {"3", "", ""}});

  // ExpectSame would not do here, because the grid rows are meant to change; the other values are
  // compared one by one.
  const Snapshot before(*state, grid, map);
  ASSERT_EQ(AddCityFromGrid(context->Problem, context->Separator, grid, map),
            CityAddResult::Refused);
  ExpectRows({{"1", "12.3456", "7"}, {"2", "12.25", "50"}, {"3", "", ""}});
  EXPECT_EQ(state->CityCount, 2);
  EXPECT_TRUE(state->CityX == before.x);
  EXPECT_TRUE(state->CityY == before.y);
  EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), before.mouse);
  EXPECT_TRUE(map.Pixels() == before.pixels);
}

TEST_F(CityMapTest, OpenRowThatDoesNotParseChangesNothing) {
  ASSERT_EQ(TypeAndAdd("10", "20"), CityAddResult::Added);
  // Moves the mouse away from the marker of the city just added, so a refused add that still wrote
  // the mouse fields would be noticed.
  TrackMouse(*state, 123, 45);
  struct Case {
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"", ""}, {"10", ""}, {"", "10"}, {" ", " "}, {"abc", "1"}, {"1", "2x"}, {"1,5", "2"},
  };
  for (const Case& c : cases) {
    grid.Type(2, c.x, c.y);
    // The whole grid can be compared here because row 1 already holds the text that the rewrite
    // produces, 10 and 20.
    const Snapshot before(*state, grid, map);
    EXPECT_EQ(AddCityFromGrid(context->Problem, context->Separator, grid, map),
              CityAddResult::Refused)
        << "'" << c.x << "', '" << c.y << "'";
    before.ExpectSame(*state, grid, map);
  }
}

// The click at (1, 207) gives 0.25 and about 0.4808, shown as ,25 and ,48. The two-decimal text
// has no leading zero but the general text has one, so row 1 changes to 0,25 once the next add
// rewrites it.
TEST_F(CityMapTest, CommaSeparatorIsWrittenAndReadBack) {
  context->Separator = ',';
  ASSERT_EQ(ClickAt(1, 207), CityAddResult::Added);
  ExpectRows({{"1", ",25", ",48"}, {"2", "", ""}});
  EXPECT_EQ(state->CityX[1], 0.25);
  EXPECT_EQ(state->CityY[1], 0.48);
  ASSERT_EQ(TypeAndAdd("1,5", "2,25"), CityAddResult::Added);
  EXPECT_EQ(state->CityX[2], 1.5);
  EXPECT_EQ(grid.Cell(1, 1), "0,25");  // rewritten with the general text
}

// --- The 43rd city
// --------------------------------------------------------------------------------

class FullListTest : public CityMapTest {
 protected:
  void SetUp() override {
    // The base set-up must come first: the clicks need the map extents, the header and the open
    // row. A failed assertion in here keeps the test body from running.
    CityMapTest::SetUp();
    for (int i = 0; i < CityCapacity; ++i)
      ASSERT_EQ(ClickAt(10 + 9 * i, 100), CityAddResult::Added);
    ASSERT_EQ(state->CityCount, CityCapacity);
  }
};

TEST_F(FullListTest, ClickIsRefusedWithNothingChanged) {
  // Beyond the clamp limit on both axes, so a click that got as far as placing the marker would
  // change the mouse fields to (384, 192).
  TrackMouse(*state, 390, 200);  // a click would clamp this
  const Snapshot before(*state, grid, map);
  EXPECT_EQ(PlaceCityAtMouse(context->Problem, context->Separator, grid, map), CityAddResult::Full);
  before.ExpectSame(*state, grid, map);
}

TEST_F(FullListTest, AddStillRewritesTheRowsThenRefuses) {
  // A row that parses, so the full list is what turns it away and the result is Full, not Refused.
  grid.Type(CityCapacity + 1, "1", "2");
  // City 5 was clicked at column 46, which is 11.5, so the click shows 11.50 where the general
  // text is 11.5. The difference makes the rewrite visible.
  const std::string shown = grid.Cell(1, 5);
  ASSERT_NE(shown, FloatText(state->CityX[5], context->Separator));  // two-decimal text of a click
  const Snapshot before(*state, grid, map);
  EXPECT_EQ(AddCityFromGrid(context->Problem, context->Separator, grid, map), CityAddResult::Full);
  EXPECT_EQ(grid.Cell(1, 5), FloatText(state->CityX[5], context->Separator));
  // No further row is opened: the header, the stored cities and the open row, whose typed text
  // stays as it was.
  EXPECT_EQ(grid.RowCount(), CityCapacity + 2);
  EXPECT_EQ(grid.Cell(1, CityCapacity + 1), "1");
  EXPECT_EQ(state->CityCount, CityCapacity);
  EXPECT_TRUE(state->CityX == before.x);
  EXPECT_EQ(state->MousePixelX, before.mouse.X);
  EXPECT_TRUE(map.Pixels() == before.pixels);
}

// --- Correction ("Corrigir") ---------------------------------------------------------------------

TEST_F(CityMapTest, CorrectionWithoutEditsRewritesTextsAndRedraws) {
  ASSERT_EQ(ClickAt(200, 104), CityAddResult::Added);
  ASSERT_EQ(TypeAndAdd("12.34560", "7"), CityAddResult::Added);
  grid.Type(3, "99", "99");  // typed into the open row, not added
  TrackMouse(*state, 5, 6);
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityCount, 2);
  EXPECT_EQ(state->CityX[2], 12.3456);
  // The open row is blanked with single spaces, not emptied, and its 99 is dropped without
  // becoming a city.
  ExpectRows({{"1", "50", "50"}, {"2", "12.3456", "7"}, {"3", " ", " "}});
  ExpectMarkers({{200, 104}, {49, 193}});
  // Correction redraws from the stored cities and leaves the mouse fields alone, unlike an add.
  EXPECT_EQ((PixelPoint{state->MousePixelX, state->MousePixelY}), (PixelPoint{5, 6}));
  // The blank open row is refused by "Adicionar".
  EXPECT_EQ(AddCityFromGrid(context->Problem, context->Separator, grid, map),
            CityAddResult::Refused);
  EXPECT_EQ(state->CityCount, 2);
}

struct SpoiltRow {
  // Becomes the last part of the test's name, so it has to be unique within the suite and made of
  // letters and digits.
  const char* name;
  const char* x;
  const char* y;
};

class CorrectionDropTest : public CityMapTest, public ::testing::WithParamInterface<SpoiltRow> {};

// Five cities, row 2 spoilt: the cities of rows 3 to 5 move up and become 2 to 4.
TEST_P(CorrectionDropTest, DropsTheRowAndRenumbers) {
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(TypeAndAdd(IntText(10 * i), IntText(20 * i)), CityAddResult::Added);
  }
  // Replaces the row of city (20, 40). In the case with x 99 and y abc the x does parse, so the
  // checks below also show that half a row does not get into the list.
  grid.Type(2, GetParam().x, GetParam().y);
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityCount, 4);
  const double xs[] = {10, 30, 40, 50};
  const double ys[] = {20, 60, 80, 100};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(state->CityX[j], xs[j - 1]) << j;
    EXPECT_EQ(state->CityY[j], ys[j - 1]) << j;
  }
  ExpectRows({{"1", "10", "20"},
              {"2", "30", "60"},
              {"3", "40", "80"},
              {"4", "50", "100"},
              {"5", " ", " "}});
  // Numbers follow the new order: the former city 3 at (30, 60) is now marker 2 at column 120 and
  // row 83, from 83.2. The last city lies at the top of the map, where row 0 is clamped to 3.
  ExpectMarkers({{40, 166}, {120, 83}, {160, 42}, {200, 3}});
}

INSTANTIATE_TEST_SUITE_P(Rows, CorrectionDropTest,
                         ::testing::Values(SpoiltRow{"XEmptied", "", "40"},
                                           SpoiltRow{"YSpoiltAfterANewX", "99", "abc"},
                                           SpoiltRow{"BlankX", "  ", "40"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CityMapTest, CorrectionTakesOverAnEditedValue) {
  ASSERT_EQ(TypeAndAdd("10", "50"), CityAddResult::Added);
  ExpectMarkers({{40, 104}});
  grid.SetCell(1, 1, "90");
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityX[1], 90);
  ExpectMarkers({{360, 104}});
}

TEST_F(CityMapTest, CorrectionWithEveryRowSpoiltEmptiesTheList) {
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(ClickAt(50 * i, 100), CityAddResult::Added);
  // Spoils one cell per row in turn: odd rows get x in the y column, even rows an empty text in
  // the x column. Either cell is enough to drop its row.
  for (int r = 1; r <= 4; ++r) grid.SetCell(1 + r % 2, r, r % 2 == 0 ? "" : "x");
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityCount, 0);
  EXPECT_EQ(CityCountText(*state), "Cidades : 0");
  // With no city left the open row is row 1 and its cells are empty, not the single spaces that
  // follow a list with cities in it.
  ExpectRows({{"1", "", ""}});
  ExpectMarkers({});
}

TEST_F(CityMapTest, CorrectionOfAnEmptyListLeavesTheEmptyPanel) {
  // With no stored city this is the open row, so even two numbers that parse are discarded and not
  // taken over.
  grid.Type(1, "3", "4");
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityCount, 0);
  ExpectRows({{"1", "", ""}});
  ExpectMarkers({});
}

// An add leaves the typed text in the grid, so the first correction still reads all the digits and
// stores that value, then writes the shorter general text. The second correction reads this
// shorter text, and the stored value moves slightly. From then on text and value reproduce each
// other.
TEST_F(CityMapTest, CorrectionShortensLongTextsOnceThenKeepsThem) {
  const std::string longText = "0.12345678901234567";
  ASSERT_EQ(TypeAndAdd(longText, "1.5"), CityAddResult::Added);
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityX[1], ParseReal(longText, context->Separator));
  const std::string shown = grid.Cell(1, 1);
  EXPECT_EQ(shown, FloatText(ParseReal(longText, context->Separator), context->Separator));
  CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(state->CityX[1], ParseReal(shown, context->Separator));
  EXPECT_NE(state->CityX[1], ParseReal(longText, context->Separator));
  // Further presses must not drift: the shortened text has to parse to a value that gives the same
  // text again.
  for (int press = 0; press < 3; ++press)
    CorrectCityList(context->Problem, context->Separator, grid, map);
  EXPECT_EQ(grid.Cell(1, 1), shown);
  EXPECT_EQ(state->CityX[1], ParseReal(shown, context->Separator));
  EXPECT_EQ(state->CityY[1], 1.5);
}

}  // namespace
