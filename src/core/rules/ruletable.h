// The table of colony rules: a row per rule with its names, the parameters it reads, its own
// checks, its recommended values and its engine's start and iteration. The parameter panel, the
// run panel, the report, vorel-cli and the dispatch all read it; a new rule is one more row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/core/exact/colonyworkspace.h"
#include "src/core/exact/rulestate.h"
#include "src/core/problem/parameters.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

// What "Valores recomendados" offers for a rule: the published settings.
struct RuleRecommendation {
  double Alfa = 1;
  double Beta = 2;
  double P = 0.5;
  std::optional<double> Q{};
  // Ants: as many as the cities where unset.
  std::optional<int> AntCount{};
  std::optional<double> Q0{};
  // The start trail from the city count n and the nearest-neighbour tour's length; unset where the
  // rule sets its own.
  long double (*StartTrail)(int n, double nearest) = nullptr;
};

// The window engine's part of a rule.
struct ExactRule {
  // The trail every edge starts with, on the run's distances; fills the rule's run state.
  double (*StartTrail)(const ProblemState&, const SlotMatrix<double>& distance, RuleRunState&);
  void (*Construct)(ProblemState&, ColonyWorkspace&, RuleRunState&, RandomSource&);
  void (*Update)(ProblemState&, RuleRunState&, RandomSource&);
};

struct RuleTraits {
  AlgorithmKind Kind = AlgorithmKind::AS;
  const char* Name = "";         // "MMAS": the window's choice, the run panel and the report
  const char* Description = "";  // "MAX-MIN AS", for vorel-cli's help
  // The parameters it reads besides ALFA, BETA, P and the ants; the others are kept, not read.
  bool ReadsQ = false;
  bool ReadsC = false;
  bool ReadsQ0 = false;
  bool ReadsElitists = false;
  bool ReadsRankWeight = false;
  // Its own condition on P, beyond 0 to 1: MMAS's upper bound 1 / ((1 - P) L) needs P below 1.
  bool PersistenceBelowOne = false;
  RuleRecommendation Recommended;
  ExactRule Exact{};
  // Offered by the window's choice; vorel-cli offers every rule.
  bool InWindow = false;
};

// Every rule, in the order of their kinds; the window's choice lists those InWindow, in this order.
std::span<const RuleTraits> Rules();
const RuleTraits& RuleOf(AlgorithmKind kind);
// The rule named by its Name in any case ("mmas", "MMAS"); or nothing.
const RuleTraits* RuleNamed(std::string_view name);

// "AS", "EAS", "MMAS", "ACS".
const char* AlgorithmKindName(AlgorithmKind kind);
std::optional<AlgorithmKind> AlgorithmKindNamed(std::string_view name);
// "MMAS + 2-opt": the rule, and the local search when there is one.
std::string AlgorithmName(AlgorithmKind kind, LocalSearch search);
std::string AlgorithmName(const ProblemState& state);

// Whether the rule reads the Q box (the deposit constant) and the C box (the start trail).
bool UsesDepositConstant(AlgorithmKind kind);
bool UsesStartTrail(AlgorithmKind kind);

// The run start of the state's rule: the distances, IterationCount 0, the rule's start trail on
// every edge and a fresh run state. It raises, changing nothing, where a value does not fit.
void StartAlgorithmRun(ProblemState& state, RuleRunState& rules);
// One iteration of the state's rule: the ants' tours (improved by the local search when there is
// one), their lengths, the trail update and the best tours. For plain AS without local search
// exactly ConstructTours followed by UpdateTrailAndBestTours.
void RunIteration(ProblemState& state, ColonyWorkspace& work, RuleRunState& rules,
                  RandomSource& random);

// The significant digits of a recommended start trail's text.
inline constexpr int RecommendedTrailDigits = 4;

// The texts "Valores recomendados" writes into the parameter boxes for a rule: the published
// defaults, every real in `separator`. A text left empty leaves its box as it is.
struct RecommendedTexts {
  std::string Alfa, Beta, Q, P, AntCount, C, Q0;
  // The rule's ants are as many as the cities, and its start trail comes from their
  // nearest-neighbour tour: both are left empty until there are cities to follow.
  bool AntCountFollowsCities = false;
  bool CFollowsCities = false;
};
RecommendedTexts RecommendedValues(AlgorithmKind kind, const ProblemState& state, char separator);
