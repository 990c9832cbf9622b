// The controls of our toolkit on Qt 6 Widgets: forms, panels, labels, edit boxes, buttons, check
// boxes, framed groups and a timer, with the names and behaviour a classic desktop toolkit gives
// them. Each control owns one Qt widget (through Qt's parent ownership) and hides it: the forms see
// toolkit calls only, and tests reach the widget through Widget().
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/plain/canvas.h"
#include "toolkit/plain/ticktimer.h"

class QWidget;
class QTimer;

// Where a caption stands in its control; the values combine, one horizontal and one vertical.
enum Alignment : unsigned {
  AlignLeft = 0x1,
  AlignRight = 0x2,
  AlignHCenter = 0x4,
  AlignTop = 0x20,
  AlignVCenter = 0x80,
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  // The Qt widget behind the control, for tests that drive or inspect it.
  QWidget* Widget() const { return widget_; }

  void Show();
  void Hide();
  void SetVisible(bool visible);
  // Shown in its own right, whatever its parents show.
  bool Visible() const;
  bool Enabled() const;
  void SetEnabled(bool enabled);
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& name);
  // The tip shown when the pointer rests on the control.
  void SetHint(const std::string& hint);
  void SetFixedSize(int width, int height);
  void SetFixedWidth(int width);
  // A font by its family name, with look-alikes for machines that lack it.
  void SetFont(const std::string& family, int pointSize, bool bold = false);

 protected:
  explicit Control(QWidget* widget) : widget_(widget) {}
  virtual void FontChanged() {}

 private:
  QWidget* widget_;
};

// A control that holds others. It owns the controls made in it; their Qt widgets belong to its
// Qt widget, as Qt's parent ownership has it.
class Container : public Control {
 public:
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* made = control.get();
    children_.push_back(std::move(control));
    return made;
  }

 protected:
  using Control::Control;

 private:
  std::vector<std::unique_ptr<Control>> children_;
};

// A top-level window. Sizes are of the client area.
class Button;

class Form : public Container {
 public:
  Form();
  ~Form() override;

  void SetCaption(const std::string& caption);
  void SetClientSize(int width, int height);
  void SetPosition(int x, int y);
  // The outer frame's place and width on the screen, title bar and borders included.
  int Left() const;
  int Top() const;
  int Width() const;
  void SetColor(Color color);
  // A fixed single border, or a frame the user can resize.
  void SetResizable(bool resizable);
  // A resizable frame goes no smaller than this client area.
  void SetMinimumClientSize(int width, int height);

  // Enter presses the first of these buttons that the user can see and press: shown, enabled and
  // not covered by a panel above it. A focused button takes Enter itself, as it takes Space.
  void SetEnterButtons(std::initializer_list<const Button*> buttons);
  // No control keeps the keyboard: the keys go to the window itself (Enter to its buttons above,
  // Tab to its first control). For a panel that goes or is covered, taking its focus with it.
  void DropFocus();

  // Asked when the user closes the window from its title bar; false keeps it open.
  std::function<bool()> OnCloseQuery;

 private:
  explicit Form(std::unique_ptr<QWidget> window);
  // Destroyed before the controls, so that no Qt event reaches a control that is gone.
  std::unique_ptr<QWidget> window_;
};

class Panel : public Container {
 public:
  Panel(Container& parent, int x, int y, int width, int height, Color color);
  void SetColor(Color color);
};

class Frame : public Container {
 public:
  Frame(Container& parent, int x, int y, int width, int height, const std::string& title = "");
};

// Tests pace whatever a Pacer paces by a clock of their own; an empty function gives the steady
// clock back.
void SetPacingClock(std::function<std::chrono::milliseconds()> clock);

// Runs an action at most once per period: at once when it last ran a period ago or more, else
// once at the end of the period, when whatever it shows is the latest.
class Pacer {
 public:
  Pacer(std::chrono::milliseconds period, std::function<void()> action);
  ~Pacer();
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

  void Request();
  // The action now, whatever the time; it counts as a run.
  void RunNow();
  // Nothing left to run.
  void Cancel();
  bool Pending() const;

 private:
  std::chrono::milliseconds period_;
  std::function<void()> action_;
  std::unique_ptr<QTimer> timer_;
  std::optional<std::chrono::milliseconds> lastRun_;
};

// A caption whose changes a screen reader hears of at most once in this period, with the latest
// text: every change of a label is an event on the accessibility bus, and a caption redrawn with
// every frame of a fast run would flood it.
inline constexpr std::chrono::milliseconds AnnouncePeriod{1000};

class Label : public Control {
 public:
  Label(Container& parent, int x, int y, const std::string& caption);
  // The caption as set, character for character.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void SetFontColor(Color color);
  void SetAlignment(unsigned alignment);
  // Long captions without blanks (routes) wrap at any dash instead of running off the panel.
  void SetWrapAtDashes(bool wrap);
  // For a caption that may change many times a second: its accessible name follows it at most
  // once per AnnouncePeriod (at once to or from an empty caption), and the latest caption always
  // reaches it in the end. The screen shows every caption as it is set.
  void SetPacedAnnouncements(bool paced);

 private:
  void FontChanged() override { Refresh(); }
  void Refresh();
  void Announce();

  std::string caption_;
  bool wrapAtDashes_ = false;
  std::unique_ptr<Pacer> announcer_;  // while paced
  std::string announced_;
};

class Edit : public Control {
 public:
  Edit(Container& parent, int x, int y, int width, const std::string& text);
  std::string Text() const;
  // The program's own setting, which leaves the box unmodified.
  void SetText(const std::string& text);
  // Whether the user has changed the text since the program last set it.
  bool Modified() const;
};

class Button : public Control {
 public:
  Button(Container& parent, int x, int y, int width, int height, const std::string& caption);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  std::function<void()> OnClick;
};

// A box the user ticks on and off, its caption beside it; the caption is its accessible name.
class CheckBox : public Control {
 public:
  CheckBox(Container& parent, int x, int y, const std::string& caption);
  bool Checked() const;
  // The program's own setting does not fire OnClick.
  void SetChecked(bool checked);
  // The user ticked or cleared it, by mouse or keyboard.
  std::function<void()> OnClick;

 private:
  void FontChanged() override;
};

// Keyboard focus moves through the controls in this order. Tab passes over a control that cannot
// be seen, also one that a panel above it covers.
void SetTabOrder(std::initializer_list<const Control*> order);

// Ticks arrive on the user-interface thread, also while a modal box is open.
class Timer final : public TickTimer {
 public:
  Timer();
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const override { return enabled_; }
  // Enabling starts a full interval; enabling an enabled timer changes nothing.
  void SetEnabled(bool enabled) override;
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override;
  std::function<void()> OnTimer;
  // The Qt timer behind it, for tests that watch it.
  const QTimer& QtTimer() const { return *timer_; }

 private:
  std::unique_ptr<QTimer> timer_;
  bool enabled_ = false;
  int interval_ = 1000;
};
