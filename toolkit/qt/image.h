// An image control that shows one of our canvases pixel for pixel and reports the mouse.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/plain/canvas.h"
#include "toolkit/qt/widgets.h"

class Image final : public Control {
 public:
  Image(Container& parent, int x, int y, int width, int height);

  Canvas& Surface() { return canvas_; }
  const Canvas& Surface() const { return canvas_; }
  // What the control shows: the picture when one is set, else the canvas.
  const Canvas& Shown() const { return picture_ ? *picture_ : canvas_; }

  // Shows a picture of its own size instead of the canvas, unscaled from its top-left corner and
  // cut off where the control ends.
  void SetPicture(const Canvas& picture);

  // Pointer position in image pixels.
  std::function<void(int x, int y)> OnMouseMove;
  std::function<void()> OnClick;

 private:
  Canvas canvas_;
  std::optional<Canvas> picture_;
};
