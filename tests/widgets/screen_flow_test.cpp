// The flow between the start screen and the main window's panels, driven through real widgets.
#include <QCloseEvent>
#include <ostream>

#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// Tests begin on the start screen. The two helpers go on from there by real clicks, so each later
// panel is reached through the same handlers a user would set off.
class ScreenFlow : public AppFixture {
 public:
  void Enter() { Click(form1->BitBtn1); }
  void EnterCityPanel() {
    Enter();
    Click(form2->BitBtn1);
  }
};

TEST_F(ScreenFlow, StartsOnTheStartScreenWithTheMainWindowHidden) {
  EXPECT_TRUE(form1->Visible());
  EXPECT_EQ(form1->Widget()->windowTitle(), "Vorel");
  EXPECT_FALSE(form2->Visible());
  EXPECT_TRUE(form1->Panel1->Visible());
  EXPECT_FALSE(form1->Panel2->Visible());
  // Panel1 counts as shown although its window is still hidden, so Visible() tells the control's
  // own setting, not whether it can be seen on the screen.
  EXPECT_TRUE(form2->Panel1->Visible());
  EXPECT_FALSE(form2->Panel2->Visible());
  EXPECT_FALSE(form2->Panel10->Visible());
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_EQ(form2->Timer1->Interval(), 1000);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 0");
}

TEST_F(ScreenFlow, EntrarShowsTheParameterPanelAndLeavesTheStartScreenForGood) {
  Enter();
  EXPECT_FALSE(form1->Visible());
  EXPECT_TRUE(form2->Visible());
  EXPECT_TRUE(form2->Panel1->Visible());
  // The position is fixed, and the double-click test below depends on where the two windows'
  // buttons lie.
  EXPECT_EQ(form2->Widget()->pos(), QPoint(14, 22));
  EXPECT_TRUE(dialogs.Log().empty());
}

// "Entrar" stands where the parameter panel's "Avançar" appears: a habitual double-click on it
// must not go straight through to the city panel.
TEST_F(ScreenFlow, ADoubleClickOnEntrarStopsAtTheParameterPanel) {
  QWidget* entrar = form1->BitBtn1->Widget();
  QWidget* avancar = form2->BitBtn1->Widget();
  // Kept in screen coordinates, because the two buttons belong to different windows and only the
  // screen point is common to both clicks.
  const QPoint at = entrar->mapToGlobal(entrar->rect().center());
  // Two moves, to a corner and then to the centre, so that the pointer really travels even if it
  // was already resting on the centre.
  QTest::mouseMove(entrar, QPoint(1, 1));
  QTest::mouseMove(entrar);
  QTest::mouseClick(entrar, Qt::LeftButton);
  ASSERT_TRUE(form2->Panel1->Visible());
  ASSERT_TRUE(avancar->rect().contains(avancar->mapFromGlobal(at))) << "the trap is there";

  // The second click of the double-click, where the first one was.
  QTest::mouseClick(avancar, Qt::LeftButton, Qt::NoModifier, avancar->mapFromGlobal(at));
  EXPECT_FALSE(form2->Panel2->Visible());
  EXPECT_TRUE(dialogs.Log().empty());

  // Once the pointer moves, or the double-click interval has passed, a click counts.
  QTest::mouseMove(avancar, avancar->mapFromGlobal(at) + QPoint(3, 0));
  // The click lands on the same point as the ignored one, so only the three-pixel move in between
  // can make it count.
  QTest::mouseClick(avancar, Qt::LeftButton, Qt::NoModifier, avancar->mapFromGlobal(at));
  EXPECT_TRUE(form2->Panel2->Visible());

  Click(form2->BitBtn7);  // "Voltar": the parameter panel again, under a pointer that has moved
  ASSERT_TRUE(form2->Panel1->Visible());
  // The interval belongs to the whole application, so it is saved here and put back before the
  // last check, or later tests would run with 20 ms.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(20);
  // Hiding and showing makes the panel appear anew, which starts the wait again without the
  // pointer moving.
  form2->Panel1->Hide();
  form2->Panel1->Show();
  // 40 ms is twice the shortened interval, so the click after it no longer belongs to a
  // double-click.
  QTest::qWait(40);
  QTest::mouseClick(avancar, Qt::LeftButton);
  QApplication::setDoubleClickInterval(interval);
  EXPECT_TRUE(form2->Panel2->Visible());
}

TEST_F(ScreenFlow, SobreAndOkSwapThePanelsAnyNumberOfTimes) {
  // Several rounds, because a swap that works once could still leave a panel in the wrong state
  // for the next.
  for (int round = 0; round < 3; ++round) {
    Click(form1->BitBtn3);
    EXPECT_FALSE(form1->Panel1->Visible());
    EXPECT_TRUE(form1->Panel2->Visible());
    Click(form1->BitBtn4);
    EXPECT_TRUE(form1->Panel1->Visible());
    EXPECT_FALSE(form1->Panel2->Visible());
  }
  EXPECT_TRUE(form1->Visible());
  EXPECT_FALSE(form2->Visible());
  EXPECT_TRUE(dialogs.Log().empty());
}

// Every "Sair" outside a run asks the same question; only Yes ends the program.
struct SairCase {
  // Also the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* where;
  // Leads to the panel and returns its "Sair". It takes the fixture as an argument because the
  // forms do not exist yet when the cases are listed; lambdas that capture nothing convert to this
  // pointer.
  Button* (*prepare)(ScreenFlow&);
};

// GoogleTest finds this by its name and argument type, and prints the panel's name in place of the
// struct's raw bytes.
void PrintTo(const SairCase& sair, std::ostream* out) {
  *out << sair.where;
}

// Derives from ScreenFlow so that the test can hand itself to prepare.
class EverySair : public ScreenFlow, public ::testing::WithParamInterface<SairCase> {};

TEST_P(EverySair, AsksAndOnlyYesEnds) {
  Button* sair = GetParam().prepare(*this);
  // A typed value that differs from what the box held shows that No leaves the entries alone.
  form2->Edit1->SetText("2.5");
  // Drops whatever was logged on the way to the panel, so that the list below holds just this
  // question.
  dialogs.ClearLog();

  dialogs.AnswerConfirm(false);
  Click(sair);
  EXPECT_EQ(dialogs.Texts(Kind::Confirm), std::vector<std::string>{"Deseja sair?"});
  EXPECT_FALSE(Terminated());
  EXPECT_EQ(form2->Edit1->Text(), "2.5");

  dialogs.AnswerConfirm(true);
  Click(sair);
  EXPECT_TRUE(Terminated());
  EXPECT_TRUE(dialogs.Texts(Kind::Message).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EverySair,
    ::testing::Values(SairCase{"StartScreen", [](ScreenFlow& f) { return f.form1->BitBtn2; }},
                      SairCase{"ParameterPanel",
                               [](ScreenFlow& f) {
                                 f.Enter();
                                 return f.form2->BitBtn2;
                               }},
                      SairCase{"CityPanel",
                               [](ScreenFlow& f) {
                                 f.EnterCityPanel();
                                 return f.form2->BitBtn4;
                               }}),
    [](const ::testing::TestParamInfo<SairCase>& row) { return std::string(row.param.where); });

TEST_F(ScreenFlow, ClosingTheStartScreenEndsAtOnceWithoutAsking) {
  // Closing the window is not the same as its "Sair" button, which asks first.
  form1->Widget()->close();
  EXPECT_TRUE(Terminated());
  EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(ScreenFlow, ClosingTheMainWindowActsAsTheShownPanelsSair) {
  Enter();
  dialogs.AnswerConfirm(false);
  // The No must also refuse Qt's close, or the window would vanish while the program went on.
  form2->Widget()->close();
  EXPECT_TRUE(form2->Visible());
  EXPECT_FALSE(Terminated());
  EXPECT_EQ(dialogs.Texts(Kind::Confirm), std::vector<std::string>{"Deseja sair?"});

  // On to the city panel, so that the close is tried on a second panel, this time with Yes.
  Click(form2->BitBtn1);
  dialogs.AnswerConfirm(true);
  form2->Widget()->close();
  EXPECT_TRUE(Terminated());
}

TEST_F(ScreenFlow, VoltarReturnsToParametersWithTheExtentBoxesDisabled) {
  EnterCityPanel();
  EXPECT_TRUE(form2->Panel2->Visible());
  Click(form2->BitBtn7);
  EXPECT_FALSE(form2->Panel2->Visible());
  EXPECT_TRUE(form2->Panel1->Visible());
  EXPECT_FALSE(form2->Edit7->Enabled());
  EXPECT_FALSE(form2->Edit10->Enabled());
  // Only the extent is locked; the other parameters can still be changed.
  EXPECT_TRUE(form2->Edit1->Enabled());

  // Still read and shown beside the map after the next "Avançar".
  Click(form2->BitBtn1);
  EXPECT_TRUE(form2->Panel2->Visible());
  EXPECT_EQ(form2->Label15->Caption(), "100.0");
  EXPECT_EQ(form2->Label16->Caption(), "100.0");
}

TEST_F(ScreenFlow, ControlsCarryAccessibleNames) {
  // These are the names a screen reader announces, sampled over a button, edit boxes, the map and
  // the grid.
  EXPECT_EQ(form1->BitBtn1->AccessibleName(), "Entrar");
  EXPECT_EQ(form2->Edit5->AccessibleName(), "FORMIGAS");
  EXPECT_EQ(form2->Edit10->AccessibleName(), "X - MAX");
  EXPECT_EQ(form2->Image2->AccessibleName(), "Mapa");
  EXPECT_EQ(form2->StringGrid1->AccessibleName(), "Localização");
  EXPECT_EQ(form2->BitBtn6->AccessibleName(), "Avançar");
}

TEST_F(ScreenFlow, AnUncaughtErrorEndsTheHandlerInTheErrorBox) {
  // Dispatch runs the lambda as an event handler would run, and an exception leaving it becomes an
  // error box. An InOutError turns its code into a text, EACCES into "File access denied.", while
  // a ProgramError shows the text it was given. The second call shows that the first error did not
  // stop the program.
  Dispatch([] { throw InOutError(EACCES); });
  Dispatch([] { throw ProgramError("I/O error 28."); });
  EXPECT_EQ(dialogs.Texts(Kind::Error),
            (std::vector<std::string>{"File access denied.", "I/O error 28."}));
}

}  // namespace
