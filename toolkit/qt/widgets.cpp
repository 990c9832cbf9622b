#include "toolkit/qt/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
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

bool IsEnterKey(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Whether a widget above it among its siblings, or above one of its parents among theirs, covers
// it whole: the widgets of a panel that another panel hides from view. Qt keeps children in their
// stacking order, the topmost last.
bool Covered(const QWidget* widget) {
  for (const QWidget* w = widget; !w->isWindow() && w->parentWidget() != nullptr;
       w = w->parentWidget()) {
    const QObjectList& siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
      const auto* above = qobject_cast<const QWidget*>(siblings[i]);
      if (above != nullptr && !above->isWindow() && !above->isHidden() &&
          above->geometry().contains(w->geometry())) {
        return true;
      }
    }
  }
  return false;
}

// What the user can reach in the window: shown, enabled and not covered.
bool Reachable(const QWidget* widget, const QWidget* window) {
  return widget->isVisibleTo(window) && widget->isEnabled() && !Covered(widget);
}

// The window of a form: asks the form before it closes, gives Enter to the form's button for it,
// and moves the focus by Tab only to what can be seen.
class FormWindow final : public QWidget {
 public:
  FormWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  }
  std::function<bool()>* closeQuery = nullptr;
  std::vector<QAbstractButton*> enterButtons;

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

  // Enter that no control took: a held key repeats nothing, so that it cannot run through the
  // panels that one press after another brings up.
  void keyPressEvent(QKeyEvent* event) override {
    if (IsEnterKey(event)) {
      event->accept();
      if (event->isAutoRepeat()) return;
      for (QAbstractButton* button : enterButtons) {
        if (Reachable(button, this)) {
          button->click();
          return;
        }
      }
      return;
    }
    QWidget::keyPressEvent(event);
  }

  // Every control of the window passes Tab and Backtab up to here; Qt's own walk would stop at
  // the boxes of a panel that another panel covers.
  bool focusNextPrevChild(bool next) override {
    QWidget* start = focusWidget() != nullptr ? focusWidget() : this;
    QWidget* candidate = start;
    // The chain is a ring through every widget of the window; once round is enough.
    for (int steps = 0; steps < 10000; ++steps) {
      candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
      if (candidate == start) return false;
      if (candidate != this && candidate->window() == this &&
          (candidate->focusPolicy() & Qt::TabFocus) != 0 && candidate->focusProxy() == nullptr &&
          Reachable(candidate, this)) {
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return false;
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
  // The focused button is the one Enter means, as Space; a held key presses it once.
  void keyPressEvent(QKeyEvent* event) override {
    if (IsEnterKey(event)) {
      event->accept();
      if (!event->isAutoRepeat()) click();
      return;
    }
    QPushButton::keyPressEvent(event);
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

void Form::SetEnterButtons(std::initializer_list<const Button*> buttons) {
  auto* window = As<FormWindow>(window_.get());
  window->enterButtons.clear();
  for (const Button* button : buttons) {
    window->enterButtons.push_back(As<QAbstractButton>(button->Widget()));
  }
}

void Form::DropFocus() {
  window_->setFocus(Qt::OtherFocusReason);
}

void Form::SetMinimumClientSize(int width, int height) {
  window_->setMinimumSize(width, height);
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

namespace {

std::function<std::chrono::milliseconds()>& PacingClock() {
  static std::function<std::chrono::milliseconds()> clock;
  return clock;
}

std::chrono::milliseconds PacingTime() {
  if (PacingClock()) return PacingClock()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

void SetPacingClock(std::function<std::chrono::milliseconds()> clock) {
  PacingClock() = std::move(clock);
}

Pacer::Pacer(std::chrono::milliseconds period, std::function<void()> action)
    : period_(period), action_(std::move(action)), timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  // Late, the action runs on its own, so an error in it gets its box here; on request it is the
  // caller's.
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(),
                   [this] { Dispatch([this] { RunNow(); }); });
}

Pacer::~Pacer() = default;

void Pacer::Request() {
  const std::chrono::milliseconds now = PacingTime();
  if (!lastRun_ || now - *lastRun_ >= period_) {
    RunNow();
  } else if (!timer_->isActive()) {
    timer_->start(period_ - (now - *lastRun_));
  }
}

void Pacer::RunNow() {
  timer_->stop();
  lastRun_ = PacingTime();
  action_();
}

void Pacer::Cancel() {
  timer_->stop();
}

bool Pacer::Pending() const {
  return timer_->isActive();
}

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

void Label::SetPacedAnnouncements(bool paced) {
  if (paced == (announcer_ != nullptr)) return;
  if (paced) {
    announcer_ = std::make_unique<Pacer>(AnnouncePeriod, [this] { Announce(); });
  } else {
    // Qt's own naming again: the text, or the route's caption that Refresh gives.
    announcer_.reset();
    announced_.clear();
    Widget()->setAccessibleName(QString());
  }
  Refresh();
}

void Label::Announce() {
  announced_ = caption_;
  Widget()->setAccessibleName(ToQt(caption_));
}

void Label::Refresh() {
  auto* label = As<QLabel>(Widget());
  QString shown = ToQt(caption_);
  // A zero-width space after each dash gives the line breaker a place to break a route; a screen
  // reader is given the caption itself, without them.
  if (wrapAtDashes_) shown.replace(QLatin1Char('-'), QStringLiteral("-\u200B"));
  if (announcer_ != nullptr) {
    // While a label has an accessible name of its own, Qt tells of no change of its text: the
    // name alone speaks, when it changes. To or from an empty caption it changes at once: the
    // name goes first, so that a text that follows an empty name does not tell of itself too, and
    // an empty name comes after its empty text.
    if (caption_ == announced_) {
      announcer_->Cancel();
      label->setText(shown);
    } else if (caption_.empty()) {
      label->setText(shown);
      announcer_->RunNow();
    } else {
      if (announced_.empty()) {
        announcer_->RunNow();
      } else {
        announcer_->Request();
      }
      label->setText(shown);
    }
  } else {
    if (wrapAtDashes_) label->setAccessibleName(ToQt(caption_));
    label->setText(shown);
  }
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
// Qt sets the flag on every change the user makes and clears it with every setText().
bool Edit::Modified() const {
  return As<QLineEdit>(Widget())->isModified();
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
