#include "src/core/startpicture.h"

#include <cmath>

namespace {

// A filled ellipse as horizontal spans; the canvas only knows lines and rectangles.
void FillEllipse(Canvas& canvas, int cx, int cy, int rx, int ry) {
  for (int dy = -ry; dy <= ry; ++dy) {
    const double t = 1.0 - static_cast<double>(dy * dy) / static_cast<double>(ry * ry);
    const int half = static_cast<int>(std::lround(rx * std::sqrt(t)));
    canvas.MoveTo(cx - half, cy + dy);
    canvas.LineTo(cx + half + 1, cy + dy);
  }
}

void Line(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// An ant walking to the right, its thorax at (x, y).
void DrawAnt(Canvas& canvas, int x, int y) {
  canvas.SetPenColor(clBlack);
  FillEllipse(canvas, x - 11, y + 1, 7, 5);  // abdomen
  FillEllipse(canvas, x, y, 4, 3);           // thorax
  FillEllipse(canvas, x + 8, y - 1, 3, 3);   // head
  for (int leg = -1; leg <= 1; ++leg) {
    const int foot = x + leg * 6;
    Line(canvas, x + leg, y, foot - 2, y - 8);
    Line(canvas, foot - 2, y - 8, foot - 5, y - 10);
    Line(canvas, x + leg, y, foot - 2, y + 8);
    Line(canvas, foot - 2, y + 8, foot - 5, y + 10);
  }
  Line(canvas, x + 10, y - 3, x + 15, y - 9);
  Line(canvas, x + 15, y - 9, x + 19, y - 8);
  Line(canvas, x + 10, y - 2, x + 16, y - 5);
  Line(canvas, x + 16, y - 5, x + 20, y - 2);
}

}  // namespace

Canvas StartPicture() {
  Canvas picture(StartPictureWidth, StartPictureHeight, clWhite);
  DrawAnt(picture, 40, 28);
  DrawAnt(picture, 96, 50);
  DrawAnt(picture, 52, 78);
  return picture;
}
