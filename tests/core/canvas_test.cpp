// The drawing surface's raster rules and its built-in font.
#include "toolkit/plain/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/plain/font.h"

namespace {

// Checks a drawing surface pixel by pixel: shapes, lines and text are drawn on small images, and
// the result is compared with pictures typed as text, with a second drawing or with the font's own
// glyph rows. The fixture gives the pen, the brush, the font and the background one colour each
// and turns an image into letters, so a failed comparison shows which tool painted what. The cases
// rest on shared rules: boxes leave out their right and bottom edge, lines leave out their end
// point, and text paints whole cells. Each table case draws on a canvas of its own, so nothing
// carries over from one to the next.
constexpr Color kBack = 0x111111;
constexpr Color kPen = 0xAA0000;
constexpr Color kBrush = 0x00BB00;
constexpr Color kInk = 0x0000CC;

// A canvas with colours that cannot be mistaken for one another, shown as text: one line per
// row, '.' for the background, 'P' pen, 'B' brush, 'F' font, '?' anything else.
class CanvasPicture : public ::testing::Test {
 protected:
  // Sets the colours but not the pen's position, so the line tests call MoveTo before their first
  // LineTo.
  static Canvas Make(int width, int height) {
    Canvas canvas(width, height, kBack);
    canvas.SetPenColor(kPen);
    canvas.SetBrushColor(kBrush);
    canvas.SetFontColor(kInk);
    return canvas;
  }

  // Rows run from the top down and each ends in a newline, so row y starts at character y *
  // (Width() + 1). The expected pictures and the substr in the joined-lines test depend on that
  // layout.
  static std::string Picture(const Canvas& canvas) {
    std::string text;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const Color c = canvas.Pixel(x, y);
        text += c == kBack ? '.' : c == kPen ? 'P' : c == kBrush ? 'B' : c == kInk ? 'F' : '?';
      }
      text += '\n';
    }
    return text;
  }

  // A set holds each point once in a fixed order, so two lines can be compared by what they cover,
  // whatever order they were drawn in.
  static std::set<std::pair<int, int>> PenPixels(const Canvas& canvas) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        if (canvas.Pixel(x, y) == kPen) pixels.insert({x, y});
      }
    }
    return pixels;
  }
};

TEST(CanvasStart, IsFilledWithTheBackgroundAndHasTheClassicDefaults) {
  const Canvas canvas(5, 3, clTeal);
  EXPECT_EQ(canvas.Width(), 5);
  EXPECT_EQ(canvas.Height(), 3);
  // 15 is 5 * 3: comparing whole vectors checks the number of pixels along with their colour.
  EXPECT_EQ(canvas.Pixels(), std::vector<Color>(15, clTeal));
  EXPECT_EQ(canvas.PenColor(), clBlack);
  EXPECT_EQ(canvas.BrushColor(), clWhite);
  EXPECT_EQ(canvas.FontColor(), clWindowText);
}

// The corners go to the canvas unchanged. x2 and y2 are the first column and row not covered: 1,
// 1, 6, 5 paints columns 1 to 5 and rows 1 to 4.
struct BoxCase {
  const char* name;
  bool outlined;  // Rectangle, else FillRect
  int x1, y1, x2, y2;
  const char* picture;
};

TEST_F(CanvasPicture, RectanglesCoverTheirCellsWithTheRightAndBottomEdgeLeftOut) {
  // The outline belongs to the box and not to the visible part of it. For -1, -1, 9, 7 it lies in
  // columns -1 and 8 and rows -1 and 6, all off the 8 by 6 image, so only brush shows; with 0, 0,
  // 8, 6 it falls on columns 0 and 7 and rows 0 and 5.
  const BoxCase cases[] = {
      {"outline and fill", true, 1, 1, 6, 5,
       "........\n"
       ".PPPPP..\n"
       ".PBBBP..\n"
       ".PBBBP..\n"
       ".PPPPP..\n"
       "........\n"},
      {"one cell is all outline", true, 2, 2, 3, 3,
       "........\n"
       "........\n"
       "..P.....\n"
       "........\n"
       "........\n"
       "........\n"},
      {"two by two has no inside", true, 2, 2, 4, 4,
       "........\n"
       "........\n"
       "..PP....\n"
       "..PP....\n"
       "........\n"
       "........\n"},
      {"empty width draws nothing", true, 3, 1, 3, 5,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"reversed corners draw nothing", true, 5, 4, 1, 1,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"fill has no outline", false, 1, 1, 4, 3,
       "........\n"
       ".BBB....\n"
       ".BBB....\n"
       "........\n"
       "........\n"
       "........\n"},
      {"the whole image and beyond is all inside", true, -1, -1, 9, 7,
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"},
      {"the image's own size puts the outline on its border", true, 0, 0, 8, 6,
       "PPPPPPPP\n"
       "PBBBBBBP\n"
       "PBBBBBBP\n"
       "PBBBBBBP\n"
       "PBBBBBBP\n"
       "PPPPPPPP\n"},
      {"the widest coordinates do not overflow", true, INT_MIN, INT_MIN, INT_MAX, INT_MAX,
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"
       "BBBBBBBB\n"},
  };
  for (const BoxCase& c : cases) {
    Canvas canvas = Make(8, 6);
    if (c.outlined) {
      canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    } else {
      canvas.FillRect(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  const char* picture;
};

TEST_F(CanvasPicture, LinesLeaveOutTheirEndPoint) {
  // Worked for "steep", 1, 0 to 3, 5: x grows by 0.4 a row, giving 1, 1.4, 1.8, 2.2, 2.6, which
  // round to 1, 1, 2, 2, 3. The reversed cases keep the same rounding and only swap which end is
  // missing; "shallow reversed" still sends the half at x = 1 to row 1.
  const LineCase cases[] = {
      {"zero length", 2, 2, 2, 2,
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"rightwards", 1, 1, 5, 1,
       "........\n"
       ".PPPP...\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"leftwards", 5, 1, 1, 1,
       "........\n"
       "..PPPP..\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"downwards", 2, 0, 2, 4,
       "..P.....\n"
       "..P.....\n"
       "..P.....\n"
       "..P.....\n"
       "........\n"
       "........\n"},
      {"upwards", 2, 4, 2, 0,
       "........\n"
       "..P.....\n"
       "..P.....\n"
       "..P.....\n"
       "..P.....\n"
       "........\n"},
      {"diagonal", 0, 0, 4, 4,
       "P.......\n"
       ".P......\n"
       "..P.....\n"
       "...P....\n"
       "........\n"
       "........\n"},
      // Exact halves (x = 1 and x = 3) go to the lower row, the larger coordinate.
      {"shallow", 0, 0, 4, 2,
       "P.......\n"
       ".PP.....\n"
       "...P....\n"
       "........\n"
       "........\n"
       "........\n"},
      {"steep", 1, 0, 3, 5,
       ".P......\n"
       ".P......\n"
       "..P.....\n"
       "..P.....\n"
       "...P....\n"
       "........\n"},
      {"steep reversed", 3, 5, 1, 0,
       "........\n"
       ".P......\n"
       "..P.....\n"
       "..P.....\n"
       "...P....\n"
       "...P....\n"},
      {"shallow reversed", 4, 2, 0, 0,
       "........\n"
       ".PP.....\n"
       "...PP...\n"
       "........\n"
       "........\n"
       "........\n"},
  };
  for (const LineCase& c : cases) {
    Canvas canvas = Make(8, 6);
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

TEST_F(CanvasPicture, JoinedLinesStartWhereThePreviousOneEndedAndDrawEachCornerOnce) {
  Canvas canvas = Make(8, 6);
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 1);
  // The first line left out (5, 1) and this one starts there, so the corner is painted by the
  // second line alone. (5, 4) stays blank because no further line starts from it.
  canvas.LineTo(5, 4);
  canvas.MoveTo(0, 5);  // moving draws nothing
  EXPECT_EQ(Picture(canvas),
            "........\n"
            ".PPPPP..\n"
            ".....P..\n"
            ".....P..\n"
            "........\n"
            "........\n");
  canvas.LineTo(3, 5);
  // Each row is eight letters and a newline, so row 5 starts at character 45.
  EXPECT_EQ(Picture(canvas).substr(5 * 9), "PPP.....\n");
}

// Over every pair of points of a small grid: a line is one pixel per step along its longer axis,
// connected, and the same whichever way it is drawn apart from the end left out.
TEST_F(CanvasPicture, LinesAreConnectedAndDirectionIndependent) {
  // 35 points give 1225 ordered pairs, few enough to try them all, a point with itself included.
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  for (int a = 0; a < kWidth * kHeight; ++a) {
    for (int b = 0; b < kWidth * kHeight; ++b) {
      // Points are counted row by row: 9 is x = 9 % 7 = 2, y = 9 / 7 = 1.
      const int ax = a % kWidth, ay = a / kWidth, bx = b % kWidth, by = b / kWidth;
      Canvas forward = Make(kWidth, kHeight);
      forward.MoveTo(ax, ay);
      forward.LineTo(bx, by);
      Canvas backward = Make(kWidth, kHeight);
      backward.MoveTo(bx, by);
      backward.LineTo(ax, ay);

      auto there = PenPixels(forward);
      auto back = PenPixels(backward);
      const int dx = std::abs(bx - ax);
      const int dy = std::abs(by - ay);
      // On an exact diagonal both axes advance one pixel per step, so giving the tie to x changes
      // nothing.
      const bool xMajor = dx >= dy;
      // One pixel per step with the end left out: (0, 0) to (4, 2) has 4 pixels, and a point to
      // itself has none.
      ASSERT_EQ(there.size(), static_cast<std::size_t>(std::max(dx, dy)))
          << ax << "," << ay << " -> " << bx << "," << by;
      ASSERT_EQ(there.count({bx, by}), 0U);
      std::vector<std::pair<int, int>> alongMajor;  // (major, minor), in order
      for (const auto& [x, y] : there)
        alongMajor.push_back(xMajor ? std::pair{x, y} : std::pair{y, x});
      std::sort(alongMajor.begin(), alongMajor.end());
      // Starting at 1 lets an empty line or a single pixel pass. A step of exactly 1 along the
      // longer axis rules out both a gap and two pixels in one column, and at most 1 across keeps
      // neighbours touching.
      for (std::size_t i = 1; i < alongMajor.size(); ++i) {
        ASSERT_EQ(alongMajor[i].first, alongMajor[i - 1].first + 1);
        ASSERT_LE(std::abs(alongMajor[i].second - alongMajor[i - 1].second), 1);
      }
      // Each direction lacks its own end, so both ends are put back before comparing. The sets
      // then differ if exact halves were rounded by the direction of travel instead of towards the
      // larger coordinate.
      there.insert({bx, by});
      back.insert({ax, ay});
      ASSERT_EQ(there, back) << ax << "," << ay << " <-> " << bx << "," << by;
    }
  }
}

TEST_F(CanvasPicture, FarOffLinesDrawWhatTheirNearPartDraws) {
  // The near line lies on the same straight line, runs the same way and still spans the image, so
  // both must paint the same pixels. From INT_MIN to INT_MAX the distance is 2^32 - 1, more than
  // an int holds.
  struct Far {
    const char* name;
    int farX0, farY0, farX1, farY1;
    int nearX0, nearY0, nearX1, nearY1;
  };
  const Far cases[] = {
      {"slope one half", -2000000000, -1000000000, 2000000000, 1000000000, -20, -10, 20, 10},
      {"reversed", 2000000000, 1000000000, -2000000000, -1000000000, 20, 10, -20, -10},
      {"steep", 7, -2000000000, 7, 2000000000, 7, -20, 7, 20},
      {"widest diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, -20, -20, 20, 20},
      {"widest diagonal reversed", INT_MAX, INT_MAX, INT_MIN, INT_MIN, 20, 20, -20, -20},
      {"widest row", INT_MIN, 3, INT_MAX, 3, -20, 3, 20, 3},
  };
  for (const Far& c : cases) {
    Canvas far = Make(10, 8);
    far.MoveTo(c.farX0, c.farY0);
    far.LineTo(c.farX1, c.farY1);
    Canvas near = Make(10, 8);
    near.MoveTo(c.nearX0, c.nearY0);
    near.LineTo(c.nearX1, c.nearY1);
    EXPECT_EQ(Picture(far), Picture(near)) << c.name;
    // Two blank pictures would also be equal, so the far line has to leave some ink.
    EXPECT_FALSE(PenPixels(far).empty()) << c.name;
  }
}

// What is drawn partly outside the image is what a larger image would show of it, cut to the
// smaller one: nothing is lost inside and nothing wraps around from outside.
TEST_F(CanvasPicture, DrawingPartlyOutsideIsCutAtTheEdges) {
  constexpr int kWidth = 10;
  constexpr int kHeight = 8;
  // Coordinates in the cases run from -5 to 15. Shifted by 20 they become 15 to 35, inside the 50
  // by 48 image, so the large canvas shows the shapes whole where the small one must cut them.
  constexpr int kMargin = 20;
  using Draw = std::function<void(Canvas&, int, int)>;  // draws with its origin shifted by dx, dy
  const std::pair<const char*, Draw> cases[] = {
      {"rectangle over the top-left corner",
       [](Canvas& c, int dx, int dy) { c.Rectangle(dx - 3, dy - 4, dx + 4, dy + 3); }},
      {"rectangle over the bottom-right corner",
       [](Canvas& c, int dx, int dy) { c.Rectangle(dx + 7, dy + 5, dx + 14, dy + 12); }},
      {"fill over the right edge",
       [](Canvas& c, int dx, int dy) { c.FillRect(dx + 8, dy + 2, dx + 12, dy + 4); }},
      {"line across the image",
       [](Canvas& c, int dx, int dy) {
         c.MoveTo(dx - 5, dy - 3);
         c.LineTo(dx + 14, dy + 11);
       }},
      {"steep line leaving at the bottom",
       [](Canvas& c, int dx, int dy) {
         c.MoveTo(dx + 3, dy + 2);
         c.LineTo(dx + 6, dy + 15);
       }},
      {"text over the top-left corner",
       [](Canvas& c, int dx, int dy) { c.TextOut(dx - 4, dy - 5, "42"); }},
      {"text over the right and bottom edges",
       [](Canvas& c, int dx, int dy) { c.TextOut(dx + 3, dy + 2, "8765"); }},
  };
  for (const auto& [name, draw] : cases) {
    Canvas small = Make(kWidth, kHeight);
    draw(small, 0, 0);
    Canvas large = Make(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    draw(large, kMargin, kMargin);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The shift of the origin is undone here: pixel (0, 0) of the small image is (20, 20) of
        // the large one.
        ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + kMargin, y + kMargin))
            << name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(CanvasPicture, TextPaintsWholeCellsOfInkOnTheBrush) {
  Canvas canvas = Make(16, 16);
  canvas.TextOut(2, 1, "7a");
  const std::string text = "7a";
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Columns left of the text need the explicit -1: integer division rounds towards zero, so x
      // = 1 would otherwise count as cell 0.
      const int cell = x < 2 ? -1 : (x - 2) / FontCellWidth;
      const bool inside = cell >= 0 && cell < 2 && y >= 1 && y < 1 + FontCellHeight;
      Color expected = kBack;
      if (inside) {
        const auto character = static_cast<unsigned char>(text[static_cast<std::size_t>(cell)]);
        const unsigned row = Glyph(character)[y - 1];
        const int column = (x - 2) % FontCellWidth;
        // The highest of a row's FontCellWidth bits is the leftmost column and bit 0 the
        // rightmost, hence the reversed shift.
        const bool ink = ((row >> (FontCellWidth - 1 - column)) & 1U) != 0;
        expected = ink ? kInk : kBrush;
      }
      ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.TextWidth("7a"), 2 * FontCellWidth);
  EXPECT_EQ(canvas.TextWidth(""), 0);
  EXPECT_EQ(canvas.TextHeight(), FontCellHeight);
}

// A city marker is a 17 by 17 box with the number's text at 2 pixels in from its outline: any
// two-digit number must stay inside and leave the outline whole.
TEST_F(CanvasPicture, TwoDigitNumbersFitInsideAMarkerBox) {
  for (int number = 10; number <= 99; ++number) {
    Canvas canvas = Make(24, 24);
    // Corners 1 and 18 cover columns and rows 1 to 17, so the outline to check lies at 1 and 17
    // and the text starts at 3.
    canvas.Rectangle(1, 1, 18, 18);
    canvas.TextOut(3, 3, std::to_string(number));
    for (int i = 1; i <= 17; ++i) {
      ASSERT_EQ(canvas.Pixel(i, 1), kPen) << number;
      ASSERT_EQ(canvas.Pixel(i, 17), kPen) << number;
      ASSERT_EQ(canvas.Pixel(1, i), kPen) << number;
      ASSERT_EQ(canvas.Pixel(17, i), kPen) << number;
    }
    // The outline would also be whole if no text had been painted, so some ink must show.
    EXPECT_NE(Picture(canvas).find('F'), std::string::npos) << number;
  }
}

TEST_F(CanvasPicture, EveryDrawingOperationNotifiesOnce) {
  Canvas canvas = Make(8, 6);
  int changes = 0;
  canvas.SetOnChange([&changes] { ++changes; });
  canvas.MoveTo(1, 1);
  EXPECT_EQ(changes, 0);
  canvas.LineTo(4, 4);
  canvas.Rectangle(0, 0, 3, 3);
  canvas.FillRect(0, 0, 3, 3);
  canvas.TextOut(0, 0, "123");
  canvas.Rectangle(100, 100, 200, 200);  // entirely outside: still one drawing call
  // The five are the line, the rectangle, the fill, the text, whose three characters count as one
  // operation, and the rectangle outside the image.
  EXPECT_EQ(changes, 5);
}

TEST(Font, PrintableGlyphsAreDistinctAndKeepTheirLastColumnBlank) {
  // The rows as a string of bytes: ordered sets of byte vectors trip a false overread warning
  // in optimised builds.
  const auto rows = [](unsigned char c) {
    const std::uint8_t* glyph = Glyph(c);
    return std::string(glyph, glyph + FontCellHeight);
  };
  const std::string blank(FontCellHeight, '\0');
  // The glyph of byte 0 stands for every character the font does not draw; the bytes tried at the
  // end must all give it.
  const auto hollow = rows(0);
  std::set<std::string> seen;
  for (int c = 32; c <= 126; ++c) {
    const auto glyph = rows(static_cast<unsigned char>(c));
    for (const char byte : glyph) {
      // char may be signed, and a row with its top bit set would then compare as a negative
      // number.
      const auto row = static_cast<std::uint8_t>(byte);
      ASSERT_EQ(row & 0b000001, 0) << "character " << c << " touches its neighbour";
      ASSERT_LT(static_cast<unsigned>(row), 1U << FontCellWidth) << "character " << c;
    }
    EXPECT_TRUE(seen.insert(glyph).second) << "character " << c << " repeats another glyph";
    // The space is the one printable character allowed to be blank.
    if (c != ' ') {
      EXPECT_NE(glyph, hollow) << "character " << c;
      EXPECT_NE(glyph, blank) << "character " << c;
    }
  }
  EXPECT_EQ(rows(' '), blank);
  // 31 and 127 sit just outside the printable range 32 to 126, so a bound wrong by one shows here.
  for (const int c : {1, 31, 127, 0xC3, 0xFF}) {
    EXPECT_EQ(rows(static_cast<unsigned char>(c)), hollow) << "byte " << c;
  }
  EXPECT_NE(hollow, blank);
}

}  // namespace
