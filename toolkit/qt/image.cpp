#include "toolkit/qt/image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/qt/application.h"

Image::Image(QWidget* parent, int x, int y, int width, int height)
    : QWidget(parent), canvas_(width, height, clBtnFace) {
  setGeometry(x, y, width, height);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.SetOnChange([this] { update(); });
}

void Image::SetPicture(const Canvas& picture) {
  picture_ = picture;
  update();
}

void Image::paintEvent(QPaintEvent* /*event*/) {
  const Canvas& shown = picture_ ? *picture_ : canvas_;
  // The canvas keeps 0x00RRGGBB, which RGB32 reads with its unused top byte ignored.
  const QImage picture(reinterpret_cast<const uchar*>(shown.Pixels().data()), shown.Width(),
                       shown.Height(), shown.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, picture);
}

void Image::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (OnMouseMove) Dispatch([&] { OnMouseMove(at.x(), at.y()); });
}

void Image::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  // A press without a move before it still tells where the pointer is.
  mouseMoveEvent(event);
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && OnClick) Dispatch(OnClick);
}
