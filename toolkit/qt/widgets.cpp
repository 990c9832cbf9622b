#include "toolkit/qt/widgets.h"

#include <QCloseEvent>
#include <QPalette>
#include <QStringList>

#include "toolkit/qt/application.h"
#include "toolkit/qt/qt.h"

QFont ToolkitFont(const std::string& family, int pointSize, bool bold) {
  QFont font;
  font.setFamilies({ToQt(family), QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
  font.setPointSize(pointSize);
  font.setBold(bold);
  return font;
}

namespace {

void Paint(QWidget* widget, Color color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQtColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

Form::Form() : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void Form::SetCaption(const std::string& caption) {
  setWindowTitle(ToQt(caption));
}
void Form::SetClientSize(int width, int height) {
  resize(width, height);
}
void Form::SetPosition(int x, int y) {
  move(x, y);
}
void Form::SetColor(Color color) {
  Paint(this, color);
}

void Form::SetResizable(bool resizable) {
  if (resizable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
}

void Form::closeEvent(QCloseEvent* event) {
  bool close = true;
  if (OnCloseQuery) Dispatch([&] { close = OnCloseQuery(); });
  if (close) {
    event->accept();
  } else {
    event->ignore();
  }
}

Panel::Panel(QWidget* parent, int x, int y, int width, int height, Color color) : QFrame(parent) {
  setGeometry(x, y, width, height);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  Paint(this, color);
}

void Panel::SetColor(Color color) {
  Paint(this, color);
}

Frame::Frame(QWidget* parent, int x, int y, int width, int height, const std::string& title)
    : QGroupBox(ToQt(title), parent) {
  setGeometry(x, y, width, height);
}

Label::Label(QWidget* parent, int x, int y, const std::string& caption) : QLabel(parent) {
  move(x, y);
  SetCaption(caption);
}

void Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  Refresh();
}

void Label::SetFontColor(Color color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ToQtColor(color));
  setPalette(palette);
}

void Label::SetBackColor(Color color) {
  Paint(this, color);
}

void Label::SetWrapAtDashes(bool wrap) {
  wrapAtDashes_ = wrap;
  setWordWrap(wrap);
  Refresh();
}

void Label::Refresh() {
  QString shown = ToQt(caption_);
  // A zero-width space after each dash gives the line breaker a place to break a route.
  if (wrapAtDashes_) shown.replace(QLatin1Char('-'), QStringLiteral("-\u200B"));
  setText(shown);
  if (!wrapAtDashes_) adjustSize();
}

Edit::Edit(QWidget* parent, int x, int y, int width, const std::string& text) : QLineEdit(parent) {
  setGeometry(x, y, width, 24);
  SetText(text);
}

std::string Edit::Text() const {
  return FromQt(text());
}
void Edit::SetText(const std::string& text) {
  setText(ToQt(text));
}
void Edit::SetHint(const std::string& hint) {
  setToolTip(ToQt(hint));
}

Button::Button(QWidget* parent, int x, int y, int width, int height, const std::string& caption)
    : QPushButton(parent) {
  setGeometry(x, y, width, height);
  SetCaption(caption);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) Dispatch(OnClick);
  });
}

std::string Button::Caption() const {
  return FromQt(text());
}

void Button::SetCaption(const std::string& caption) {
  setText(ToQt(caption));
  setAccessibleName(ToQt(caption));
}

Timer::Timer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (enabled_ && OnTimer) Dispatch(OnTimer);
  });
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void Timer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) timer_.start(interval_);
}
