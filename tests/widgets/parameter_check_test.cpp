// The parameter panel against the shared table of parameter cases: the same verdicts as
// vorel-cli, each refusal its one message box, and the city panel only after an acceptance.
#include <QComboBox>

#include <map>
#include <string>
#include <vector>

#include "tests/support/parameter_cases.h"
#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// The fixture adds nothing to AppFixture. Each table row runs as a separate test on a new fixture
// object, so a text typed for one row cannot reach another.
class ParameterCheckPanel : public AppFixture,
                            public ::testing::WithParamInterface<ParameterCase> {};

std::vector<ParameterCase> PanelCases() {
  std::vector<ParameterCase> cases;
  for (const ParameterCase& row : kParameterCases) {
    // Rows for fields without a box here are dropped, since the lookup with at() in the test would
    // throw for them.
    if (OnThePanel(row.field)) cases.push_back(row);
  }
  return cases;
}

TEST_P(ParameterCheckPanel, GivesItsVerdictAndItsMessage) {
  const ParameterCase& row = GetParam();
  Click(form1->BitBtn1);
  // The rule's enum value serves as the combo index, so the entries of ComboBox2 must keep the
  // order of the enum.
  static_cast<QComboBox*>(form2->ComboBox2->Widget())->setCurrentIndex(static_cast<int>(row.rule));
  // Edit10 holds XMax and Edit7 holds YMax, against the order of their numbers. A field that
  // OnThePanel lets through needs an entry here.
  const std::map<ParameterField, Edit*> boxes = {
      {ParameterField::Alfa, form2->Edit1},     {ParameterField::Beta, form2->Edit2},
      {ParameterField::Q, form2->Edit3},        {ParameterField::P, form2->Edit4},
      {ParameterField::AntCount, form2->Edit5}, {ParameterField::C, form2->Edit6},
      {ParameterField::XMax, form2->Edit10},    {ParameterField::YMax, form2->Edit7},
      {ParameterField::Q0, form2->Edit11}};
  boxes.at(row.field)->SetText(row.text);
  Click(form2->BitBtn1);
  // The whole list is compared below, so a second box after the expected one also fails the row.
  const std::vector<std::string> messages = dialogs.Texts(Kind::Message);
  switch (row.verdict) {
    case ParameterVerdict::Accepted:
      EXPECT_TRUE(messages.empty());
      EXPECT_TRUE(form2->Panel2->Visible());
      break;
    case ParameterVerdict::Incorrect:
      EXPECT_EQ(messages, std::vector<std::string>{IncorrectValueText});
      EXPECT_FALSE(form2->Panel2->Visible());
      break;
    case ParameterVerdict::Missing:
      EXPECT_EQ(messages, std::vector<std::string>{MissingValueText});
      EXPECT_FALSE(form2->Panel2->Visible());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParameterCheckPanel, ::testing::ValuesIn(PanelCases()),
                         [](const ::testing::TestParamInfo<ParameterCase>& row) {
                           // GoogleTest needs these names to be unique and to hold only letters,
                           // digits and underscores.
                           return std::string(row.param.name);
                         });

}  // namespace
