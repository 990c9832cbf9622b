// "Avançar" on the parameter panel: reading, storing and checking the eight boxes.
#include <ostream>

#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// Tests set box texts on form2, call Advance, then look at Messages, Problem and the visible
// panels.
class ParameterPanel : public AppFixture {
 public:
  // The base SetUp comes first so that the click acts on a finished fixture. Each test then starts
  // on the parameter panel with the boxes' initial texts.
  void SetUp() override {
    AppFixture::SetUp();
    Click(form1->BitBtn1);
  }
  // Texts add up over the whole test: after two refused advances the list holds both messages, in
  // order.
  std::vector<std::string> Messages() const { return dialogs.Texts(Kind::Message); }
  void Advance() { Click(form2->BitBtn1); }
};

TEST_F(ParameterPanel, DefaultsAreAcceptedAndOpenTheCityPanel) {
  Advance();
  const ProblemState& s = Problem();
  EXPECT_EQ(s.Alfa, 1);
  EXPECT_EQ(s.Beta, 1);
  EXPECT_EQ(s.Q, 100);
  EXPECT_EQ(s.P, 0.5);
  EXPECT_EQ(s.AntCount, 10);
  // The comparison is exact, so the text "1.0e-6" has to be read as the same double that the
  // literal 0.000001 gives.
  EXPECT_EQ(s.C, 0.000001);
  EXPECT_EQ(s.XMax, 100);
  EXPECT_EQ(s.YMax, 100);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(form2->Panel2->Visible());
  EXPECT_TRUE(form2->Panel1->Visible()) << "the city panel covers the parameter panel";
  // The label repeats the text of the box, "100.0", where a formatted number could have come out
  // as "100".
  EXPECT_EQ(form2->Label15->Caption(), "100.0");
  EXPECT_EQ(form2->Label16->Caption(), "100.0");
  EXPECT_EQ(form2->StringGrid1->Cell(0, 0), "CIDADE");
  EXPECT_EQ(form2->StringGrid1->Cell(1, 0), "COORD_X");
  EXPECT_EQ(form2->StringGrid1->Cell(2, 0), "COORD_Y");
  EXPECT_EQ(form2->StringGrid1->Cell(0, 1), "1");
  // Row 0 is the heading and row 1 already carries the number 1, although no city has been placed
  // yet.
  EXPECT_EQ(form2->StringGrid1->RowCount(), 2);
  EXPECT_FALSE(form2->BitBtn5->Enabled());
  EXPECT_FALSE(form2->BitBtn6->Enabled());
}

// Hints are compared letter by letter, odd spacing included. Which numbers the panel accepts is
// tested by ParameterCheck.
TEST_F(ParameterPanel, BoxesStartWithTheirTextsAndHints) {
  const std::vector<std::tuple<Edit*, std::string, std::string>> boxes = {
      {form2->Edit1, "1.0", "0.0 < ALFA < 5.0"},  {form2->Edit2, "1.0", "0.0 < BETA < 5.0"},
      {form2->Edit3, "100.0", "Q > 0.0"},         {form2->Edit4, "0.5", "0.0 <  P  < 1.0"},
      {form2->Edit5, "10", " 0 < FORMIGAS < 35"}, {form2->Edit6, "1.0e-6", ""},
      {form2->Edit10, "100.0", "X - MAX  > 0"},   {form2->Edit7, "100.0", "Y - MAX  > 0"},
  };
  for (const auto& [edit, text, hint] : boxes) {
    EXPECT_EQ(edit->Text(), text);
    EXPECT_EQ(edit->Widget()->toolTip().toStdString(), hint);
  }
}

// Edit7 comes before Edit10 in this order, unlike in the lists of boxes in the other tests.
TEST_F(ParameterPanel, KeyboardOrderRunsThroughTheBoxesThenAvancarThenSair) {
  std::vector<QWidget*> order;
  for (const Control* control : std::initializer_list<const Control*>{
           form2->Edit1, form2->Edit2, form2->Edit3, form2->Edit4, form2->Edit5, form2->Edit6,
           form2->Edit7, form2->Edit10, form2->BitBtn1, form2->BitBtn2}) {
    order.push_back(control->Widget());
  }
  // Tab goes to the next widget in the focus chain that takes focus by Tab and can be reached.
  const auto nextByTab = [](QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    // The search ends when it comes back to its start, so it cannot run forever if no other widget
    // qualifies. isVisibleTo asks about visibility relative to the window, so the answer does not
    // depend on the window itself being shown.
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) ||
                            !next->isVisibleTo(next->window()) || !next->isEnabled())) {
      next = next->nextInFocusChain();
    }
    return next;
  };
  // Ten widgets give nine neighbouring pairs. The step from the last button back to the first box
  // is not checked, and the streamed index tells which step failed.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(nextByTab(order[i]), order[i + 1]) << i;
  }
}

constexpr const char* kIncorrect = "Valor Incorreto!";
constexpr const char* kMissing = "Todos os valores devem ser especificados !!";

struct Typed {
  const char* name;
  // A pointer to member lets the table name a box before a form exists; the test applies it to its
  // own form2.
  Edit* TForm2::*box;
  const char* text;
  const char* message;  // nullptr: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Typed.
// Without it a parameter would be printed as raw bytes, with pointer values that can differ
// between runs.
void PrintTo(const Typed& typed, std::ostream* out) {
  *out << typed.name;
}

// Deriving from ParameterPanel brings its SetUp along, so every row starts with the parameter
// panel already open.
class ParameterCheck : public ParameterPanel, public ::testing::WithParamInterface<Typed> {};

// The number is judged after conversion, not the text: "1e-400" becomes 0, which passes for C but
// is refused for XMax, where 0 is too small.
TEST_P(ParameterCheck, EachValueIsCheckedAsTheStoredNumber) {
  const Typed& c = GetParam();
  (form2.get()->*c.box)->SetText(c.text);
  Advance();
  if (c.message == nullptr) {
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(form2->Panel2->Visible());
  } else {
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(form2->Panel2->Visible());
  }
}

// Two kinds of refusal are told apart. kMissing is for text that gives no usable number, such as
// "abc", "1,0" or "1e400"; kIncorrect is for a number out of range. The rows fix the edges: P
// passes at 0 and 1, ants pass at 1 and 42 but not at 0 or 43. "$A" is read as hexadecimal 10, and
// 2147483648 is one more than a signed 32-bit integer holds. Blanks around a real are accepted,
// while an ant count allows them only in front.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ParameterCheck,
    ::testing::Values(Typed{"PZero", &TForm2::Edit4, "0", nullptr},
                      Typed{"POne", &TForm2::Edit4, "1", nullptr},
                      Typed{"PAboveOne", &TForm2::Edit4, "1.5", kIncorrect},
                      Typed{"PNegative", &TForm2::Edit4, "-0.1", kIncorrect},
                      Typed{"XMaxZero", &TForm2::Edit10, "0", kIncorrect},
                      Typed{"YMaxNegative", &TForm2::Edit7, "-1", kIncorrect},
                      Typed{"AlfaZero", &TForm2::Edit1, "0", nullptr},
                      Typed{"AlfaSeven", &TForm2::Edit1, "7", nullptr},
                      Typed{"AlfaNegative", &TForm2::Edit1, "-1", kIncorrect},
                      Typed{"BetaNegative", &TForm2::Edit2, "-0.5", kIncorrect},
                      Typed{"QZero", &TForm2::Edit3, "0", nullptr},
                      Typed{"QNegative", &TForm2::Edit3, "-100", kIncorrect},
                      Typed{"CZero", &TForm2::Edit6, "0", nullptr},
                      Typed{"CNegative", &TForm2::Edit6, "-1e-6", kIncorrect},
                      Typed{"CUnderflowsToZero", &TForm2::Edit6, "1e-400", nullptr},
                      Typed{"XMaxUnderflowsToZero", &TForm2::Edit10, "1e-400", kIncorrect},
                      Typed{"COverflows", &TForm2::Edit6, "1e400", kMissing},
                      Typed{"AlfaWithBlanks", &TForm2::Edit1, " 2.5 ", nullptr},
                      Typed{"AlfaEmpty", &TForm2::Edit1, "", kMissing},
                      Typed{"AlfaNotANumber", &TForm2::Edit1, "abc", kMissing},
                      Typed{"AlfaWithComma", &TForm2::Edit1, "1,0", kMissing},
                      Typed{"Ants42", &TForm2::Edit5, "42", nullptr},
                      Typed{"AntsOne", &TForm2::Edit5, "1", nullptr},
                      Typed{"AntsZero", &TForm2::Edit5, "0", kIncorrect},
                      Typed{"AntsNegative", &TForm2::Edit5, "-3", kIncorrect},
                      Typed{"Ants43", &TForm2::Edit5, "43", kIncorrect},
                      Typed{"AntsLeadingBlanks", &TForm2::Edit5, "  12", nullptr},
                      Typed{"AntsHexadecimal", &TForm2::Edit5, "$A", nullptr},
                      Typed{"AntsTrailingBlank", &TForm2::Edit5, "12 ", kMissing},
                      Typed{"AntsFraction", &TForm2::Edit5, "1.5", kMissing},
                      Typed{"AntsBeyond32Bits", &TForm2::Edit5, "2147483648", kMissing}),
    [](const ::testing::TestParamInfo<Typed>& row) { return std::string(row.param.name); });

TEST_F(ParameterPanel, RefusalsKeepWhatWasReadBeforeTheFailingBox) {
  // 7 and 9 differ from the 100 that both boxes show at the start, so a value stored by mistake
  // would be noticed.
  Problem().Q = 7;
  Problem().YMax = 9;
  form2->Edit1->SetText("2");
  form2->Edit2->SetText("3");
  // Reading goes box by box and stops here: Edit1 and Edit2 are already stored, Q and what follows
  // are not.
  form2->Edit3->SetText("x");
  Advance();
  EXPECT_EQ(Problem().Alfa, 2);
  EXPECT_EQ(Problem().Beta, 3);
  EXPECT_EQ(Problem().Q, 7) << "the failing box and those after it keep their values";
  EXPECT_EQ(Problem().YMax, 9);

  // A failed check stores all eight.
  form2->Edit3->SetText("50");
  // 2 is a readable number but too large for P, so reading completes and only the range check
  // refuses it. YMax changing from 9 to 100 shows that the boxes after P were stored too.
  form2->Edit4->SetText("2");
  Advance();
  EXPECT_EQ(Problem().Q, 50);
  EXPECT_EQ(Problem().P, 2);
  EXPECT_EQ(Problem().YMax, 100);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Todos os valores devem ser especificados !!",
                                                  "Valor Incorreto!"}));
}

// The initial texts are written with a point, so they stop being readable once the separator is a
// comma.
TEST_F(ParameterPanel, WithACommaSeparatorTheDefaultsAreRefusedUntilRetyped) {
  context->Separator = ',';
  Advance();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Todos os valores devem ser especificados !!"});
  // Edit5 is left out because its "10" has no separator. The exponent form is converted like the
  // others: "1.0e-6" becomes "1,0e-6".
  for (Edit* box : {form2->Edit1, form2->Edit2, form2->Edit3, form2->Edit4, form2->Edit6,
                    form2->Edit10, form2->Edit7}) {
    std::string text = box->Text();
    std::replace(text.begin(), text.end(), '.', ',');
    box->SetText(text);
  }
  Advance();
  // The one message is the refusal from the first advance; the second advance added none.
  EXPECT_EQ(Messages().size(), 1U);
  EXPECT_TRUE(form2->Panel2->Visible());
  EXPECT_EQ(Problem().P, 0.5);
  EXPECT_EQ(Problem().C, 0.000001);
}

// Label15 takes the text of Edit7 and Label16 that of Edit10, leading blank and exponent included,
// while the stored XMax is the number 25.
TEST_F(ParameterPanel, ExtentLabelsShowTheTextsAsTyped) {
  form2->Edit7->SetText(" 1e2");
  form2->Edit10->SetText("2.50E1");
  Advance();
  EXPECT_EQ(form2->Label15->Caption(), " 1e2");
  EXPECT_EQ(form2->Label16->Caption(), "2.50E1");
  EXPECT_EQ(Problem().XMax, 25);
}

TEST_F(ParameterPanel, TypedTextsReachTheBoxesThroughTheKeyboard) {
  // The box is emptied first, because key clicks insert into the existing text and would mix "3.5"
  // with "1.0".
  form2->Edit1->SetText("");
  QTest::keyClicks(form2->Edit1->Widget(), "3.5");
  Advance();
  EXPECT_EQ(Problem().Alfa, 3.5);
}

}  // namespace
