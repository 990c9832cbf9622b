// The rule table and the one parameter check: every row of the shared case table, the table's
// rows, and the rules' run state across run starts and "Limpar".
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/algorithms.h"
#include "src/core/exact/colony.h"
#include "src/core/files/results.h"
#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/runcontroller.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"
#include "tests/support/parameter_cases.h"

namespace {

TEST(ParameterCheck, EveryCaseGetsItsVerdictAndNamesItsField) {
  for (const ParameterCase& row : kParameterCases) {
    SCOPED_TRACE(row.name);
    ColonyParameters parameters;
    parameters.Algorithm = row.rule;
    MapExtent extent;
    ParameterCheck check;
    if (OnThePanel(row.field)) {
      check = ReadParameterTexts(TextsFor(row), '.', parameters, extent);
    } else if (row.field == ParameterField::Elitists) {
      parameters.Elitists = ParseReal(row.text, '.');
    } else {
      try {
        parameters.RankWeight = ParseInteger(row.text);
      } catch (const ProgramError&) {
        check = {ParameterVerdict::Missing, row.field};
      }
    }
    if (check.Verdict == ParameterVerdict::Accepted) check = CheckParameters(parameters, extent);
    EXPECT_EQ(check.Verdict, row.verdict);
    if (row.verdict != ParameterVerdict::Accepted) {
      EXPECT_EQ(check.Field, row.field);
    }
  }
}

TEST(ParameterCheck, TheDefaultsPassForEveryRule) {
  for (const RuleTraits& rule : Rules()) {
    ColonyParameters parameters;
    parameters.Algorithm = rule.Kind;
    EXPECT_EQ(CheckParameters(parameters), ParameterCheck{}) << rule.Name;
  }
}

// The boxes a rule does not read keep the value they had, and q0 and e count only for their rules:
// a value refused for one rule does not stop another.
TEST(ParameterCheck, UnreadBoxesKeepTheirValuesAndOnlyTheirRulesCheckQ0AndE) {
  ParameterCase bad{"", AlgorithmKind::MMAS, ParameterField::Q, "x", ParameterVerdict::Missing};
  ColonyParameters parameters;
  parameters.Algorithm = AlgorithmKind::MMAS;
  parameters.Q = 7;
  MapExtent extent;
  EXPECT_EQ(ReadParameterTexts(TextsFor(bad), '.', parameters, extent), ParameterCheck{});
  EXPECT_EQ(parameters.Q, 7);

  parameters = {};
  parameters.Q0 = 1.5;
  parameters.Elitists = -3;
  EXPECT_EQ(CheckParameters(parameters).Verdict, ParameterVerdict::Accepted);
  parameters.Algorithm = AlgorithmKind::ACS;
  EXPECT_EQ(CheckParameters(parameters).Field, ParameterField::Q0);
  parameters.Algorithm = AlgorithmKind::EAS;
  EXPECT_EQ(CheckParameters(parameters).Field, ParameterField::Elitists);
  parameters.Elitists = ElitistsAsCities;
  EXPECT_EQ(CheckParameters(parameters).Verdict, ParameterVerdict::Accepted);
}

// What a text that does not parse leaves behind: the values read before it, as the panel stores
// each one as soon as it parses.
TEST(ParameterCheck, TheStateKeepsWhatWasReadBeforeAMissingValue) {
  ProblemState state;
  ParameterTexts texts{"2", "3", "4", "x", "5", "6", "7", "8", "0.5"};
  EXPECT_EQ(ReadParameters(state, texts, '.'), ParameterVerdict::Missing);
  EXPECT_EQ(state.Alfa, 2);
  EXPECT_EQ(state.Beta, 3);
  EXPECT_EQ(state.Q, 4);
  EXPECT_EQ(state.P, 0);
  EXPECT_EQ(state.AntCount, 0);
  texts.P = "0.25";
  texts.AntCount = "50";
  EXPECT_EQ(ReadParameters(state, texts, '.'), ParameterVerdict::Incorrect);
  EXPECT_EQ(state.AntCount, 50) << "a value out of range is stored, then refused";
  EXPECT_EQ(state.YMax, 8);
}

TEST(RuleTable, EveryRuleInTheOrderOfItsKindWithItsNamesAndBoxes) {
  struct Expected {
    AlgorithmKind kind;
    const char* name;
    bool q, c, q0, e, w, pBelowOne, inWindow;
  };
  const Expected expected[] = {
      {AlgorithmKind::AS, "AS", true, true, false, false, false, false, true},
      {AlgorithmKind::EAS, "EAS", true, true, false, true, false, false, true},
      {AlgorithmKind::MMAS, "MMAS", false, false, false, false, false, true, true},
      {AlgorithmKind::ACS, "ACS", false, false, true, false, false, false, true},
      {AlgorithmKind::RAS, "RAS", true, true, false, false, true, false, false},
      {AlgorithmKind::BWAS, "BWAS", true, true, false, false, false, false, false}};
  ASSERT_EQ(Rules().size(), std::size(expected));
  for (std::size_t i = 0; i < Rules().size(); ++i) {
    const RuleTraits& rule = Rules()[i];
    const Expected& row = expected[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(rule.Kind, row.kind);
    EXPECT_EQ(static_cast<std::size_t>(rule.Kind), i) << "the window's choice indexes the table";
    EXPECT_EQ(&RuleOf(row.kind), &rule);
    EXPECT_EQ(std::string(rule.Name), row.name);
    EXPECT_EQ(rule.ReadsQ, row.q);
    EXPECT_EQ(rule.ReadsC, row.c);
    EXPECT_EQ(rule.ReadsQ0, row.q0);
    EXPECT_EQ(rule.ReadsElitists, row.e);
    EXPECT_EQ(rule.ReadsRankWeight, row.w);
    EXPECT_EQ(rule.PersistenceBelowOne, row.pBelowOne);
    EXPECT_EQ(rule.InWindow, row.inWindow);
    std::string lower = row.name;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(RuleNamed(lower), &rule);
    EXPECT_EQ(AlgorithmName(row.kind, LocalSearch::None), row.name);
    EXPECT_EQ(AlgorithmName(row.kind, LocalSearch::TwoOpt), std::string(row.name) + " + 2-opt");
  }
  EXPECT_EQ(RuleNamed("AS "), nullptr);
  EXPECT_EQ(RuleNamed("acs2"), nullptr);
}

// The published settings; the ants and the start trail follow the cities where they depend on
// them. The start trail is written with four significant digits of its formula on the run's
// distances (Oliver30's nearest-neighbour tour from city 1 is 539.73 long on the map).
TEST(RuleTable, RecommendedValuesPerRule) {
  auto made = MakeContext();
  ProblemState& state = made->context.Problem;
  Configure(state, kOliver30, {});
  const double nearest = NearestNeighbourLength(RunDistances(state), 30);
  struct Expected {
    AlgorithmKind kind;
    RecommendedTexts texts;
    double trail;  // the formula's value, 0 where the rule sets its own
    bool antsFollow, trailFollows;
  };
  const Expected expected[] = {
      {AlgorithmKind::AS, {"1", "2", "1", "0.5", "30", "0.05558", ""}, 30 / nearest, true, true},
      {AlgorithmKind::EAS,
       {"1", "2", "1", "0.5", "30", "0.2223", ""},
       60 / (0.5 * nearest),
       true,
       true},
      {AlgorithmKind::MMAS, {"1", "2", "", "0.98", "30", "", ""}, 0, true, false},
      {AlgorithmKind::ACS, {"1", "2", "", "0.9", "10", "", "0.9"}, 0, false, false},
      {AlgorithmKind::RAS, {"1", "2", "1", "0.9", "30", "0.2779", ""}, 150 / nearest, true, true},
      {AlgorithmKind::BWAS, {"1", "2", "1", "0.8", "30", "0.009264", ""}, 5 / nearest, true, true}};
  for (const Expected& row : expected) {
    SCOPED_TRACE(AlgorithmKindName(row.kind));
    for (const char separator : {'.', ','}) {
      const RecommendedTexts texts = RecommendedValues(row.kind, state, separator);
      const auto in = [separator](std::string text) {
        for (char& c : text) {
          if (c == '.') c = separator;
        }
        return text;
      };
      EXPECT_EQ(texts.Alfa, row.texts.Alfa);
      EXPECT_EQ(texts.Beta, row.texts.Beta);
      EXPECT_EQ(texts.Q, row.texts.Q);
      EXPECT_EQ(texts.P, in(row.texts.P));
      EXPECT_EQ(texts.AntCount, row.texts.AntCount);
      EXPECT_EQ(texts.C, in(row.texts.C));
      EXPECT_EQ(texts.Q0, in(row.texts.Q0));
      EXPECT_EQ(texts.AntCountFollowsCities, row.antsFollow);
      EXPECT_EQ(texts.CFollowsCities, row.trailFollows);
      if (row.trail > 0) {
        EXPECT_NEAR(ParseReal(texts.C, separator), row.trail, row.trail * 5e-4) << texts.C;
      }
    }
  }
  // Without cities only what does not depend on them.
  ProblemState empty;
  const RecommendedTexts texts = RecommendedValues(AlgorithmKind::AS, empty, ',');
  EXPECT_EQ(texts.P, "0,5");
  EXPECT_EQ(texts.AntCount, "");
  EXPECT_EQ(texts.C, "");
  EXPECT_TRUE(texts.AntCountFollowsCities);
  EXPECT_TRUE(texts.CFollowsCities);
}

// Plays a run of the state's rule on the context through the controller, as the window does.
void Play(Context& context, int iterations) {
  ManualTimer timer;
  RunController run(context, timer);
  run.Start();
  for (int k = 0; k < iterations; ++k) run.Iterate();
  run.Stop();
}

// After an MMAS run that re-started its trails, "Limpar" leaves nothing of it: the next AS run on
// the same random start equals a fresh program's first run.
TEST(RuleRunState, ClearingTheProblemLeavesNoMmasState) {
  auto used = MakeContext();
  Configure(used->context.Problem, kOliver30, {.P = 0.5, .AntCount = 30});
  used->context.Problem.Algorithm = AlgorithmKind::MMAS;
  Play(used->context, 1200);
  ASSERT_GT(used->context.Rules.Restarts, 0);
  ClearProblem(used->context);
  EXPECT_EQ(used->context.Rules, RuleRunState{});

  auto fresh = MakeContext();
  for (Context* context : {&used->context, &fresh->context}) {
    Configure(context->Problem, kOliver30, {.Beta = 2, .AntCount = 20});
    context->Problem.Algorithm = AlgorithmKind::AS;
    context->Random.SetState(77);
    Play(*context, 200);
  }
  EXPECT_EQ(used->context.Problem, fresh->context.Problem);
  EXPECT_EQ(used->context.Rules, fresh->context.Rules);
}

// Every start builds the run state anew; a start that fails changes neither it nor the state.
TEST(RuleRunState, EachStartIsFreshAndAFailedOneChangesNothing) {
  auto made = MakeContext();
  ProblemState& state = made->context.Problem;
  Configure(state, kOliver30, {.P = 0.5, .AntCount = 30});
  state.Algorithm = AlgorithmKind::MMAS;
  Play(made->context, 1200);
  ASSERT_GT(made->context.Rules.Restarts, 0);
  StartAlgorithmRun(state, made->context.Rules);
  EXPECT_EQ(made->context.Rules.Restarts, 0);
  EXPECT_EQ(made->context.Rules.RestartBestLength, LengthSentinel);
  EXPECT_EQ(state.IterationCount, 0);

  Play(made->context, 1200);
  const ProblemState before = state;
  const RuleRunState rulesBefore = made->context.Rules;
  state.CityX[2] = 1.7e308;  // a distance beyond the double range
  state.CityY[2] = 1.7e308;
  const ProblemState moved = state;
  EXPECT_THROW(StartAlgorithmRun(state, made->context.Rules), FloatError);
  EXPECT_EQ(state, moved);
  EXPECT_EQ(made->context.Rules, rulesBefore);
  EXPECT_EQ(before.Trail, state.Trail);
}

// RAS: after one iteration from a uniform trail C, an edge holds P C plus (w - r) Q / L of each of
// the w - 1 best ants whose tour has it, and w Q / L_best where the run's best tour has it.
TEST(RankBased, TheBestAntsLayByTheirRankAndTheRunBestTourWTimes) {
  auto made = MakeContext();
  ProblemState& state = made->context.Problem;
  Configure(state, kOliver30, {.Q = 100, .P = 0.5, .AntCount = 12, .C = 0.01});
  state.Algorithm = AlgorithmKind::RAS;
  state.RankWeight = 4;
  StartAlgorithmRun(state, made->context.Rules);
  RunIteration(state, made->context.Colony, made->context.Rules, made->context.Random);
  std::vector<int> order(12);
  for (int k = 0; k < 12; ++k) order[static_cast<std::size_t>(k)] = k + 1;
  std::stable_sort(order.begin(), order.end(),
                   [&state](int a, int b) { return state.TourLength[a] < state.TourLength[b]; });
  const auto has = [&state](const Slots<std::int32_t>& tour, int a, int b) {
    for (int p = 1; p <= 30; ++p) {
      const int next = tour[p == 30 ? 1 : p + 1];
      if ((tour[p] == a && next == b) || (tour[p] == b && next == a)) return true;
    }
    return false;
  };
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) {
      if (i == j) continue;
      double expected = 0.5 * 0.01;
      for (int r = 1; r < 4; ++r) {
        const int ant = order[static_cast<std::size_t>(r - 1)];
        if (has(state.AntTour[ant], i, j)) expected += (4 - r) * 100 / state.TourLength[ant];
      }
      if (has(state.BestTourGlobal, i, j)) expected += 4 * 100 / state.BestLengthGlobal;
      EXPECT_NEAR(state.Trail[i][j], expected, 1e-12 * expected) << i << "-" << j;
    }
  }
}

}  // namespace
