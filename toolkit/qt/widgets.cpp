#include "toolkit/qt/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "toolkit/qt/application.h"
#include "toolkit/qt/qt.h"

// Our alignment values are Qt's, so they pass through unchanged.
static_assert(unsigned{AlignLeft} == unsigned{Qt::AlignLeft} &&
              unsigned{AlignRight} == unsigned{Qt::AlignRight} &&
              unsigned{AlignHCenter} == unsigned{Qt::AlignHCenter} &&
              unsigned{AlignTop} == unsigned{Qt::AlignTop} &&
              unsigned{AlignVCenter} == unsigned{Qt::AlignVCenter});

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

// The window of a form: asks the form before it closes.
class FormWindow final : public QWidget {
 public:
  FormWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  }
  std::function<bool()>* closeQuery = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override {
    bool close = true;
    if (closeQuery != nullptr && *closeQuery) Dispatch([&] { close = (*closeQuery)(); });
    if (close) {
      event->accept();
    } else {
      event->ignore();
    }
  }
};

// A button that ignores a click while it may still be the second half of a double-click meant
// for the control that stood in its place: it appeared under a pointer that has not moved since,
// less than the double-click interval ago.
class ButtonWidget final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void showEvent(QShowEvent* event) override {
    appeared_.start();
    movesWhenShown_ = Application::Instance().PointerMoves();
    QPushButton::showEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    trapped_ = appeared_.isValid() && Application::Instance().PointerMoves() == movesWhenShown_ &&
               appeared_.elapsed() < QApplication::doubleClickInterval();
    if (trapped_) {
      event->accept();
      return;
    }
    QPushButton::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (trapped_) {
      trapped_ = false;
      event->accept();
      return;
    }
    QPushButton::mouseReleaseEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (trapped_) {
      event->accept();
      return;
    }
    QPushButton::mouseDoubleClickEvent(event);
  }

 private:
  QElapsedTimer appeared_;
  std::uint64_t movesWhenShown_ = 0;
  bool trapped_ = false;
};

template <typename T>
T* As(QWidget* widget) {
  return static_cast<T*>(widget);
}

}  // namespace

// --- Control -----------------------------------------------------------------------------------

Control::~Control() = default;

void Control::Show() {
  widget_->show();
}
void Control::Hide() {
  widget_->hide();
}
void Control::SetVisible(bool visible) {
  widget_->setVisible(visible);
}
bool Control::Visible() const {
  return !widget_->isHidden();
}
bool Control::Enabled() const {
  return widget_->isEnabled();
}
void Control::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
}
std::string Control::AccessibleName() const {
  return FromQt(widget_->accessibleName());
}
void Control::SetAccessibleName(const std::string& name) {
  widget_->setAccessibleName(ToQt(name));
}
void Control::SetHint(const std::string& hint) {
  widget_->setToolTip(ToQt(hint));
}
void Control::SetFixedSize(int width, int height) {
  widget_->setFixedSize(width, height);
}
void Control::SetFixedWidth(int width) {
  widget_->setFixedWidth(width);
}
void Control::SetFont(const std::string& family, int pointSize, bool bold) {
  widget_->setFont(ToolkitFont(family, pointSize, bold));
  FontChanged();
}

void SetTabOrder(std::initializer_list<const Control*> order) {
  const Control* previous = nullptr;
  for (const Control* control : order) {
    if (previous != nullptr) QWidget::setTabOrder(previous->Widget(), control->Widget());
    previous = control;
  }
}

// --- Form --------------------------------------------------------------------------------------

Form::Form() : Form(std::make_unique<FormWindow>()) {}

Form::Form(std::unique_ptr<QWidget> window) : Container(window.get()), window_(std::move(window)) {
  As<FormWindow>(window_.get())->closeQuery = &OnCloseQuery;
}

Form::~Form() = default;

void Form::SetCaption(const std::string& caption) {
  window_->setWindowTitle(ToQt(caption));
}
void Form::SetClientSize(int width, int height) {
  window_->resize(width, height);
}
void Form::SetPosition(int x, int y) {
  window_->move(x, y);
}
int Form::Left() const {
  return window_->frameGeometry().left();
}
int Form::Top() const {
  return window_->frameGeometry().top();
}
int Form::Width() const {
  return window_->frameGeometry().width();
}
void Form::SetColor(Color color) {
  Paint(window_.get(), color);
}

void Form::SetResizable(bool resizable) {
  if (resizable) {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    window_->setFixedSize(window_->size());
  }
}

// --- Panel and frame ---------------------------------------------------------------------------

namespace {

QFrame* MakePanel(QWidget* parent, int x, int y, int width, int height, Color color) {
  auto* panel = new QFrame(parent);
  panel->setGeometry(x, y, width, height);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  Paint(panel, color);
  return panel;
}

QGroupBox* MakeFrame(QWidget* parent, int x, int y, int width, int height,
                     const std::string& title) {
  auto* frame = new QGroupBox(ToQt(title), parent);
  frame->setGeometry(x, y, width, height);
  return frame;
}

}  // namespace

Panel::Panel(Container& parent, int x, int y, int width, int height, Color color)
    : Container(MakePanel(parent.Widget(), x, y, width, height, color)) {}

void Panel::SetColor(Color color) {
  Paint(Widget(), color);
}

Frame::Frame(Container& parent, int x, int y, int width, int height, const std::string& title)
    : Container(MakeFrame(parent.Widget(), x, y, width, height, title)) {}

// --- Label -------------------------------------------------------------------------------------

Label::Label(Container& parent, int x, int y, const std::string& caption)
    : Control(new QLabel(parent.Widget())) {
  Widget()->move(x, y);
  SetCaption(caption);
}

void Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  Refresh();
}

void Label::SetFontColor(Color color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::WindowText, ToQtColor(color));
  Widget()->setPalette(palette);
}

void Label::SetAlignment(unsigned alignment) {
  As<QLabel>(Widget())->setAlignment(Qt::Alignment::fromInt(static_cast<int>(alignment)));
}

void Label::SetWrapAtDashes(bool wrap) {
  wrapAtDashes_ = wrap;
  As<QLabel>(Widget())->setWordWrap(wrap);
  Refresh();
}

void Label::Refresh() {
  auto* label = As<QLabel>(Widget());
  QString shown = ToQt(caption_);
  // A zero-width space after each dash gives the line breaker a place to break a route; a screen
  // reader is given the caption itself, without them.
  if (wrapAtDashes_) {
    shown.replace(QLatin1Char('-'), QStringLiteral("-\u200B"));
    label->setAccessibleName(ToQt(caption_));
  }
  label->setText(shown);
  // A label takes the size of its caption in its font, unless it wraps within a fixed box.
  if (!wrapAtDashes_) label->adjustSize();
}

// --- Edit --------------------------------------------------------------------------------------

Edit::Edit(Container& parent, int x, int y, int width, const std::string& text)
    : Control(new QLineEdit(parent.Widget())) {
  Widget()->setGeometry(x, y, width, 24);
  SetText(text);
}

std::string Edit::Text() const {
  return FromQt(As<QLineEdit>(Widget())->text());
}
void Edit::SetText(const std::string& text) {
  As<QLineEdit>(Widget())->setText(ToQt(text));
}

// --- Button ------------------------------------------------------------------------------------

Button::Button(Container& parent, int x, int y, int width, int height, const std::string& caption)
    : Control(new ButtonWidget(parent.Widget())) {
  auto* button = As<QPushButton>(Widget());
  button->setGeometry(x, y, width, height);
  SetCaption(caption);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (OnClick) Dispatch(OnClick);
  });
}

std::string Button::Caption() const {
  return FromQt(As<QPushButton>(Widget())->text());
}

void Button::SetCaption(const std::string& caption) {
  As<QPushButton>(Widget())->setText(ToQt(caption));
  SetAccessibleName(caption);
}

// --- Check box ---------------------------------------------------------------------------------

CheckBox::CheckBox(Container& parent, int x, int y, const std::string& caption)
    : Control(new QCheckBox(ToQt(caption), parent.Widget())) {
  auto* box = As<QCheckBox>(Widget());
  box->move(x, y);
  box->adjustSize();
  SetAccessibleName(caption);
  // clicked() comes from the user alone: setChecked() does not send it.
  QObject::connect(box, &QCheckBox::clicked, box, [this] {
    if (OnClick) Dispatch(OnClick);
  });
}

bool CheckBox::Checked() const {
  return As<QCheckBox>(Widget())->isChecked();
}

void CheckBox::SetChecked(bool checked) {
  As<QCheckBox>(Widget())->setChecked(checked);
}

// The caption keeps its whole width in the new font.
void CheckBox::FontChanged() {
  Widget()->adjustSize();
}

// --- Timer -------------------------------------------------------------------------------------

Timer::Timer() : timer_(std::make_unique<QTimer>()) {
  timer_->setTimerType(Qt::CoarseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
    if (enabled_ && OnTimer) Dispatch(OnTimer);
  });
}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

void Timer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) timer_->start(interval_);
}
