// The successors of the Ant System on small cases: each deposit rule, MMAS's bounds and their
// re-computation, ACS's greedy choice and local update, the parameter rules, and runs that repeat
// from the same start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/algorithms.h"
#include "src/core/exact/colony.h"
#include "src/core/problem/setup.h"
#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/search/twoopt.h"
#include "tests/support/builders.h"

namespace {

std::unique_ptr<TestContext> StartedAlgorithm(AlgorithmKind kind, const std::vector<Point>& cities,
                                              const ColonyParameters& with,
                                              std::uint32_t random = 0) {
  auto made = MakeContext();
  ProblemState& state = made->context.Problem;
  Configure(state, cities, with);
  state.Algorithm = kind;
  state.Search = with.Search;
  made->context.Random.SetState(random);
  StartAlgorithmRun(state, made->context.Rules);
  return made;
}

void Iterate(TestContext& made) {
  RunIteration(made.context.Problem, made.context.Colony, made.context.Rules, made.context.Random);
}

// Whether a-b is an edge of the closed tour.
bool HasEdge(const ProblemState& state, const Slots<std::int32_t>& tour, int a, int b) {
  const int n = state.CityCount;
  for (int p = 1; p <= n; ++p) {
    const int next = tour[p == n ? 1 : p + 1];
    if ((tour[p] == a && next == b) || (tour[p] == b && next == a)) return true;
  }
  return false;
}

TEST(AlgorithmNames, NamesReadBackInAnyCase) {
  for (const RuleTraits& rule : Rules()) {
    const AlgorithmKind kind = rule.Kind;
    std::string lower = AlgorithmKindName(kind);
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(AlgorithmKindNamed(lower), kind);
    EXPECT_EQ(AlgorithmKindNamed(AlgorithmKindName(kind)), kind);
  }
  EXPECT_EQ(AlgorithmKindNamed("mma"), std::nullopt);
  EXPECT_EQ(AlgorithmKindNamed(""), std::nullopt);
  ProblemState state;
  EXPECT_EQ(AlgorithmName(state), "AS");
  state.Algorithm = AlgorithmKind::MMAS;
  state.Search = LocalSearch::TwoOpt;
  EXPECT_EQ(AlgorithmName(state), "MMAS + 2-opt");
}

TEST(NearestNeighbour, TourFromCityOne) {
  // From city 1 at (0, 0): 2 at (1, 0), then 3 at (3, 0) before 4 at (0, 5), then back.
  auto made = StartedRun({{0, 0}, {1, 0}, {0, 5}, {3, 0}}, {});
  const double back = std::sqrt(25.0);
  EXPECT_DOUBLE_EQ(NearestNeighbourLength(made->context.Problem),
                   1 + 2 + std::sqrt(9.0 + 25) + back);
  auto single = StartedRun({{5, 5}}, {});
  EXPECT_EQ(NearestNeighbourLength(single->context.Problem), 0);
}

// The elitist iteration is the AS iteration from the same state, plus e * Q / L_best on the edges
// of the run's best tour, laid after the old trail evaporated.
TEST(Elitist, RunBestTourLaysItsExtraShare) {
  const ColonyParameters with{.Q = 100, .P = 0.5, .AntCount = 30, .C = 0.01};
  auto plain = StartedAlgorithm(AlgorithmKind::AS, kOliver30, with);
  auto elitist = StartedAlgorithm(AlgorithmKind::EAS, kOliver30, with);
  for (int iteration = 0; iteration < 3; ++iteration) {
    // The same trail before the step gives the same tours; afterwards only the extra share
    // differs, so both are brought back to the same trail.
    Iterate(*plain);
    Iterate(*elitist);
    const ProblemState& a = plain->context.Problem;
    ProblemState& e = elitist->context.Problem;
    ASSERT_EQ(a.AntTour, e.AntTour);
    ASSERT_EQ(a.BestLengthGlobal, e.BestLengthGlobal);
    const double extra = 30 * 100 / e.BestLengthGlobal;
    for (int i = 1; i <= 30; ++i) {
      for (int j = 1; j <= 30; ++j) {
        if (i != j && HasEdge(e, e.BestTourGlobal, i, j)) {
          EXPECT_NEAR(e.Trail[i][j] - a.Trail[i][j], extra, 1e-12 * e.Trail[i][j]);
        } else {
          EXPECT_EQ(e.Trail[i][j], a.Trail[i][j]);
        }
        e.Trail[i][j] = a.Trail[i][j];
      }
    }
  }
  EXPECT_EQ(ElitistWeight(elitist->context.Problem), 30);
  elitist->context.Problem.Elitists = 2.5;
  EXPECT_EQ(ElitistWeight(elitist->context.Problem), 2.5);
}

TEST(MaxMin, StartsAtTheUpperBoundOfTheNearestNeighbourTour) {
  auto made = StartedAlgorithm(AlgorithmKind::MMAS, kOliver30, {.P = 0.98, .AntCount = 30});
  const ProblemState& state = made->context.Problem;
  const double nearest = NearestNeighbourLength(state);
  EXPECT_DOUBLE_EQ(made->context.Rules.TrailMax, 1 / ((1 - 0.98) * nearest));
  const double root = std::pow(0.05, 1.0 / 30);
  EXPECT_NEAR(made->context.Rules.TrailMin,
              made->context.Rules.TrailMax * (1 - root) / ((15 - 1) * root),
              1e-14 * made->context.Rules.TrailMin);
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) EXPECT_EQ(state.Trail[i][j], made->context.Rules.TrailMax);
  }
}

TEST(MaxMin, LowerBoundNeverPassesTheUpperOne) {
  ProblemState state;
  for (const int n : {0, 2, 3, 4}) {
    state.CityCount = n;
    EXPECT_EQ(MmasLowerBound(state, 7), 7) << n;
  }
  state.CityCount = 42;
  EXPECT_GT(MmasLowerBound(state, 7), 0);
  EXPECT_LT(MmasLowerBound(state, 7), 7);
}

// After the first iteration only the iteration's best tour has laid trail, 1 / L; the bounds
// follow the run's best length, and every trail lies within them.
TEST(MaxMin, OneTourLaysAndTheBoundsFollowTheRunBest) {
  auto made = StartedAlgorithm(AlgorithmKind::MMAS, kOliver30, {.P = 0.98, .AntCount = 30});
  ProblemState& state = made->context.Problem;
  const double start = made->context.Rules.TrailMax;
  Iterate(*made);
  const double best = state.BestLengthIteration;
  EXPECT_DOUBLE_EQ(made->context.Rules.TrailMax, 1 / ((1 - 0.98) * state.BestLengthGlobal));
  EXPECT_EQ(made->context.Rules.TrailMin, MmasLowerBound(state, made->context.Rules.TrailMax));
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) {
      if (i == j) continue;
      const bool laid = HasEdge(state, state.BestTourIteration, i, j);
      const double expected =
          std::clamp(0.98 * start + (laid ? 1 / best : 0), made->context.Rules.TrailMin,
                     made->context.Rules.TrailMax);
      EXPECT_DOUBLE_EQ(state.Trail[i][j], expected) << i << "-" << j;
    }
  }
  // A later best lowers nothing but raises the upper bound.
  double upper = made->context.Rules.TrailMax;
  for (int iteration = 0; iteration < 200; ++iteration) {
    Iterate(*made);
    EXPECT_GE(made->context.Rules.TrailMax, upper);
    upper = made->context.Rules.TrailMax;
    EXPECT_DOUBLE_EQ(made->context.Rules.TrailMax, 1 / ((1 - 0.98) * state.BestLengthGlobal));
  }
}

// The stagnated colony starts its trails afresh at the upper bound, at a check, once its best tour
// since the latest start is old enough.
TEST(MaxMin, StagnationRestartsTheTrails) {
  auto made = StartedAlgorithm(AlgorithmKind::MMAS, kOliver30, {.P = 0.5, .AntCount = 30});
  ProblemState& state = made->context.Problem;
  int foundAt = 0;
  for (int iteration = 1; iteration <= 3000 && made->context.Rules.Restarts == 0; ++iteration) {
    foundAt = made->context.Rules.RestartBestIteration;
    Iterate(*made);
  }
  ASSERT_EQ(made->context.Rules.Restarts, 1);
  EXPECT_EQ(state.IterationCount % MmasRestartEvery, 0);
  EXPECT_GT(state.IterationCount - foundAt, MmasRestartAge);
  EXPECT_EQ(made->context.Rules.RestartIteration, state.IterationCount);
  EXPECT_EQ(made->context.Rules.RestartBestLength, LengthSentinel);
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) EXPECT_EQ(state.Trail[i][j], made->context.Rules.TrailMax);
  }
  // The run's best survives the re-start; the restart-best starts again with the next iteration.
  const double best = state.BestLengthGlobal;
  Iterate(*made);
  EXPECT_LE(state.BestLengthGlobal, best);
  EXPECT_EQ(made->context.Rules.RestartBestLength, state.BestLengthIteration);
}

// Four cities have no lower bound below the upper one: every trail stays equal, nothing stagnates.
TEST(MaxMin, EqualTrailsNeverRestart) {
  auto made = StartedAlgorithm(AlgorithmKind::MMAS, kSquare, {.P = 0.5, .AntCount = 4});
  for (int iteration = 0; iteration < 1000; ++iteration) Iterate(*made);
  EXPECT_EQ(made->context.Rules.Restarts, 0);
  EXPECT_EQ(made->context.Problem.BestLengthGlobal, 320);
}

TEST(ColonySystem, StartTrailAndLocalUpdate) {
  auto made = StartedAlgorithm(AlgorithmKind::ACS, kOliver30, {.P = 0.9, .AntCount = 10});
  ProblemState& state = made->context.Problem;
  const double tau0 = 1 / (30 * NearestNeighbourLength(state));
  EXPECT_DOUBLE_EQ(made->context.Rules.TrailStart, tau0);
  EXPECT_EQ(state.Trail[4][9], made->context.Rules.TrailStart);
  state.Trail[4][9] = state.Trail[9][4] = 1;
  AcsLocalUpdate(state, made->context.Rules, 9, 4);
  EXPECT_DOUBLE_EQ(state.Trail[4][9], 0.9 + 0.1 * tau0);
  EXPECT_EQ(state.Trail[9][4], state.Trail[4][9]);
}

// With q0 = 1 the ant always takes the heaviest edge, drawing once; with q0 = 0 the roulette
// decides, drawing twice.
TEST(ColonySystem, GreedyOrProportionalChoice) {
  auto made = StartedAlgorithm(AlgorithmKind::ACS, kSquare, {.Beta = 1, .P = 0.9, .AntCount = 1});
  ProblemState& state = made->context.Problem;
  RandomSource& random = made->context.Random;
  Iterate(*made);
  // From city 1 at (10, 10), cities 2 and 4 are 80 away and city 3 is 113 away; a heavier trail
  // on 1-3 makes it the heaviest.
  for (int j = 2; j <= 4; ++j) {
    state.Trail[1][j] = state.Trail[j][1] = 1;
    made->context.Rules.acsWeight[1][j] = made->context.Rules.acsWeight[j][1] =
        1 / state.Distance[1][j];
  }
  made->context.Rules.acsWeight[1][3] = made->context.Rules.acsWeight[3][1] = 1;
  const std::uint64_t others = (1U << 2) | (1U << 3) | (1U << 4);
  state.Q0 = 1;
  random.SetState(5);
  EXPECT_EQ(ChooseAcsCity(state, made->context.Rules, 1, others, random), 3);
  RandomSource once;
  once.SetState(5);
  once.Next();
  EXPECT_EQ(random.State(), once.State());

  // Proportional: the second draw's place on the weights 1/80, 1, 1/80 in city order.
  state.Q0 = 0;
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    random.SetState(seed);
    RandomSource replay;
    replay.SetState(seed);
    replay.Next();
    const double target = replay.Next() * (1 + 2.0 / 80);
    const int expected = target < 1.0 / 80 ? 2 : target < 1 + 1.0 / 80 ? 3 : 4;
    EXPECT_EQ(ChooseAcsCity(state, made->context.Rules, 1, others, random), expected) << seed;
  }
  // The last city left is taken without a draw.
  random.SetState(9);
  EXPECT_EQ(ChooseAcsCity(state, made->context.Rules, 1, 1U << 4, random), 4);
  EXPECT_EQ(random.State(), 9U);
}

// The weights are weighed once per run and then with every change of a trail; after many
// iterations they are still exactly the weights of the trail as it stands.
TEST(ColonySystem, KeptWeightsFollowEveryTrailChange) {
  auto made =
      StartedAlgorithm(AlgorithmKind::ACS, kOliver30, {.Beta = 2, .P = 0.9, .AntCount = 10});
  ProblemState& state = made->context.Problem;
  const RuleRunState& work = made->context.Rules;
  for (int iteration = 0; iteration < 300; ++iteration) Iterate(*made);
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) {
      if (i == j) continue;
      const long double visibility = 1.0L / (static_cast<long double>(state.Distance[i][j]) *
                                             static_cast<long double>(state.Distance[i][j]));
      EXPECT_EQ(work.acsVisibility[i][j], static_cast<double>(visibility));
      EXPECT_EQ(made->context.Rules.acsWeight[i][j],
                static_cast<double>(state.Trail[i][j] *
                                    static_cast<long double>(work.acsVisibility[i][j])))
          << i << "-" << j;
    }
  }
}

TEST(ColonySystem, OnlyTheRunBestTourGainsInTheGlobalUpdate) {
  auto made = StartedAlgorithm(AlgorithmKind::ACS, kOliver30, {.P = 0.9, .AntCount = 10});
  ProblemState& state = made->context.Problem;
  Iterate(*made);
  // Edges no ant took keep tau0; the run's best edges have gained from the global update.
  int kept = 0;
  for (int i = 1; i <= 30; ++i) {
    for (int j = i + 1; j <= 30; ++j) {
      bool used = false;
      for (int k = 1; k <= 10; ++k) used = used || HasEdge(state, state.AntTour[k], i, j);
      if (!used) {
        EXPECT_EQ(state.Trail[i][j], made->context.Rules.TrailStart);
        ++kept;
      }
      if (HasEdge(state, state.BestTourGlobal, i, j)) {
        EXPECT_GT(state.Trail[i][j], made->context.Rules.TrailStart);
      }
    }
  }
  EXPECT_GT(kept, 0);
}

bool IsPermutation(const ProblemState& state, const Slots<std::int32_t>& tour) {
  std::vector<int> cities;
  for (int p = 1; p <= state.CityCount; ++p) cities.push_back(tour[p]);
  std::sort(cities.begin(), cities.end());
  for (int c = 1; c <= state.CityCount; ++c) {
    if (cities[static_cast<std::size_t>(c - 1)] != c) return false;
  }
  return true;
}

// Every algorithm, with each local search, is a function of its start: the same random state
// gives the same run, and every ant's tour stays a tour.
TEST(Algorithms, SameStartSameRun) {
  for (const RuleTraits& rule : Rules()) {
    for (const LocalSearch search : {LocalSearch::None, LocalSearch::OrOpt}) {
      const AlgorithmKind kind = rule.Kind;
      SCOPED_TRACE(AlgorithmName(kind, search));
      const ColonyParameters with{
          .Beta = 2, .Q = 1, .P = 0.9, .AntCount = 12, .C = 0.01, .Search = search};
      auto first = StartedAlgorithm(kind, ScatteredCities(20, 3), with, 77);
      auto second = StartedAlgorithm(kind, ScatteredCities(20, 3), with, 77);
      auto other = StartedAlgorithm(kind, ScatteredCities(20, 3), with, 78);
      for (int iteration = 0; iteration < 100; ++iteration) {
        Iterate(*first);
        Iterate(*second);
        Iterate(*other);
        const ProblemState& state = first->context.Problem;
        for (int k = 1; k <= state.AntCount; ++k) {
          ASSERT_TRUE(IsPermutation(state, state.AntTour[k])) << iteration << " " << k;
        }
      }
      EXPECT_EQ(first->context.Problem, second->context.Problem);
      EXPECT_EQ(first->context.Rules, second->context.Rules);
      EXPECT_EQ(first->context.Random.State(), second->context.Random.State());
      EXPECT_NE(first->context.Problem.AntTour, other->context.Problem.AntTour);
    }
  }
}

// BWAS's update: the run-best tour lays Q / L, the worst tour's edges that the best lacks
// evaporate once more (the mutation has no strength yet at the first update); and a worst tour
// that is the best one starts the trail afresh.
TEST(BestWorst, TheWorstToursOwnEdgesEvaporateTwiceAndTheBestAloneRestarts) {
  const ColonyParameters with{.Beta = 2, .Q = 1, .P = 0.8, .AntCount = 10, .C = 0.01};
  auto made = StartedAlgorithm(AlgorithmKind::BWAS, kOliver30, with, 5);
  ProblemState& state = made->context.Problem;
  ConstructAntTours(state, made->context.Colony, made->context.Rules, made->context.Random);
  const ProblemState before = state;
  BwasUpdate(state, made->context.Rules, made->context.Random);
  int worst = 1;
  for (int k = 2; k <= state.AntCount; ++k) {
    if (state.TourLength[k] > state.TourLength[worst]) worst = k;
  }
  EXPECT_GT(EdgesOutsideBest(state, worst), 0);
  int twice = 0;
  for (int i = 1; i <= 30; ++i) {
    for (int j = i + 1; j <= 30; ++j) {
      const bool best = HasEdge(state, state.BestTourGlobal, i, j);
      double expected = 0.8 * before.Trail[i][j] + (best ? 1 / state.BestLengthGlobal : 0);
      if (!best && HasEdge(state, state.AntTour[worst], i, j)) {
        expected *= 0.8;
        ++twice;
      }
      EXPECT_DOUBLE_EQ(state.Trail[i][j], expected) << i << "-" << j;
      EXPECT_EQ(state.Trail[i][j], state.Trail[j][i]);
    }
  }
  EXPECT_EQ(twice, EdgesOutsideBest(state, worst));
  EXPECT_EQ(made->context.Rules.Restarts, 0);

  auto alone = StartedAlgorithm(AlgorithmKind::BWAS, kOliver30,
                                {.Q = 1, .P = 0.8, .AntCount = 1, .C = 0.01});
  Iterate(*alone);
  const ProblemState& one = alone->context.Problem;
  EXPECT_EQ(alone->context.Rules.Restarts, 1);
  EXPECT_EQ(alone->context.Rules.RestartIteration, 1);
  for (int i = 1; i <= 30; ++i) {
    for (int j = 1; j <= 30; ++j) {
      if (i == j) continue;
      EXPECT_EQ(one.Trail[i][j], 0.01) << i << "-" << j;
    }
  }
}

// Or-opt and 2-opt with Or-opt on the window's engine: each ant's tour is its construction
// improved, never longer, and some shorter; 2-opt alone stays the window's own.
TEST(Algorithms, OrOptImprovesTheConstructedTours) {
  for (const LocalSearch search : {LocalSearch::OrOpt, LocalSearch::TwoOptOrOpt}) {
    SCOPED_TRACE(LocalSearchName(search));
    auto plain = StartedAlgorithm(AlgorithmKind::AS, kOliver30, {.AntCount = 30}, 9);
    auto improved =
        StartedAlgorithm(AlgorithmKind::AS, kOliver30, {.AntCount = 30, .Search = search}, 9);
    Iterate(*plain);
    Iterate(*improved);
    const ProblemState& a = plain->context.Problem;
    const ProblemState& b = improved->context.Problem;
    int shorter = 0;
    for (int k = 1; k <= 30; ++k) {
      EXPECT_TRUE(IsPermutation(b, b.AntTour[k]));
      EXPECT_EQ(b.AntTour[k][1], a.AntTour[k][1]) << "the ant's start stays first";
      EXPECT_LE(b.TourLength[k], a.TourLength[k]);
      shorter += b.TourLength[k] < a.TourLength[k] ? 1 : 0;
    }
    EXPECT_GT(shorter, 20);
  }
}

// Plain AS through the dispatch is the tick as it always was.
TEST(Algorithms, PlainAsIsTheTick) {
  auto dispatched = StartedAlgorithm(AlgorithmKind::AS, kOliver30, {.AntCount = 30});
  auto ticked = StartedRun(kOliver30, {.AntCount = 30});
  for (int iteration = 0; iteration < 50; ++iteration) {
    Iterate(*dispatched);
    Tick(ticked->context);
  }
  EXPECT_EQ(dispatched->context.Problem, ticked->context.Problem);
}

// With 2-opt the improved tours are the ones measured, deposited and recorded: the iteration is
// the construction, the search on every ant, then the trail update.
TEST(Algorithms, TwoOptToursAreTheOnesMeasuredAndDeposited) {
  auto improved = StartedAlgorithm(AlgorithmKind::AS, kOliver30, {.AntCount = 30});
  improved->context.Problem.Search = LocalSearch::TwoOpt;
  auto byHand = StartedAlgorithm(AlgorithmKind::AS, kOliver30, {.AntCount = 30});
  ProblemState& state = byHand->context.Problem;
  BuildNeighbourLists(state, byHand->context.Colony.twoOpt);
  for (int iteration = 0; iteration < 20; ++iteration) {
    Iterate(*improved);
    ConstructTours(state, byHand->context.Colony, byHand->context.Random);
    const ProblemState constructed = state;
    ImproveTours(state, byHand->context.Colony.twoOpt);
    UpdateTrailAndBestTours(state);
    ASSERT_NE(constructed.AntTour, state.AntTour);
  }
  state.Search = LocalSearch::TwoOpt;
  EXPECT_EQ(improved->context.Problem, state);
}

struct ParameterCase {
  const char* name;
  AlgorithmKind kind;
  ParameterTexts texts;
  ParameterVerdict verdict;
};

TEST(AlgorithmParameters, EachAlgorithmReadsAndChecksItsBoxes) {
  const ParameterTexts good{"1", "2", "100", "0.5", "10", "1e-6", "100", "100", "0.9"};
  auto with = [&good](auto change) {
    ParameterTexts texts = good;
    change(texts);
    return texts;
  };
  const std::vector<ParameterCase> cases = {
      {"AS ignores q0", AlgorithmKind::AS, with([](auto& t) { t.Q0 = "x"; }),
       ParameterVerdict::Accepted},
      {"AS reads C", AlgorithmKind::AS, with([](auto& t) { t.C = "x"; }),
       ParameterVerdict::Missing},
      {"MMAS ignores C", AlgorithmKind::MMAS, with([](auto& t) { t.C = "x"; }),
       ParameterVerdict::Accepted},
      {"MMAS ignores Q", AlgorithmKind::MMAS, with([](auto& t) { t.Q = "-5"; }),
       ParameterVerdict::Accepted},
      {"MMAS refuses P 1", AlgorithmKind::MMAS, with([](auto& t) { t.P = "1"; }),
       ParameterVerdict::Incorrect},
      {"MMAS takes P 0", AlgorithmKind::MMAS, with([](auto& t) { t.P = "0"; }),
       ParameterVerdict::Accepted},
      {"ACS takes P 1", AlgorithmKind::ACS, with([](auto& t) { t.P = "1"; }),
       ParameterVerdict::Accepted},
      {"ACS q0 above 1", AlgorithmKind::ACS, with([](auto& t) { t.Q0 = "1.5"; }),
       ParameterVerdict::Incorrect},
      {"ACS q0 below 0", AlgorithmKind::ACS, with([](auto& t) { t.Q0 = "-0.1"; }),
       ParameterVerdict::Incorrect},
      {"ACS q0 missing", AlgorithmKind::ACS, with([](auto& t) { t.Q0 = ""; }),
       ParameterVerdict::Missing},
      {"ACS q0 at 1", AlgorithmKind::ACS, with([](auto& t) { t.Q0 = "1"; }),
       ParameterVerdict::Accepted},
      {"ACS ignores C", AlgorithmKind::ACS, with([](auto& t) { t.C = "-1"; }),
       ParameterVerdict::Accepted},
      {"EAS reads Q", AlgorithmKind::EAS, with([](auto& t) { t.Q = "-1"; }),
       ParameterVerdict::Incorrect},
  };
  for (const ParameterCase& row : cases) {
    ProblemState state;
    state.Algorithm = row.kind;
    state.Q = 7;
    state.C = 3;
    EXPECT_EQ(ReadParameters(state, row.texts, '.'), row.verdict) << row.name;
    if (!UsesStartTrail(row.kind)) {
      EXPECT_EQ(state.Q, 7) << row.name;
      EXPECT_EQ(state.C, 3) << row.name;
    }
  }
}

TEST(Recommended, PublishedDefaultsPerAlgorithm) {
  auto made = StartedRun(kOliver30, {});
  const ProblemState& state = made->context.Problem;
  const RecommendedTexts mmas = RecommendedValues(AlgorithmKind::MMAS, state, ',');
  EXPECT_EQ(mmas.P, "0,98");
  EXPECT_EQ(mmas.AntCount, "30");
  EXPECT_EQ(mmas.Alfa, "1");
  EXPECT_EQ(mmas.Beta, "2");
  EXPECT_EQ(mmas.C, "");
  EXPECT_EQ(mmas.Q, "");
  EXPECT_EQ(mmas.Q0, "");
  const RecommendedTexts acs = RecommendedValues(AlgorithmKind::ACS, state, '.');
  EXPECT_EQ(acs.P, "0.9");
  EXPECT_EQ(acs.Q0, "0.9");
  EXPECT_EQ(acs.AntCount, "10");
  // AS: m / L_nn with Q 1; EAS: (e + m) / (rho * L_nn).
  const double nearest = NearestNeighbourLength(state);
  // Four significant digits, so that the box shows the whole value the run will read.
  EXPECT_EQ(RecommendedValues(AlgorithmKind::AS, state, '.').C,
            SignificantText(30 / nearest, 4, '.'));
  EXPECT_EQ(RecommendedValues(AlgorithmKind::EAS, state, '.').C,
            SignificantText(60 / (0.5 * nearest), 4, '.'));
  EXPECT_NEAR(std::stod(RecommendedValues(AlgorithmKind::AS, state, '.').C), 30 / nearest,
              30 / nearest * 5e-4);
  EXPECT_EQ(RecommendedValues(AlgorithmKind::AS, state, '.').Q, "1");
  // Without cities the ants and the start trail are left as they are.
  const ProblemState empty;
  EXPECT_EQ(RecommendedValues(AlgorithmKind::MMAS, empty, '.').AntCount, "");
  EXPECT_EQ(RecommendedValues(AlgorithmKind::AS, empty, '.').C, "");
}

}  // namespace
