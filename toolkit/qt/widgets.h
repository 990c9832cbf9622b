// The controls of our toolkit on Qt 6 Widgets: forms, panels, labels, edit boxes, buttons,
// framed groups and a timer, with the names and behaviour a classic desktop toolkit gives them.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "toolkit/plain/canvas.h"

// A font by its family name, with look-alikes for machines that lack it.
QFont ToolkitFont(const std::string& family, int pointSize, bool bold = false);

// A top-level window. Sizes are of the client area.
class Form : public QWidget {
 public:
  Form();
  void SetCaption(const std::string& caption);
  void SetClientSize(int width, int height);
  void SetPosition(int x, int y);
  void SetColor(Color color);
  // A fixed single border, or a frame the user can resize.
  void SetResizable(bool resizable);
  void Show() { show(); }
  void Hide() { hide(); }

  // Asked when the user closes the window from its title bar; false keeps it open.
  std::function<bool()> OnCloseQuery;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class Panel : public QFrame {
 public:
  Panel(QWidget* parent, int x, int y, int width, int height, Color color);
  void SetColor(Color color);
  void Show() { show(); }
  void Hide() { hide(); }
  // Shown in its own right, whatever its parents show.
  bool Visible() const { return !isHidden(); }
};

class Frame : public QGroupBox {
 public:
  Frame(QWidget* parent, int x, int y, int width, int height, const std::string& title = "");
};

class Label : public QLabel {
 public:
  Label(QWidget* parent, int x, int y, const std::string& caption);
  // The caption as set, character for character.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void SetFontColor(Color color);
  void SetBackColor(Color color);
  // Long captions without blanks (routes) wrap at any dash instead of running off the panel.
  void SetWrapAtDashes(bool wrap);

 private:
  void Refresh();

  std::string caption_;
  bool wrapAtDashes_ = false;
};

class Edit : public QLineEdit {
 public:
  Edit(QWidget* parent, int x, int y, int width, const std::string& text);
  std::string Text() const;
  void SetText(const std::string& text);
  void SetHint(const std::string& hint);
};

class Button : public QPushButton {
 public:
  Button(QWidget* parent, int x, int y, int width, int height, const std::string& caption);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  std::function<void()> OnClick;
};

// Ticks arrive on the user-interface thread, also while a modal box is open.
class Timer : public QObject {
 public:
  explicit Timer(QObject* parent);
  bool Enabled() const { return enabled_; }
  // Enabling starts a full interval; enabling an enabled timer changes nothing.
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  std::function<void()> OnTimer;
  // The Qt timer behind it, for tests that watch it.
  const QTimer& QtTimer() const { return timer_; }

 private:
  QTimer timer_;
  bool enabled_ = false;
  int interval_ = 1000;
};
