#include "toolkit/plain/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "toolkit/plain/font.h"

namespace {

// Coordinates are 32-bit but a line may run between far-off points; every span and product below
// is computed in 64 bits so that nothing overflows on the way to the clip.
using Wide = std::int64_t;

Wide Clip(Wide value, Wide low, Wide high) {
  return std::clamp(value, low, high);
}

}  // namespace

Canvas::Canvas(int width, int height, Color background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background) {}

Color Canvas::Pixel(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Canvas::Plot(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = color;
}

void Canvas::Changed() {
  if (onChange_) onChange_();
}

namespace {

// Paints columns x1..x2-1 and rows y1..y2-1, cut to the image first so that a huge rectangle
// costs no more than the image.
void PaintCells(std::vector<Color>& pixels, int width, int height, Wide x1, Wide y1, Wide x2,
                Wide y2, Color color) {
  const Wide left = Clip(x1, 0, width);
  const Wide right = Clip(x2, 0, width);
  const Wide top = Clip(y1, 0, height);
  const Wide bottom = Clip(y2, 0, height);
  for (Wide y = top; y < bottom; ++y) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
    std::fill(row + static_cast<std::ptrdiff_t>(left), row + static_cast<std::ptrdiff_t>(right),
              color);
  }
}

}  // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 > x1 && y2 > y1) {
    // The whole box in the pen colour, then the inside (possibly empty) in the brush colour:
    // what remains of the pen is exactly the one-pixel border of the cell range.
    PaintCells(pixels_, width_, height_, x1, y1, x2, y2, pen_);
    PaintCells(pixels_, width_, height_, Wide{x1} + 1, Wide{y1} + 1, Wide{x2} - 1, Wide{y2} - 1,
               brush_);
  }
  Changed();
}

void Canvas::FillRect(int x1, int y1, int x2, int y2) {
  if (x2 > x1 && y2 > y1) PaintCells(pixels_, width_, height_, x1, y1, x2, y2, brush_);
  Changed();
}

void Canvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

// The line is stepped along its major axis (the one with the larger extent; x when both are
// equal): one pixel for every major coordinate from the start up to, but not including, the end.
// At each major coordinate the minor coordinate is the one nearest to the exact line through both
// end points, and an exact half goes to the larger minor coordinate. That is the pixel choice of
// Bresenham's algorithm with a tie rule that depends only on the position, not on the direction
// of travel, so a line from A to B and one from B to A cover the same pixels apart from the end
// left out. Only the major coordinates that fall inside the image are visited, so a line between
// far-off points costs no more than one across the image.
void Canvas::LineTo(int x, int y) {
  const Wide x0 = penX_;
  const Wide y0 = penY_;
  penX_ = x;
  penY_ = y;

  const Wide dx = Wide{x} - x0;
  const Wide dy = Wide{y} - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const Wide major0 = xMajor ? x0 : y0;
  const Wide minor0 = xMajor ? y0 : x0;
  const Wide dMajor = xMajor ? dx : dy;
  const Wide dMinor = xMajor ? dy : dx;
  const Wide majorSize = xMajor ? width_ : height_;

  if (dMajor != 0) {
    const Wide step = dMajor > 0 ? 1 : -1;
    const Wide majorEnd = major0 + dMajor;  // left out
    // The major coordinates to visit, in the direction of travel, cut to the image.
    Wide first = major0;
    Wide last = majorEnd - step;
    if (step < 0) std::swap(first, last);
    first = std::max<Wide>(first, 0);
    last = std::min<Wide>(last, majorSize - 1);

    // |dMinor| <= |dMajor| < 2^32 and the distance along the major axis is below 2^32 too, so
    // the product fits an unsigned 64-bit number.
    const auto den = static_cast<std::uint64_t>(std::llabs(dMajor));
    const auto slope = static_cast<std::uint64_t>(std::llabs(dMinor));
    const bool minorUp = dMinor >= 0;
    for (Wide major = first; major <= last; ++major) {
      const auto travelled = static_cast<std::uint64_t>(std::llabs(major - major0));
      const std::uint64_t num = slope * travelled;
      const auto whole = static_cast<Wide>(num / den);
      const std::uint64_t twiceRest = 2 * (num % den);
      // Exact minor = minor0 +/- (whole + rest/den); round half towards the larger coordinate.
      const Wide minor = minorUp ? minor0 + whole + (twiceRest >= den ? 1 : 0)
                                 : minor0 - whole - (twiceRest > den ? 1 : 0);
      const Wide px = xMajor ? major : minor;
      const Wide py = xMajor ? minor : major;
      // The minor coordinate lies between the two end points' own, so it fits an int.
      Plot(static_cast<int>(px), static_cast<int>(py), pen_);
    }
  }
  Changed();
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Wide left = Wide{x} + static_cast<Wide>(i) * FontCellWidth;
    if (left >= width_) break;
    if (left + FontCellWidth <= 0 || Wide{y} + FontCellHeight <= 0 || y >= height_) continue;
    const std::uint8_t* rows = Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < FontCellHeight; ++row) {
      for (int column = 0; column < FontCellWidth; ++column) {
        const bool ink = (rows[row] >> (FontCellWidth - 1 - column)) & 1U;
        Plot(static_cast<int>(left + column), y + row, ink ? font_ : brush_);
      }
    }
  }
  Changed();
}

int Canvas::TextWidth(std::string_view text) const {
  return static_cast<int>(text.size()) * FontCellWidth;
}

int Canvas::TextHeight() const {
  return FontCellHeight;
}
