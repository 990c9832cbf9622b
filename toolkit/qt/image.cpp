#include "toolkit/qt/image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "toolkit/qt/application.h"

namespace {

// Copies the image control's canvas to the screen and passes the mouse on to it.
class ImageWidget final : public QWidget {
 public:
  ImageWidget(QWidget* parent, Image& owner) : QWidget(parent), owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const Canvas& shown = owner_.Shown();
    // The canvas keeps 0x00RRGGBB, which RGB32 reads with its unused top byte ignored.
    const QImage picture(reinterpret_cast<const uchar*>(shown.Pixels().data()), shown.Width(),
                         shown.Height(), shown.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (owner_.OnMouseMove) Dispatch([&] { owner_.OnMouseMove(at.x(), at.y()); });
  }

  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
    // A press without a move before it still tells where the pointer is.
    mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && owner_.OnClick) Dispatch(owner_.OnClick);
  }

 private:
  Image& owner_;
  bool pressed_ = false;
};

}  // namespace

Image::Image(Container& parent, int x, int y, int width, int height)
    : Control(new ImageWidget(parent.Widget(), *this)), canvas_(width, height, clBtnFace) {
  QWidget* widget = Widget();
  widget->setGeometry(x, y, width, height);
  canvas_.SetOnChange([widget] { widget->update(); });
}

void Image::SetPicture(const Canvas& picture) {
  picture_ = picture;
  Widget()->update();
}
