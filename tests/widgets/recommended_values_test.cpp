// The texts the program writes into the parameter boxes: in the regional separator, with readable
// start trails that the run takes as shown, and none of them left over from a cleared problem.
// The RegionalSeparator cases are registered twice, in a point locale and in a comma locale.
#include <QComboBox>
#include <QLineEdit>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/core/rules/ruletable.h"
#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// The digits of a real's text from its first non-zero digit on, before any exponent.
int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('E'));
  int count = 0;
  for (std::size_t i = mantissa.find_first_of("123456789"); i < mantissa.size(); ++i) {
    if (mantissa[i] >= '0' && mantissa[i] <= '9') ++count;
  }
  return count;
}

const std::vector<QPoint> kFiveCities = {{40, 166}, {360, 166}, {360, 42}, {40, 42}, {200, 100}};

class BoxTexts : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    Click(form1->BitBtn1);
  }
  // As the user types: the box's old text selected and replaced key by key.
  static void Type(Edit* box, const std::string& text) {
    auto* line = static_cast<QLineEdit*>(box->Widget());
    line->selectAll();
    QTest::keyClicks(line, QString::fromStdString(text));
  }
  // A real written with the context's separator: "0.5" becomes "0,5" in a comma locale.
  std::string InSeparator(std::string text) const {
    for (char& c : text) {
      if (c == '.') c = context->Separator;
    }
    return text;
  }
  // The parameters typed in the regional form, so that "Avançar" takes them in any locale.
  void TypeReadableParameters() {
    const std::vector<std::pair<Edit*, std::string>> typed = {
        {form2->Edit1, "1"},   {form2->Edit2, "1"},    {form2->Edit3, "100"},
        {form2->Edit4, "0.5"}, {form2->Edit5, "10"},   {form2->Edit6, "0.000001"},
        {form2->Edit7, "100"}, {form2->Edit10, "100"}, {form2->Edit11, "0.9"}};
    for (const auto& [box, text] : typed) Type(box, InSeparator(text));
  }
  // The city panel with the map pixels clicked, then back to the parameters.
  void PlaceCitiesAndComeBack(const std::vector<QPoint>& pixels) {
    Click(form2->BitBtn1);
    ASSERT_TRUE(form2->Panel2->Visible()) << dialogs.Texts(Kind::Message).size();
    for (const QPoint& p : pixels) ClickMap(p.x(), p.y());
    Click(form2->BitBtn7);
  }
  void Choose(AlgorithmKind kind) {
    static_cast<QComboBox*>(form2->ComboBox2->Widget())->setCurrentIndex(static_cast<int>(kind));
  }
  // From the parameters through the city panel to a run, then "Limpar" with both offers declined.
  void RunAndClear() {
    Click(form2->BitBtn1);
    Click(form2->BitBtn6);
    ASSERT_TRUE(form2->Panel10->Visible());
    Tick();
    dialogs.AnswerConfirm(false);
    dialogs.AnswerConfirm(false);
    Click(form2->BitBtn10);
    ASSERT_TRUE(form2->Panel1->Visible());
  }
};

// --- The regional separator ------------------------------------------------------------------

using RegionalSeparator = BoxTexts;

TEST_F(RegionalSeparator, TheProgramsOwnDefaultOfQ0FollowsItAndTheEightBoxesKeepTheirTexts) {
  // The registration in a Portuguese locale is the comma's run.
  const char* locale = std::getenv("LC_ALL");
  if (locale != nullptr && std::string_view(locale).starts_with("pt")) {
    ASSERT_EQ(context->Separator, ',');
  }
  EXPECT_EQ(form2->Edit11->Text(), InSeparator("0.9"));
  const std::vector<std::pair<Edit*, std::string>> boxes = {
      {form2->Edit1, "1.0"},   {form2->Edit2, "1.0"},   {form2->Edit3, "100.0"},
      {form2->Edit4, "0.5"},   {form2->Edit5, "10"},    {form2->Edit6, "1.0e-6"},
      {form2->Edit7, "100.0"}, {form2->Edit10, "100.0"}};
  for (const auto& [box, text] : boxes) EXPECT_EQ(box->Text(), text) << box->AccessibleName();
}

// Every text that "Valores recomendados" writes reads back with the regional separator, the start
// trail has four significant digits, and the run starts on exactly the value shown.
TEST_F(RegionalSeparator, RecommendedValuesAreWrittenInItAndTheRunTakesTheTextShown) {
  const char other = context->Separator == '.' ? ',' : '.';
  TypeReadableParameters();
  PlaceCitiesAndComeBack(kFiveCities);
  for (const AlgorithmKind kind :
       {AlgorithmKind::MMAS, AlgorithmKind::ACS, AlgorithmKind::EAS, AlgorithmKind::AS}) {
    SCOPED_TRACE(AlgorithmKindName(kind));
    Choose(kind);
    Click(form2->BitBtn15);
    for (const Edit* box : {form2->Edit1, form2->Edit2, form2->Edit3, form2->Edit4, form2->Edit5,
                            form2->Edit6, form2->Edit11}) {
      if (!box->Enabled()) continue;
      const std::string text = box->Text();
      EXPECT_EQ(text.find(other), std::string::npos) << box->AccessibleName() << " " << text;
      EXPECT_NO_THROW(ParseReal(text, context->Separator)) << box->AccessibleName() << " " << text;
    }
  }
  EXPECT_EQ(form2->Edit4->Text(), InSeparator("0.5"));
  EXPECT_EQ(form2->Edit5->Text(), "5");
  const std::string shown = form2->Edit6->Text();
  EXPECT_LE(SignificantDigits(shown), RecommendedTrailDigits) << shown;
  EXPECT_NE(shown.find(context->Separator), std::string::npos) << shown;

  Click(form2->BitBtn1);
  ASSERT_TRUE(dialogs.Texts(Kind::Message).empty());
  EXPECT_EQ(Problem().C, ParseReal(shown, context->Separator));
  Click(form2->BitBtn6);
  EXPECT_EQ(Problem().Trail[1][2], ParseReal(shown, context->Separator)) << "the start trail";
}

// The coordinate boxes that follow the pointer over the map.
TEST_F(RegionalSeparator, ThePointersCoordinatesAreWrittenInIt) {
  TypeReadableParameters();
  Click(form2->BitBtn1);
  QTest::mouseMove(form2->Image2->Widget(), QPoint(100, 50));
  EXPECT_EQ(form2->Edit8->Text(), InSeparator("25.00"));
  EXPECT_EQ(form2->Edit9->Text(), InSeparator("75.96"));
}

// --- Nothing left from an earlier problem --------------------------------------------------------

using EarlierProblem = BoxTexts;

TEST_F(EarlierProblem, LimparGivesBackTheBoxesFilledFromItsCities) {
  PlaceCitiesAndComeBack(kFiveCities);
  Click(form2->BitBtn15);
  ASSERT_EQ(form2->Edit5->Text(), "5");
  ASSERT_NE(form2->Edit6->Text(), "1.0e-6");
  Click(form2->BitBtn15);  // a second press keeps what the boxes held before the first
  RunAndClear();
  EXPECT_EQ(form2->Edit5->Text(), "10");
  EXPECT_EQ(form2->Edit6->Text(), "1.0e-6");
  // What does not follow the cities stays as recommended.
  EXPECT_EQ(form2->Edit2->Text(), "2");
  EXPECT_EQ(form2->Edit3->Text(), "1");

  // The next problem starts from the boxes as they are now.
  Click(form2->BitBtn1);
  EXPECT_EQ(Problem().AntCount, 10);
  EXPECT_EQ(Problem().C, 0.000001);
}

TEST_F(EarlierProblem, WhatTheUserTypedStays) {
  Type(form2->Edit5, "20");
  PlaceCitiesAndComeBack(kFiveCities);
  Click(form2->BitBtn15);
  ASSERT_EQ(form2->Edit5->Text(), "5");
  Type(form2->Edit6, "0.25");  // typed over the recommended start trail
  RunAndClear();
  EXPECT_EQ(form2->Edit5->Text(), "20") << "the user's own count from before the recommendation";
  EXPECT_EQ(form2->Edit6->Text(), "0.25");

  // A rule whose ants do not follow the cities writes a count of its own: nothing to give back.
  PlaceCitiesAndComeBack(kFiveCities);
  Click(form2->BitBtn15);
  ASSERT_EQ(form2->Edit5->Text(), "5");
  Choose(AlgorithmKind::ACS);
  Click(form2->BitBtn15);
  ASSERT_EQ(form2->Edit5->Text(), "10");
  Type(form2->Edit5, "12");
  RunAndClear();
  EXPECT_EQ(form2->Edit5->Text(), "12");
}

TEST_F(EarlierProblem, BeforeAnyCityThePanelSaysWhyFormigasAndCStay) {
  const std::string note =
      "FORMIGAS e C recomendados dependem das cidades: use Valores recomendados depois de "
      "posicionar as cidades.";
  EXPECT_FALSE(form2->Label30->Visible());
  EXPECT_EQ(form2->Label30->Caption(), note);
  Click(form2->BitBtn15);
  EXPECT_TRUE(form2->Label30->Visible());
  EXPECT_EQ(form2->Edit5->Text(), "10");
  EXPECT_EQ(form2->Edit6->Text(), "1.0e-6");
  // ACS's ants are ten whatever the cities, and it sets its own start trail.
  Choose(AlgorithmKind::ACS);
  Click(form2->BitBtn15);
  EXPECT_FALSE(form2->Label30->Visible());
  Choose(AlgorithmKind::MMAS);
  Click(form2->BitBtn15);
  EXPECT_TRUE(form2->Label30->Visible());
  // With the cities placed the values come, and the note goes.
  PlaceCitiesAndComeBack(kFiveCities);
  Click(form2->BitBtn15);
  EXPECT_FALSE(form2->Label30->Visible());
  EXPECT_EQ(form2->Edit5->Text(), "5");

  // The note lies inside the panel, clear of every other control.
  QWidget* panel = form2->Panel1->Widget();
  QWidget* label = form2->Label30->Widget();
  const QRect at(label->mapTo(panel, QPoint(0, 0)), label->size());
  EXPECT_TRUE(panel->rect().contains(at));
  EXPECT_LE(label->sizeHint().width(), label->width()) << "the whole text fits";
  for (QWidget* other : panel->findChildren<QWidget*>()) {
    if (other == label || other->parentWidget() != panel || other->isHidden()) continue;
    EXPECT_FALSE(at.intersects(other->geometry())) << other->metaObject()->className();
  }
  EXPECT_TRUE(dialogs.Log().empty());
}

}  // namespace
