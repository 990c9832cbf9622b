#include "src/core/rules/ruletable.h"

#include <array>
#include <cctype>

#include "src/core/exact/algorithms.h"
#include "src/core/exact/colony.h"

namespace {

// AS: m / L_nn, with as many ants as cities.
long double AntsOverNearest(int n, double nearest) {
  return n / static_cast<long double>(nearest);
}

// EAS: (e + m) / (rho * L_nn), with e = m = n and the recommended rho of 0.5.
long double ElitistOverNearest(int n, double nearest) {
  return (n + n) / (0.5L * nearest);
}

// RAS: 0.5 w (w - 1) / (rho L_nn), with the recommended w of 6 and rho of 0.1.
long double RankedOverNearest(int /*n*/, double nearest) {
  return 0.5L * 6 * 5 / (0.1L * nearest);
}

// BWAS: 1 / (rho * L_nn), the trail that the best tour's deposit of 1 / L_nn keeps against the
// recommended rho of 0.2.
long double BestWorstOverNearest(int /*n*/, double nearest) {
  return 1 / (0.2L * nearest);
}

constexpr std::array<RuleTraits, 6> kRules = {{
    {.Kind = AlgorithmKind::AS,
     .Name = "AS",
     .Description = "Ant System",
     .ReadsQ = true,
     .ReadsC = true,
     .Recommended = {.P = 0.5, .Q = 1.0, .StartTrail = AntsOverNearest},
     .Exact = {PlainStartTrail, ConstructAntTours, AsUpdate},
     .InWindow = true},
    {.Kind = AlgorithmKind::EAS,
     .Name = "EAS",
     .Description = "AS elitista",
     .ReadsQ = true,
     .ReadsC = true,
     .ReadsElitists = true,
     .Recommended = {.P = 0.5, .Q = 1.0, .StartTrail = ElitistOverNearest},
     .Exact = {PlainStartTrail, ConstructAntTours, EasUpdate},
     .InWindow = true},
    {.Kind = AlgorithmKind::MMAS,
     .Name = "MMAS",
     .Description = "MAX-MIN AS",
     .PersistenceBelowOne = true,
     .Recommended = {.P = 0.98},
     .Exact = {MmasStartTrail, ConstructAntTours, MmasUpdate},
     .InWindow = true},
    {.Kind = AlgorithmKind::ACS,
     .Name = "ACS",
     .Description = "Ant Colony System",
     .ReadsQ0 = true,
     .Recommended = {.P = 0.9, .AntCount = 10, .Q0 = 0.9},
     .Exact = {AcsStartTrail, ConstructAcsTours, AcsUpdate},
     .InWindow = true},
    {.Kind = AlgorithmKind::RAS,
     .Name = "RAS",
     .Description = "AS por classificação",
     .ReadsQ = true,
     .ReadsC = true,
     .ReadsRankWeight = true,
     .Recommended = {.P = 0.9, .Q = 1.0, .StartTrail = RankedOverNearest},
     .Exact = {PlainStartTrail, ConstructAntTours, RasUpdate},
     .InWindow = false},
    {.Kind = AlgorithmKind::BWAS,
     .Name = "BWAS",
     .Description = "AS melhor-pior",
     .ReadsQ = true,
     .ReadsC = true,
     .Recommended = {.P = 0.8, .Q = 1.0, .StartTrail = BestWorstOverNearest},
     .Exact = {BwasStartTrail, ConstructAntTours, BwasUpdate},
     .InWindow = false},
}};

bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const RuleTraits> Rules() {
  return kRules;
}

const RuleTraits& RuleOf(AlgorithmKind kind) {
  for (const RuleTraits& rule : kRules) {
    if (rule.Kind == kind) return rule;
  }
  // A kind outside the enumeration cannot be chosen or typed; the Ant System stands in for it.
  return kRules.front();
}

const RuleTraits* RuleNamed(std::string_view name) {
  for (const RuleTraits& rule : kRules) {
    if (SameInAnyCase(rule.Name, name)) return &rule;
  }
  return nullptr;
}

const char* AlgorithmKindName(AlgorithmKind kind) {
  return RuleOf(kind).Name;
}

std::optional<AlgorithmKind> AlgorithmKindNamed(std::string_view name) {
  const RuleTraits* rule = RuleNamed(name);
  if (rule == nullptr) return std::nullopt;
  return rule->Kind;
}

std::string AlgorithmName(AlgorithmKind kind, LocalSearch search) {
  std::string name = AlgorithmKindName(kind);
  if (search != LocalSearch::None) name = name + " + " + LocalSearchName(search);
  return name;
}

std::string AlgorithmName(const ProblemState& state) {
  return AlgorithmName(state.Algorithm, state.Search);
}

bool UsesDepositConstant(AlgorithmKind kind) {
  return RuleOf(kind).ReadsQ;
}

bool UsesStartTrail(AlgorithmKind kind) {
  return RuleOf(kind).ReadsC;
}

void StartAlgorithmRun(ProblemState& state, RuleRunState& rules) {
  const SlotMatrix<double> distance = RunDistances(state);
  // Built apart and taken over only once every value is known: a start that fails leaves the
  // state and the earlier run state as they were.
  RuleRunState fresh;
  const double trail = RuleOf(state.Algorithm).Exact.StartTrail(state, distance, fresh);
  StartRunOn(state, distance, trail);
  rules = fresh;
}

void RunIteration(ProblemState& state, ColonyWorkspace& work, RuleRunState& rules,
                  RandomSource& random) {
  const ExactRule& rule = RuleOf(state.Algorithm).Exact;
  rule.Construct(state, work, rules, random);
  ApplyLocalSearch(state, work);
  rule.Update(state, rules, random);
}

RecommendedTexts RecommendedValues(AlgorithmKind kind, const ProblemState& state, char separator) {
  const RuleRecommendation& recommended = RuleOf(kind).Recommended;
  RecommendedTexts texts;
  texts.Alfa = FloatText(recommended.Alfa, separator);
  texts.Beta = FloatText(recommended.Beta, separator);
  const int n = state.CityCount;
  const bool cities = n >= 1 && n <= CityCapacity;
  texts.AntCountFollowsCities = !recommended.AntCount;
  texts.CFollowsCities = recommended.StartTrail != nullptr;
  if (recommended.AntCount) {
    texts.AntCount = IntText(*recommended.AntCount);
  } else if (cities) {
    texts.AntCount = IntText(n);
  }
  texts.P = FloatText(recommended.P, separator);
  if (recommended.Q) texts.Q = FloatText(*recommended.Q, separator);
  if (recommended.Q0) texts.Q0 = FloatText(*recommended.Q0, separator);
  if (recommended.StartTrail != nullptr && n >= 2 && n <= CityCapacity) {
    try {
      const double nearest = NearestNeighbourLength(RunDistances(state), n);
      // Four significant digits are all a start trail needs, and the box shows them whole; the run
      // then reads the very text the user sees.
      if (nearest > 0) {
        texts.C = SignificantText(StoreReal(recommended.StartTrail(n, nearest)),
                                  RecommendedTrailDigits, separator);
      }
    } catch (const ProgramError&) {
      // Cities too far apart to measure: the C box stays as it is.
    }
  }
  return texts;
}
