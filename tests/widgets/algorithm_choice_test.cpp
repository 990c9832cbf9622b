// The choice of the colony's rule on the parameter panel: the boxes each rule reads, its checks,
// "Valores recomendados", and where a run of anything but plain AS names it.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>

#include "src/core/exact/colony.h"
#include "src/core/files/cityfiles.h"
#include "src/core/problem/citylist.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/runcontroller.h"
#include "src/core/view/runview.h"
#include "tests/support/builders.h"
#include "tests/widgets/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// Works the parameter panel through its real widgets, then reads back the stored problem, the
// dialog log, the run's captions and the saved report. AlgorithmChoice opens the panel for every
// test here; the fixtures derived from it add table rows or a scratch folder for the report.
// Values reach Problem() when Advance is pressed, so a test picks the rule and types its texts
// first and advances afterwards, either by itself or through StartRun and OpenCityPanel. The last
// suite repeats a window run with a bare RunController from the same problem and random state and
// expects equal results.
constexpr const char* kIncorrect = "Valor Incorreto!";
constexpr const char* kMissing = "Todos os valores devem ser especificados !!";

class AlgorithmChoice : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    Click(form1->BitBtn1);
  }
  // As the user picks from the list: the widget's own change, which reaches the form's handler.
  void Choose(AlgorithmKind kind) {
    // The enumerator's value serves as the list index, so the enum must keep the order of the
    // list: AS, EAS, MMAS, ACS. Picking the entry that is already current is no change to Qt, and
    // the handler is then not reached.
    static_cast<QComboBox*>(form2->ComboBox2->Widget())->setCurrentIndex(static_cast<int>(kind));
  }
  // A click toggles, so a second call in the same test takes the tick away again.
  void TickTwoOpt() { Click(form2->CheckBox1); }
  void Advance() { Click(form2->BitBtn1); }
  // Dialogs of the message kind alone; a test that wants no dialog of whatever kind looks at
  // dialogs.Log() instead.
  std::vector<std::string> Messages() const { return dialogs.Texts(Kind::Message); }
};

TEST_F(AlgorithmChoice, StartsAtPlainAsAndAcceptsItAsBefore) {
  const auto* box = static_cast<QComboBox*>(form2->ComboBox2->Widget());
  // The order matters as much as the names, since Choose and the ItemIndex checks cast
  // AlgorithmKind straight to a position in this list.
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"AS", "EAS", "MMAS", "ACS"}));
  EXPECT_EQ(form2->ComboBox2->Text(), "AS");
  EXPECT_EQ(form2->ComboBox2->AccessibleName(), "Algoritmo");
  EXPECT_EQ(form2->CheckBox1->AccessibleName(), "2-opt");
  EXPECT_EQ(static_cast<QCheckBox*>(form2->CheckBox1->Widget())->text().toStdString(), "2-opt");
  EXPECT_FALSE(form2->CheckBox1->Checked());
  EXPECT_EQ(form2->Edit11->AccessibleName(), "q0");
  EXPECT_EQ(form2->Edit11->Text(), "0.9");
  EXPECT_EQ(form2->BitBtn15->Caption(), "Valores recomendados");

  Advance();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Problem().Algorithm, AlgorithmKind::AS);
  EXPECT_EQ(Problem().Search, LocalSearch::None);
  EXPECT_EQ(Problem().Elitists, -1) << "EAS in the window weighs the best tour by N";
}

TEST_F(AlgorithmChoice, EachAlgorithmEnablesTheBoxesItReads) {
  // The enabled state expected of Edit3, Edit6 and Edit11 after the choice. From the start at AS
  // the first row flips all three at once, EAS flips them back, and MMAS leaves all three off.
  struct Row {
    AlgorithmKind kind;
    bool q, c, q0;
  };
  // In this order every box is switched both ways, and the last row is the start again.
  const Row rows[] = {{AlgorithmKind::ACS, false, false, true},
                      {AlgorithmKind::EAS, true, true, false},
                      {AlgorithmKind::MMAS, false, false, false},
                      {AlgorithmKind::ACS, false, false, true},
                      {AlgorithmKind::AS, true, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(AlgorithmKindName(row.kind));
    Choose(row.kind);
    EXPECT_EQ(form2->Edit3->Enabled(), row.q);
    EXPECT_EQ(form2->Edit6->Enabled(), row.c);
    EXPECT_EQ(form2->Edit11->Enabled(), row.q0);
    // These boxes stay enabled under all four rules, so they are looked at again after each
    // switch.
    for (const Edit* always :
         {form2->Edit1, form2->Edit2, form2->Edit4, form2->Edit5, form2->Edit7, form2->Edit10}) {
      EXPECT_TRUE(always->Enabled()) << always->AccessibleName();
    }
  }
  // Choosing a rule only switches boxes; the values are checked on Advance, so no dialog may have
  // come up by now.
  EXPECT_TRUE(dialogs.Log().empty());
}

// Panel coordinates of a control's widget.
QRect InPanel(const QWidget* widget, const QWidget* panel) {
  // mapTo goes through all the parents in between. A plain pos() is relative to the direct parent
  // and would be wrong for a control inside a group box.
  return {widget->mapTo(panel, QPoint(0, 0)), widget->size()};
}

TEST_F(AlgorithmChoice, TheNewControlsSitInFreeSpaceAndComeLastByTab) {
  QWidget* panel = form2->Panel1->Widget();
  std::vector<const QWidget*> added = {form2->ComboBox2->Widget(), form2->CheckBox1->Widget(),
                                       form2->Edit11->Widget(), form2->BitBtn15->Widget()};
  // The two captions are found by their text, and findChildren searches nested widgets too.
  for (const QLabel* label : panel->findChildren<QLabel*>()) {
    if (label->text() == "Algoritmo" || label->text() == "q0") added.push_back(label);
  }
  // Four controls and two captions. A caption that is missing or there twice ends the test here,
  // before its place is judged.
  ASSERT_EQ(added.size(), 6U);
  std::vector<const QWidget*> others;
  for (const QWidget* widget : panel->findChildren<QWidget*>()) {
    // Only visible kinds of control count as neighbours. The search also returns plain containers
    // and the helper widgets Qt builds inside a control, which would overlap by design.
    const bool control =
        qobject_cast<const QLabel*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
        qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QGroupBox*>(widget);
    if (control && std::find(added.begin(), added.end(), widget) == added.end()) {
      others.push_back(widget);
    }
  }
  for (const QWidget* mine : added) {
    const QRect rect = InPanel(mine, panel);
    EXPECT_TRUE(panel->rect().contains(rect)) << mine->accessibleName().toStdString();
    for (const QWidget* other : others) {
      // A group box covers whatever stands in it, so an overlap between a widget and its own
      // ancestor is expected.
      if (other->isAncestorOf(mine) || mine->isAncestorOf(other)) continue;
      EXPECT_FALSE(rect.intersects(InPanel(other, panel)))
          << mine->accessibleName().toStdString() << " over " << other->metaObject()->className()
          << " " << other->accessibleName().toStdString();
    }
    // The added controls may not cover one another either, and a caption is held to this against
    // its own box too.
    for (const QWidget* another : added) {
      if (another != mine && !mine->isAncestorOf(another) && !another->isAncestorOf(mine)) {
        EXPECT_FALSE(rect.intersects(InPanel(another, panel)));
      }
    }
  }

  Choose(AlgorithmKind::ACS);  // q0 takes the focus only while it is enabled
  // Finds where the Tab key would go next. Qt's focus chain also holds widgets that Tab passes
  // over, so those without Tab focus, hidden or disabled are stepped past. The chain is a ring: if
  // nothing else qualifies, the walk comes back to the starting widget and ends there.
  const auto nextByTab = [](QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) ||
                            !next->isVisibleTo(next->window()) || !next->isEnabled())) {
      next = next->nextInFocusChain();
    }
    return next;
  };
  const std::vector<const Control*> order = {form2->BitBtn2, form2->ComboBox2, form2->CheckBox1,
                                             form2->Edit11, form2->BitBtn15};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(nextByTab(order[i]->Widget()), order[i + 1]->Widget()) << i;
  }
}

TEST_F(AlgorithmChoice, AvancarStoresTheChoiceAndOnlyTheBoxesItReads) {
  Choose(AlgorithmKind::ACS);
  TickTwoOpt();
  // 0.25 has an exact binary form, so the stored value can be compared without a tolerance.
  form2->Edit11->SetText("0.25");
  Advance();
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Problem().Algorithm, AlgorithmKind::ACS);
  EXPECT_EQ(Problem().Search, LocalSearch::TwoOpt);
  EXPECT_EQ(Problem().Q0, 0.25);
  EXPECT_EQ(Problem().Q, 0) << "the disabled Q box is not read";
  EXPECT_EQ(Problem().C, 0);
  EXPECT_EQ(Problem().P, 0.5);

  // Back on the parameters, plain AS again: the flag and the boxes follow the controls.
  Click(form2->BitBtn7);
  Choose(AlgorithmKind::AS);
  // The second click clears the box ticked above, which is why Search is None further down.
  TickTwoOpt();
  // Under ACS a 7 would be refused, as q0 may not exceed 1. Under AS the box is not read: Advance
  // passes without a message and Q0 keeps the 0.25 stored by the first pass.
  form2->Edit11->SetText("7");
  Advance();
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(Problem().Algorithm, AlgorithmKind::AS);
  EXPECT_EQ(Problem().Search, LocalSearch::None);
  EXPECT_EQ(Problem().Q, 100);
  EXPECT_EQ(Problem().C, 0.000001);
  EXPECT_EQ(Problem().Q0, 0.25) << "q0 is read for ACS alone";
}

// One box given one text under one rule, and the answer expected from Advance. The other boxes
// keep their starting texts, so a message can only come from this box or from the rule chosen.
struct Typed {
  // Becomes the end of the test's name, so it must be unique in the table and hold only ASCII
  // letters, digits and underscores.
  const char* name;
  AlgorithmKind kind;
  // A pointer to member, because the table is built before any form exists; the test applies it to
  // its own form2.
  Edit* TForm2::*box;
  const char* text;
  const char* message;  // nullptr: accepted
};

// GoogleTest calls this to show the parameter; without it a failure would print the struct's raw
// bytes.
void PrintTo(const Typed& typed, std::ostream* out) {
  *out << typed.name;
}

// WithParamInterface is mixed in because AlgorithmChoice already derives from Test; TestWithParam
// would bring in a second Test base.
class AlgorithmCheck : public AlgorithmChoice, public ::testing::WithParamInterface<Typed> {};

TEST_P(AlgorithmCheck, EachRuleIsCheckedWithThePanelsMessages) {
  const Typed& c = GetParam();
  // unique_ptr has no ->* operator, so the raw pointer is needed here.
  Edit* box = form2.get()->*c.box;
  // Typed before the rule is chosen, while the boxes of plain AS are enabled. The text then stays
  // in a box that the choice disables, and the rows named Ignores show that it is not read.
  box->SetText(c.text);
  Choose(c.kind);
  Advance();
  if (c.message == nullptr) {
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(form2->Panel2->Visible());
    EXPECT_EQ(Problem().Algorithm, c.kind);
  } else {
    // The whole list is compared, so a second message would fail as well as a wrong one.
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(form2->Panel2->Visible()) << "the parameter panel stays";
    EXPECT_EQ(box->Text(), c.text);
    EXPECT_EQ(form2->ComboBox2->ItemIndex(), static_cast<int>(c.kind));
  }
}

// The range of q0 includes both its ends, 0 and 1. P of 1 is refused for MMAS but accepted for
// EAS. The same -1 in Edit6 passes for ACS, which does not read that box, and is refused for EAS,
// which does.
INSTANTIATE_TEST_SUITE_P(
    Rules, AlgorithmCheck,
    ::testing::Values(
        Typed{"AcsQ0Zero", AlgorithmKind::ACS, &TForm2::Edit11, "0", nullptr},
        Typed{"AcsQ0One", AlgorithmKind::ACS, &TForm2::Edit11, "1", nullptr},
        Typed{"AcsQ0AboveOne", AlgorithmKind::ACS, &TForm2::Edit11, "1.5", kIncorrect},
        Typed{"AcsQ0Negative", AlgorithmKind::ACS, &TForm2::Edit11, "-0.1", kIncorrect},
        Typed{"AcsQ0Empty", AlgorithmKind::ACS, &TForm2::Edit11, "", kMissing},
        Typed{"AsIgnoresQ0", AlgorithmKind::AS, &TForm2::Edit11, "x", nullptr},
        Typed{"MmasIgnoresQ0", AlgorithmKind::MMAS, &TForm2::Edit11, "9", nullptr},
        Typed{"MmasPOne", AlgorithmKind::MMAS, &TForm2::Edit4, "1", kIncorrect},
        Typed{"MmasPBelowOne", AlgorithmKind::MMAS, &TForm2::Edit4, "0.98", nullptr},
        Typed{"EasPOne", AlgorithmKind::EAS, &TForm2::Edit4, "1", nullptr},
        Typed{"MmasIgnoresQ", AlgorithmKind::MMAS, &TForm2::Edit3, "x", nullptr},
        Typed{"AcsIgnoresC", AlgorithmKind::ACS, &TForm2::Edit6, "-1", nullptr},
        Typed{"EasReadsC", AlgorithmKind::EAS, &TForm2::Edit6, "-1", kIncorrect},
        Typed{"AcsStillChecksAnts", AlgorithmKind::ACS, &TForm2::Edit5, "43", kIncorrect}),
    [](const ::testing::TestParamInfo<Typed>& row) { return std::string(row.param.name); });

struct Recommended {
  const char* name;
  AlgorithmKind kind;
  int cities;  // clicked on the map first, then "Voltar" to the parameters
  char separator;
  // The texts then in ALFA, BETA, Q, P, FORMIGAS, C and q0; nullptr: as typed before.
  std::array<const char*, 7> texts;
};

void PrintTo(const Recommended& row, std::ostream* out) {
  *out << row.name;
}

class RecommendedCheck : public AlgorithmChoice,
                         public ::testing::WithParamInterface<Recommended> {};

TEST_P(RecommendedCheck, FillsTheBoxesItKnowsAndNothingElse) {
  const Recommended& c = GetParam();
  context->Separator = c.separator;
  if (c.cities > 0) {
    // A row may ask for at most these five places, as the loop below indexes them without a check.
    const std::vector<QPoint> map = {{40, 166}, {360, 166}, {360, 42}, {40, 42}, {200, 100}};
    OpenCityPanel();
    for (int i = 0; i < c.cities; ++i) {
      ClickMap(map[static_cast<std::size_t>(i)].x(), map[static_cast<std::size_t>(i)].y());
    }
    Click(form2->BitBtn7);
  }
  // The order must match that of Recommended::texts, since the two arrays are compared index by
  // index.
  const std::array<Edit*, 7> boxes = {form2->Edit1, form2->Edit2, form2->Edit3, form2->Edit4,
                                      form2->Edit5, form2->Edit6, form2->Edit11};
  // No row recommends a 7, so a box still showing 7 was left alone, and one that shows another
  // text was filled by the button.
  for (Edit* box : boxes) box->SetText("7");
  Choose(c.kind);
  // Taken after the choice and the visit to the map, so that the comparison below covers the
  // button alone.
  const ProblemState before = Problem();
  Click(form2->BitBtn15);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->Text(), c.texts[i] != nullptr ? c.texts[i] : "7")
        << boxes[i]->AccessibleName();
  }
  EXPECT_TRUE(Problem() == before) << "nothing is accepted";
  // Edit7 and Edit10 are outside the seven boxes filled with 7 and must still show their starting
  // texts.
  EXPECT_EQ(form2->Edit7->Text(), "100.0");
  EXPECT_EQ(form2->Edit10->Text(), "100.0");
  EXPECT_EQ(form2->ComboBox2->ItemIndex(), static_cast<int>(c.kind));
  EXPECT_TRUE(form2->Panel1->Visible());
  EXPECT_FALSE(form2->Panel2->Visible());
  EXPECT_TRUE(dialogs.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, RecommendedCheck,
    ::testing::Values(Recommended{"MmasWithFiveCities",
                                  AlgorithmKind::MMAS,
                                  5,
                                  '.',
                                  {"1", "2", nullptr, "0.98", "5", nullptr, nullptr}},
                      Recommended{"AcsBeforeAnyCityWithCommas",
                                  AlgorithmKind::ACS,
                                  0,
                                  ',',
                                  {"1", "2", nullptr, "0,9", "10", nullptr, "0,9"}},
                      Recommended{"AsBeforeAnyCity",
                                  AlgorithmKind::AS,
                                  0,
                                  '.',
                                  {"1", "2", "1", "0.5", nullptr, nullptr, nullptr}}),
    [](const ::testing::TestParamInfo<Recommended>& row) { return std::string(row.param.name); });

// --- Runs ------------------------------------------------------------------------------------

class AlgorithmRun : public AlgorithmChoice {
 public:
  void SetUp() override {
    AlgorithmChoice::SetUp();
    // Made afresh for each test, so a report saved by one test is not found by the next.
    scratch.emplace("algorithm");
    folder = scratch->Path();
  }
  void TearDown() override {
    scratch.reset();
    AlgorithmChoice::TearDown();
  }
  // "Limpar", saving the report and declining the map; the report's bytes.
  std::string ClearSavingTheReport() {
    const fs::path report = folder / "Relatorio.txt";
    // The answers are given before the click because the dialogs come up inside it. The order of
    // the two confirms counts: the first accepts the report, the second declines the map.
    dialogs.AnswerConfirm(true);
    dialogs.AnswerSave(report.string());
    dialogs.AnswerConfirm(false);
    Click(form2->BitBtn10);
    // ReadFile gives an empty string when nothing was saved, so a caller that needs the report
    // must check for that.
    return ReadFile(report);
  }

  // An optional, so that the folder's life runs from SetUp to TearDown instead of over the whole
  // fixture object.
  std::optional<ScratchFolder> scratch;
  fs::path folder;
};

// The choice made on the panel and the name expected for it. Label29 shows the name bare, while
// the analysis window and the report put "Algoritmo : " before it.
struct Shown {
  const char* name;
  AlgorithmKind kind;
  bool twoOpt;
  const char* label;  // "" for none
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.name;
}

class AlgorithmShown : public AlgorithmRun, public ::testing::WithParamInterface<Shown> {};

TEST_P(AlgorithmShown, TheRunPanelTheAnalysisAndTheReportNameAllButPlainAs) {
  const Shown& c = GetParam();
  const std::string label = c.label;
  Choose(c.kind);
  if (c.twoOpt) TickTwoOpt();
  StartRun(Square());
  Tick();
  Tick();
  Click(form2->BitBtn12);
  EXPECT_EQ(form2->Label29->Visible(), !label.empty());
  EXPECT_EQ(form2->Label29->Caption(), label);
  EXPECT_EQ(form3->Label5->Visible(), !label.empty());
  EXPECT_EQ(form3->Label5->Caption(), label.empty() ? "" : "Algoritmo : " + label);

  // Read before the report is saved through "Limpar", like the values below, so that nothing
  // expected here depends on what the clearing leaves in the problem.
  const CityList cities = CitiesOf(Problem());
  // C and Q as the run used them: the boxes for the rules that read them, else the start trail
  // the rule set itself and the 1 it lays.
  const RuleTraits& rule = RuleOf(c.kind);
  // The line ends on both sides make the search match whole lines. Without the last one, an
  // expected "Q    : 1" would also be found in "Q    : 100".
  const std::string values =
      "\r\nC    : " + FloatText(rule.ReadsC ? Problem().C : context->Rules.TrailStart, '.') +
      "\r\nQ    : " + FloatText(rule.ReadsQ ? Problem().Q : 1, '.') + "\r\n";
  const std::string report = ClearSavingTheReport();
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find(values), std::string::npos) << values;
  // The escapes are Ç and Ã as single Latin-1 bytes, so the report is searched as bytes and not as
  // UTF-8. The O after the second one is no hex digit, which ends the escape in the right place.
  const std::string table = "\r\nLOCALIZA\xC7\xC3O DAS CIDADES\r\n";
  if (label.empty()) {
    EXPECT_EQ(report.find("Algoritmo"), std::string::npos);
    EXPECT_TRUE(report.ends_with("\r\n\r\n"));
  } else {
    const std::string last = "\r\n\r\nAlgoritmo : " + label + "\r\n";
    // Keeps the subtraction below from wrapping around; substr would then throw instead of giving
    // a readable failure.
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
  }
  EXPECT_NE(report.find(table), std::string::npos);
  // "Abrir…" still takes the report for its cities.
  const CityFile read = ReadCityFile(report);
  // An ASSERT, because the loop below indexes both lists up to this count. City lists count from
  // 1.
  ASSERT_EQ(read.Cities.Count(), cities.Count());
  for (int i = 1; i <= cities.Count(); ++i) {
    // The coordinates have been through text and back, so a tiny difference is allowed.
    EXPECT_NEAR(read.Cities[i].X, cities[i].X, 1e-9);
    EXPECT_NEAR(read.Cities[i].Y, cities[i].Y, 1e-9);
  }
}

// Plain AS means AS without the local search: with 2-opt ticked even AS is named.
INSTANTIATE_TEST_SUITE_P(
    Choices, AlgorithmShown,
    ::testing::Values(Shown{"PlainAs", AlgorithmKind::AS, false, ""},
                      Shown{"AsWithTwoOpt", AlgorithmKind::AS, true, "AS + 2-opt"},
                      Shown{"Eas", AlgorithmKind::EAS, false, "EAS"},
                      Shown{"MmasWithTwoOpt", AlgorithmKind::MMAS, true, "MMAS + 2-opt"},
                      Shown{"Acs", AlgorithmKind::ACS, false, "ACS"}),
    [](const ::testing::TestParamInfo<Shown>& row) { return std::string(row.param.name); });

TEST_F(AlgorithmRun, ANewRunOfPlainAsNamesNothingAgain) {
  Choose(AlgorithmKind::MMAS);
  TickTwoOpt();
  StartRun(Square());
  Tick();
  Click(form2->BitBtn12);
  ASSERT_TRUE(form2->Label29->Visible());
  ClearSavingTheReport();

  Choose(AlgorithmKind::AS);
  // The tick from the first run has outlasted the clearing, so this click takes it off. Were it
  // already off, the second run would be named "AS + 2-opt" and the checks below would fail.
  TickTwoOpt();
  // The steps of StartRun without the start screen's button, since form2 is already in use after
  // the clearing.
  Click(form2->BitBtn1);
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  Click(form2->BitBtn6);
  Tick();
  Click(form2->BitBtn12);
  EXPECT_FALSE(form2->Label29->Visible());
  EXPECT_EQ(form2->Label29->Caption(), "");
  EXPECT_FALSE(form3->Label5->Visible());
  EXPECT_EQ(form3->Label5->Caption(), "");
  EXPECT_EQ(ClearSavingTheReport().find("Algoritmo"), std::string::npos);
}

class SameStart : public AlgorithmChoice, public ::testing::WithParamInterface<AlgorithmKind> {};

// The window's run is the core's run of the same start state: the same captions and history, so a
// run of any rule can be repeated from its start.
TEST_P(SameStart, GivesTheSameRunAsTheCore) {
  const AlgorithmKind kind = GetParam();
  Choose(kind);
  // One row runs with the local search, so that its steps are compared with the core's as well.
  if (kind == AlgorithmKind::MMAS) TickTwoOpt();
  const std::vector<QPoint> cities = {{40, 166},  {360, 166}, {360, 42},  {40, 42},
                                      {200, 100}, {120, 60},  {300, 180}, {80, 120}};
  OpenCityPanel();
  for (const QPoint& p : cities) ClickMap(p.x(), p.y());
  // Set after the last city and just before the start, so random numbers drawn earlier cannot
  // matter. The reference run gets the same state.
  context->Random.SetState(12345);
  // A copy taken before the run changes the problem; the reference run starts from it.
  const ProblemState started = Problem();
  ASSERT_EQ(started.Algorithm, kind);
  Click(form2->BitBtn6);
  // Both loops go by the size of the history and not by a number of ticks, so the window and the
  // core are compared after the same iteration.
  constexpr std::size_t kIterations = 30;
  while (context->History.Size() < kIterations) Tick();

  // A context of its own, so the second run shares neither problem, random state nor history with
  // the window's.
  auto reference = MakeContext();
  reference->context.Problem = started;
  reference->context.Random.SetState(12345);
  // The controller needs a timer, but the test drives the iterations itself by calling Iterate.
  ManualTimer timer;
  RunController run(reference->context, timer);
  run.Start();
  while (reference->context.History.Size() < kIterations) run.Iterate();
  // The point must be the separator the window's context uses too, or the captions would differ in
  // their text alone.
  const IterationLines lines = CurrentIterationLines(reference->context.Problem, '.');
  EXPECT_EQ(form2->Label25->Caption(), lines.IterationLength);
  EXPECT_EQ(form2->Label26->Caption(), lines.IterationRoute);
  EXPECT_EQ(form2->Label27->Caption(), lines.GlobalLength);
  EXPECT_EQ(form2->Label28->Caption(), lines.GlobalRoute);
  // Compared entry by entry, so a failure names the first iteration at which the runs part.
  for (std::size_t i = 0; i < kIterations; ++i) {
    EXPECT_EQ(context->History[i], reference->context.History[i]) << i;
  }
  // Exact equality without a tolerance: the same draws and the same arithmetic must give the same
  // trail to the last bit.
  EXPECT_TRUE(Problem().Trail == reference->context.Problem.Trail);
}

INSTANTIATE_TEST_SUITE_P(Rules, SameStart,
                         ::testing::Values(AlgorithmKind::EAS, AlgorithmKind::MMAS,
                                           AlgorithmKind::ACS),
                         [](const ::testing::TestParamInfo<AlgorithmKind>& row) {
                           return std::string(AlgorithmKindName(row.param));
                         });

}  // namespace
