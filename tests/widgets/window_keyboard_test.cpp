// The main window's size and the keyboard: nothing cut at the designed size, no smaller than the
// panels, panels in place when enlarged; Enter on the shown panel's forward button, Tab through
// what can be seen in the order it reads.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// Width and height, as a failure prints them.
std::pair<int, int> SizeOf(const QWidget* widget) {
  return {widget->width(), widget->height()};
}

// The rectangle of a widget in its window's client area.
QRect InWindow(const QWidget* widget) {
  return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// Every shown widget of the window that does not lie whole inside its client area.
std::vector<std::string> CutWidgets(const QWidget* window) {
  std::vector<std::string> cut;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->isWindow() || !widget->isVisibleTo(window)) continue;
    // A scroll area's inner parts are its own business.
    if (widget->parentWidget() != window && qobject_cast<const QFrame*>(widget->parentWidget()) &&
        widget->parentWidget()->inherits("QAbstractScrollArea")) {
      continue;
    }
    if (!window->rect().contains(InWindow(widget))) {
      cut.push_back(std::string(widget->metaObject()->className()) + " \"" +
                    widget->accessibleName().toStdString() + "\"");
    }
  }
  return cut;
}

class MainWindow : public AppFixture {
 public:
  // A key as the keyboard gives it: to the control with the focus, or to the window.
  static void Press(const Form* form, Qt::Key key, bool autoRepeat = false) {
    QWidget* window = form->Widget();
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                      key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
    QApplication::sendEvent(target, &release);
  }
  QWidget* Focused() const { return form2->Widget()->focusWidget(); }
};

// --- Size ----------------------------------------------------------------------------------------

// At the designed size every panel and control is whole, whichever panel is up.
TEST_F(MainWindow, AtTheDesignedSizeNothingIsCut) {
  EXPECT_EQ(SizeOf(form2->Widget()), std::make_pair(765, 500));
  const auto check = [this](const char* panel) {
    EXPECT_EQ(CutWidgets(form2->Widget()), std::vector<std::string>{}) << panel;
  };
  Click(form1->BitBtn1);
  check("parameters");
  Click(form2->BitBtn1);
  check("cities");
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  Click(form2->BitBtn6);
  check("run");
  for (const Form* fixed : std::initializer_list<const Form*>{form1.get(), form3.get()}) {
    EXPECT_EQ(CutWidgets(fixed->Widget()), std::vector<std::string>{})
        << fixed->Widget()->windowTitle().toStdString();
  }
}

TEST_F(MainWindow, ItGoesNoSmallerThanItsPanelsAndEnlargedKeepsThemInPlace) {
  Click(form1->BitBtn1);
  QWidget* window = form2->Widget();
  const std::vector<const Panel*> panels = {form2->Panel1, form2->Panel2, form2->Panel10};
  std::vector<QRect> designed;
  for (const Panel* panel : panels) designed.push_back(panel->Widget()->geometry());

  window->resize(500, 350);
  EXPECT_EQ(SizeOf(window), std::make_pair(759, 500)) << "the big panels' right and bottom edges";
  for (const Panel* panel : panels) {
    EXPECT_TRUE(window->rect().contains(panel->Widget()->geometry()));
  }
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->isVisibleTo(window)) {
      EXPECT_TRUE(window->rect().contains(InWindow(button)))
          << button->text().toStdString() << " is cut";
    }
  }

  window->resize(1200, 900);
  EXPECT_EQ(SizeOf(window), std::make_pair(1200, 900));
  for (std::size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(panels[i]->Widget()->geometry(), designed[i]) << i;
  }
}

// --- Enter ---------------------------------------------------------------------------------------

TEST_F(MainWindow, EnterPressesTheShownPanelsForwardButton) {
  form1->BitBtn2->Widget()->setFocus();  // "Sair" focused: Enter is for it
  dialogs.AnswerConfirm(false);
  Press(form1.get(), Qt::Key_Return);
  EXPECT_EQ(dialogs.Texts(Kind::Confirm), std::vector<std::string>{"Deseja sair?"});
  form1->Widget()->setFocus();
  Press(form1.get(), Qt::Key_Return);
  ASSERT_TRUE(form2->Visible()) << "Entrar";

  // The parameter panel, typing in a box.
  form2->Edit5->Widget()->setFocus();
  Press(form2.get(), Qt::Key_Return);
  ASSERT_TRUE(form2->Panel2->Visible()) << "Avançar";
  EXPECT_FALSE(Focused() != nullptr && form2->Panel1->Widget()->isAncestorOf(Focused()))
      << "nothing under the city panel keeps the keyboard";

  // The city panel's "Avançar" waits for four cities; the covered one is not pressed.
  form2->Edit1->SetText("x");  // a press of the parameter panel's "Avançar" would say so
  Press(form2.get(), Qt::Key_Return);
  EXPECT_TRUE(form2->Panel2->Visible());
  EXPECT_FALSE(form2->Panel10->Visible());
  EXPECT_TRUE(dialogs.Texts(Kind::Message).empty());
  form2->Edit1->SetText("1.0");
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  Press(form2.get(), Qt::Key_Enter);  // the keypad's
  ASSERT_TRUE(form2->Panel10->Visible()) << "Avançar";
  EXPECT_TRUE(form2->Timer1->Enabled());

  // The run panel has no forward button.
  Press(form2.get(), Qt::Key_Return);
  EXPECT_TRUE(form2->Panel10->Visible());
  EXPECT_TRUE(form2->Timer1->Enabled());
  EXPECT_EQ(dialogs.Texts(Kind::Message), std::vector<std::string>{});
}

TEST_F(MainWindow, EnterFromTheAlgorithmsControlsAndAHeldKeyPressOnce) {
  Click(form1->BitBtn1);
  for (const Control* control :
       std::initializer_list<const Control*>{form2->ComboBox2, form2->CheckBox1, form2->Edit1}) {
    Click(form2->BitBtn7);  // back on the parameters, if the last press went on
    control->Widget()->setFocus();
    Press(form2.get(), Qt::Key_Return, /*autoRepeat=*/true);
    EXPECT_FALSE(form2->Panel2->Visible()) << "a repeat of a held key";
    Press(form2.get(), Qt::Key_Return);
    EXPECT_TRUE(form2->Panel2->Visible()) << control->AccessibleName();
  }
}

// --- Tab -----------------------------------------------------------------------------------------

TEST_F(MainWindow, TabFollowsTheParameterPanelAsItReads) {
  Click(form1->BitBtn1);
  form2->Edit10->Widget()->setFocus();
  const std::vector<const Control*> order = {form2->BitBtn1,   form2->BitBtn2,  form2->ComboBox2,
                                             form2->CheckBox1, form2->BitBtn15, form2->Edit1};
  for (const Control* next : order) {
    Press(form2.get(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), next->Widget()) << next->AccessibleName();
  }
  Press(form2.get(), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), form2->BitBtn15->Widget());
}

// Under the city panel the parameter panel is still shown, but Tab never goes there.
TEST_F(MainWindow, TabStaysOnThePanelOnTop) {
  OpenCityPanel();
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  const std::vector<const Control*> buttons = {form2->BitBtn7, form2->BitBtn6, form2->BitBtn3,
                                               form2->BitBtn5, form2->BitBtn4, form2->BitBtn13,
                                               form2->BitBtn14};
  form2->BitBtn7->Widget()->setFocus();
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    Press(form2.get(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), buttons[i]->Widget()) << buttons[i]->AccessibleName();
  }
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    for (int press = 0; press < 40; ++press) {
      Press(form2.get(), key);
      ASSERT_NE(Focused(), nullptr);
      EXPECT_TRUE(form2->Panel2->Widget()->isAncestorOf(Focused()))
          << Focused()->metaObject()->className() << " "
          << Focused()->accessibleName().toStdString();
    }
  }
}

}  // namespace
