// An image control that shows one of our canvases pixel for pixel and reports the mouse.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "toolkit/plain/canvas.h"

class Image : public QWidget {
 public:
  Image(QWidget* parent, int x, int y, int width, int height);

  Canvas& Surface() { return canvas_; }
  const Canvas& Surface() const { return canvas_; }

  // Shows a picture of its own size instead of the canvas, unscaled from its top-left corner and
  // cut off where the control ends.
  void SetPicture(const Canvas& picture);

  // Pointer position in image pixels.
  std::function<void(int x, int y)> OnMouseMove;
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Canvas canvas_;
  std::optional<Canvas> picture_;
  bool pressed_ = false;
};
