// Placeholder.
#include "toolkit/canvas.h"
// Keeps a row-major pixel buffer filled with the background; MoveTo changes only the pen position.
Canvas::Canvas(int width, int height, Color background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), background) {}
// Needs coordinates inside the image: at width 10, (3, 2) reads index 23.
Color Canvas::Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
void Canvas::Rectangle(int, int, int, int) {}
void Canvas::FillRect(int, int, int, int) {}
void Canvas::MoveTo(int x, int y) { penX_ = x; penY_ = y; }
void Canvas::LineTo(int, int) {}
void Canvas::TextOut(int, int, std::string_view) {}
int Canvas::TextWidth(std::string_view) const { return 0; }
int Canvas::TextHeight() const { return 0; }
void Canvas::Plot(int, int, Color) {}
// An unset callback is skipped.
void Canvas::Changed() { if (onChange_) onChange_(); }
