// The check box on a bare form: its caption and name, the user's ticks by mouse and keyboard
// reported through the dispatch, and the program's own setting, which reports nothing.
#include <QCheckBox>
#include <QTest>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/scripted_dialogs.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/widgets.h"

namespace {

// Puts one check box on a shown form and counts its OnClick calls, keeping the state the handler
// read, so a test can tell that the new state is in place before the handler runs. The user's
// input goes through the Qt widget and the program's through SetChecked. The dialog host is shared
// by the whole application, so each test sets its own and takes it off again.
class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Instance().SetDialogs(&dialogs);
    form.SetClientSize(300, 200);
    box->OnClick = [this] {
      ++clicks;
      seen = box->Checked();
    };
    form.Show();
  }
  void TearDown() override { Application::Instance().SetDialogs(nullptr); }

  QCheckBox* Widget() const { return static_cast<QCheckBox*>(box->Widget()); }

  ScriptedDialogs dialogs;
  Form form;
  // Declared after form, which creates it: members are initialised in the order of their
  // declaration.
  CheckBox* box = form.Add<CheckBox>(10, 20, "2-opt");
  int clicks = 0;
  bool seen = false;
};

TEST_F(CheckBoxTest, StartsClearWithItsCaptionAsName) {
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(Widget()->text().toStdString(), "2-opt");
  EXPECT_EQ(box->AccessibleName(), "2-opt");
  EXPECT_EQ(Widget()->pos(), QPoint(10, 20));
  EXPECT_GE(Widget()->width(), Widget()->sizeHint().width()) << "the caption is not cut";
}

TEST_F(CheckBoxTest, TheUsersTicksFireOnClickWithTheNewState) {
  QTest::mouseClick(Widget(), Qt::LeftButton);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(seen);
  Widget()->setFocus();
  QTest::keyClick(Widget(), Qt::Key_Space);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(seen);
}

TEST_F(CheckBoxTest, TheProgramsSettingFiresNothing) {
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  // Setting the same state again and then a real change are both covered; neither may count as a
  // click.
  box->SetChecked(true);
  box->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, AnErrorInOnClickGoesToTheErrorBox) {
  // Replaces the counting handler. Qt does not support exceptions passing through its event
  // delivery, so this one has to be caught before it gets there.
  box->OnClick = [] { throw std::runtime_error("Falhou o clique."); };
  QTest::mouseClick(Widget(), Qt::LeftButton);
  const auto errors = dialogs.Texts(ScriptedDialogs::Kind::Error);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("Falhou o clique."), std::string::npos);
  EXPECT_TRUE(box->Checked()) << "the tick stands; only the handler failed";
}

}  // namespace
