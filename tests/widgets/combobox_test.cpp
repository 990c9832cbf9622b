// The drop-down list on a bare form: the chosen index and text, the program's own choice, and the
// user's choice by keyboard and mouse reported once per change through the dispatch.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scripted_dialogs.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/combobox.h"
#include "toolkit/qt/widgets.h"

namespace {

// Exercises a drop-down of three items on a bare form and tells the program's choice from the
// user's. SetItemIndex changes index and text silently, while a key or click that picks another
// item raises OnChange once. The fixture's handler counts those calls in changes; a test that sets
// its own handler replaces that counting. The scripted dialogs record the error box shown when a
// handler throws.
class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Instance().SetDialogs(&dialogs);
    form.SetClientSize(300, 200);
    combo->OnChange = [this] { ++changes; };
    form.Show();
  }
  // The application was given a pointer to this fixture's dialogs, so it is cleared before they
  // are destroyed.
  void TearDown() override { Application::Instance().SetDialogs(nullptr); }

  QComboBox* Box() const { return static_cast<QComboBox*>(combo->Widget()); }

  // As a person picks with the mouse: the list opens, the pointer goes to the item and clicks.
  void PickWithMouse(int index) {
    Box()->showPopup();
    QAbstractItemView* view = Box()->view();
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_TRUE(view->isVisible());
    // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
    // view itself.
    const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  ScriptedDialogs dialogs;
  Form form;
  // Built from form, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  ComboBox* combo =
      form.Add<ComboBox>(10, 10, 150, std::vector<std::string>{"Alfa", "Beta", "Gama"});
  int changes = 0;
};

TEST_F(ComboBoxTest, ShowsTheItemsNotEditableAndChoosesTheFirst) {
  ASSERT_EQ(Box()->count(), 3);
  EXPECT_EQ(Box()->itemText(2).toStdString(), "Gama");
  EXPECT_FALSE(Box()->isEditable());
  EXPECT_EQ(Box()->geometry(), QRect(10, 10, 150, 24));
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Alfa");
}

TEST_F(ComboBoxTest, AnEmptyListHasNoChoice) {
  auto* empty = form.Add<ComboBox>(10, 50, 150, std::vector<std::string>{});
  EXPECT_EQ(empty->ItemIndex(), -1);
  EXPECT_EQ(empty->Text(), "");
}

TEST_F(ComboBoxTest, TheProgramsChoiceSetsIndexAndTextWithoutOnChange) {
  struct Case {
    int index;
    int expected;
    const char* text;
  };
  const Case cases[] = {{2, 2, "Gama"}, {1, 1, "Beta"}, {-1, -1, ""}, {0, 0, "Alfa"},
                        {3, -1, ""},    {2, 2, "Gama"}, {-2, -1, ""}};
  // The cases share one control, each starting from the choice the last one left. Index 3 follows
  // 0 and -2 follows 2, so a call that was merely ignored would leave an item chosen instead of
  // -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    combo->SetItemIndex(c.index);
    EXPECT_EQ(combo->ItemIndex(), c.expected);
    EXPECT_EQ(combo->Text(), c.text);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboBoxTest, TheKeyboardFiresOnChangeOncePerChange) {
  combo->Widget()->setFocus();
  int seen = -1;
  // Takes the place of the fixture's handler and so has to count for itself. Reading ItemIndex
  // inside it shows that the new index is already set when the handler runs.
  combo->OnChange = [&] {
    ++changes;
    seen = combo->ItemIndex();
  };
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(combo->Text(), "Beta");
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(seen, 2);
  // Already on the last item: nothing changes, nothing fires.
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(changes, 2);
  QTest::keyClick(combo->Widget(), Qt::Key_Up);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(combo->Text(), "Beta");
}

TEST_F(ComboBoxTest, TheMouseFiresOnChangeOnlyForAnotherItem) {
  PickWithMouse(2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(Box()->view()->isVisible());
  // Picks the current item again: the list opens and is clicked as before, but the index stays 2
  // and no call is added.
  PickWithMouse(2);
  EXPECT_EQ(changes, 1);
  PickWithMouse(0);
  EXPECT_EQ(combo->Text(), "Alfa");
  EXPECT_EQ(changes, 2);
}

TEST_F(ComboBoxTest, AnErrorInOnChangeGoesToTheErrorBox) {
  combo->OnChange = [] { throw std::runtime_error("Falhou a escolha."); };
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  const auto errors = dialogs.Texts(ScriptedDialogs::Kind::Error);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("Falhou a escolha."), std::string::npos);
  // The exception ends in the error box and does not undo the choice.
  EXPECT_EQ(combo->ItemIndex(), 1);
}

}  // namespace
