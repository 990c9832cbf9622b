/*
 * Builds the start picture in two steps: the ants are first collected as plain shapes, then
 * painted on a canvas, ellipses before lines. All coordinates are fixed offsets from each ant's
 * thorax.
 */
#include "src/core/view/startpicture.h"

#include <cmath>

namespace {

// A filled ellipse as horizontal spans; the canvas only knows lines and rectangles.
void FillEllipse(Canvas& canvas, const PictureEllipse& e) {
  // Needs ry of at least 1, as its square is the divisor. For rx 7, ry 5 and dy 3, t is 1 - 9/25 =
  // 0.64, its root 0.8, and 5.6 rounds to a half width of 6.
  for (int dy = -e.ry; dy <= e.ry; ++dy) {
    const double t = 1.0 - static_cast<double>(dy * dy) / static_cast<double>(e.ry * e.ry);
    const int half = static_cast<int>(std::lround(e.rx * std::sqrt(t)));
    canvas.MoveTo(e.cx - half, e.cy + dy);
    // The canvas leaves the end point out, so the extra 1 keeps the span symmetric: half 6 paints
    // 13 pixels, half 0 paints one.
    canvas.LineTo(e.cx + half + 1, e.cy + dy);
  }
}

// An ant walking to the right, its thorax at (x, y).
void AddAnt(PictureShapes& shapes, int x, int y) {
  shapes.ellipses.push_back({x - 11, y + 1, 7, 5});  // abdomen
  shapes.ellipses.push_back({x, y, 4, 3});           // thorax
  shapes.ellipses.push_back({x + 8, y - 1, 3, 3});   // head
  auto& lines = shapes.lines;
  // Three leg pairs, mirrored above and below the body. Each second segment starts at the knee
  // where the first ends, which paints the pixel the first left out.
  for (int leg = -1; leg <= 1; ++leg) {
    const int foot = x + leg * 6;
    lines.push_back({x + leg, y, foot - 2, y - 8});
    lines.push_back({foot - 2, y - 8, foot - 5, y - 10});
    lines.push_back({x + leg, y, foot - 2, y + 8});
    lines.push_back({foot - 2, y + 8, foot - 5, y + 10});
  }
  lines.push_back({x + 10, y - 3, x + 15, y - 9});
  lines.push_back({x + 15, y - 9, x + 19, y - 8});
  lines.push_back({x + 10, y - 2, x + 16, y - 5});
  lines.push_back({x + 16, y - 5, x + 20, y - 2});
}

}  // namespace

PictureShapes StartPictureShapes() {
  PictureShapes shapes;
  AddAnt(shapes, 40, 28);
  AddAnt(shapes, 96, 50);
  AddAnt(shapes, 52, 78);
  return shapes;
}

Canvas StartPicture() {
  Canvas picture(StartPictureWidth, StartPictureHeight, clWhite);
  picture.SetPenColor(clBlack);
  const PictureShapes shapes = StartPictureShapes();
  for (const PictureEllipse& e : shapes.ellipses) FillEllipse(picture, e);
  for (const PictureLine& l : shapes.lines) {
    picture.MoveTo(l.x1, l.y1);
    picture.LineTo(l.x2, l.y2);
  }
  return picture;
}
