// The engine for instances of any size: its tours are tours, its best never grows and is the length
// of its tour, and a run is the same whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/escala/candidates.h"
#include "src/core/escala/engine.h"
#include "src/core/files/instancefile.h"
#include "toolkit/plain/filesource.h"

namespace {

// The folder is the macro VOREL_INSTANCES_DIR, a string fixed when the test is compiled, so the
// tests take no path at run time.
Instance Shipped(const std::string& name) {
  DiskFileSource source;
  return ReadInstanceFrom(source, std::string(VOREL_INSTANCES_DIR) + "/" + name);
}

// Compares a sorted copy with 0 to n - 1, so that a missing city, a repeated one and an index out
// of range all fail: for n = 3, {2, 0, 1} passes and {0, 1, 1} does not. The way back to the first
// city is not stored in the tour.
bool IsTour(const std::vector<std::int32_t>& tour, int n) {
  std::vector<std::int32_t> sorted = tour;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::int32_t> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  return sorted == all;
}

// The modulo closes the tour: with 51 cities the last step, p = 50, adds the edge from tour[50] to
// tour[0]. An empty tour gives 0, since the loop body is never reached.
double LengthOf(const Instance& instance, const std::vector<std::int32_t>& tour) {
  double length = 0;
  for (std::size_t p = 0; p < tour.size(); ++p) {
    length += EdgeLength(instance, tour[p], tour[(p + 1) % tour.size()]);
  }
  return length;
}

struct EngineCase {
  const char* name;
  AlgorithmKind rule;
  Construction build;
  LocalSearch search;
  // Passed on as Colony.P. The cases give each rule one value throughout: 0.5 for AS, EAS and RAS,
  // 0.98 for MMAS, 0.9 for ACS and 0.8 for BWAS.
  double p;
};

// Sets what a case describes and leaves the number of ants and of iterations to the calling test,
// which must set them before the run.
EscalaSettings SettingsFor(const EngineCase& c) {
  EscalaSettings settings;
  settings.Colony.Algorithm = c.rule;
  settings.Colony.Search = c.search;
  settings.Colony.Beta = 3;
  settings.Colony.P = c.p;
  settings.Build = c.build;
  settings.KeepHistory = true;
  return settings;
}

TEST(EscalaEngine, EveryRuleGivesToursWhoseBestIsItsLengthAndNeverGrows) {
  const Instance instance = Shipped("eil51.tsp");
  const CandidateLists lists = BuildCandidateLists(instance, 12);
  const EngineCase cases[] = {
      {"AS complete", AlgorithmKind::AS, Construction::Complete, LocalSearch::None, 0.5},
      {"EAS complete 2-opt", AlgorithmKind::EAS, Construction::Complete, LocalSearch::TwoOpt, 0.5},
      {"RAS focused Or-opt", AlgorithmKind::RAS, Construction::Focused, LocalSearch::OrOpt, 0.5},
      {"MMAS focused both", AlgorithmKind::MMAS, Construction::Focused, LocalSearch::TwoOptOrOpt,
       0.98},
      {"MMAS complete none", AlgorithmKind::MMAS, Construction::Complete, LocalSearch::None, 0.98},
      {"ACS complete none", AlgorithmKind::ACS, Construction::Complete, LocalSearch::None, 0.9},
      {"ACS focused both", AlgorithmKind::ACS, Construction::Focused, LocalSearch::TwoOptOrOpt,
       0.9},
      {"BWAS complete none", AlgorithmKind::BWAS, Construction::Complete, LocalSearch::None, 0.8},
      {"BWAS focused both", AlgorithmKind::BWAS, Construction::Focused, LocalSearch::TwoOptOrOpt,
       0.8},
      {"AS complete 3-opt", AlgorithmKind::AS, Construction::Complete, LocalSearch::ThreeOpt, 0.5},
      {"MMAS focused 3-opt + Or-opt", AlgorithmKind::MMAS, Construction::Focused,
       LocalSearch::ThreeOptOrOpt, 0.98},
  };
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EscalaSettings settings = SettingsFor(c);
    settings.Colony.AntCount = 8;
    settings.Iterations = 60;
    const std::atomic<bool> stop{false};
    const EscalaResult result = RunEscalaTrial(instance, lists, settings, 1, stop);
    // Must hold before the length is taken, because LengthOf looks cities up by the indices in the
    // tour.
    ASSERT_TRUE(IsTour(result.Tour, 51));
    EXPECT_EQ(result.Best, LengthOf(instance, result.Tour));
    // One record for each iteration. The loop below and back() rely on the size, so the test ends
    // here when it is wrong.
    ASSERT_EQ(result.History.size(), 60U);
    for (std::size_t i = 1; i < result.History.size(); ++i) {
      EXPECT_LE(result.History[i].RunBest, result.History[i - 1].RunBest);
      // The run's best already takes in the iteration it is recorded with, so it can equal that
      // iteration's best but not exceed it.
      EXPECT_LE(result.History[i].RunBest, result.History[i].IterationBest);
    }
    EXPECT_EQ(result.History.back().RunBest, result.Best);
    // No tour of eil51 is shorter than 426, so a smaller value would mean that the length is
    // measured wrongly.
    EXPECT_GE(result.Best, 426) << "eil51's optimum";
  }
}

// A focused BWAS colony soon builds the best tour alone, and then starts afresh: every candidate
// edge has the same trail again, so that all 12 of each city count in the branching factor.
TEST(EscalaEngine, BestWorstStartsAfreshOnceTheWorstTourIsTheBest) {
  const Instance instance = Shipped("eil51.tsp");
  const CandidateLists lists = BuildCandidateLists(instance, 12);
  EscalaSettings settings =
      SettingsFor({"", AlgorithmKind::BWAS, Construction::Focused, LocalSearch::TwoOptOrOpt, 0.8});
  settings.Colony.AntCount = 4;
  settings.Iterations = 100;
  const std::atomic<bool> stop{false};
  const EscalaResult result = RunEscalaTrial(instance, lists, settings, 1, stop);
  // The search leaves out the first record, so that a factor of 12 before any update of the trail
  // cannot pass for a fresh start.
  const auto restart = std::find_if(result.History.begin() + 1, result.History.end(),
                                    [](const EscalaRecord& r) { return r.Branching == 12; });
  ASSERT_NE(restart, result.History.end());
  // When even the worst ant has the run's best tour, no ant of that iteration is longer or
  // shorter, so the two values must agree.
  EXPECT_EQ(restart->IterationBest, restart->RunBest) << "the worst tour was the best one";
}

// Cities at random on a square, EUC_2D: enough of them that the trail's update is shared out
// in blocks over the threads.
Instance RandomInstance(int n, std::uint32_t seed) {
  Instance instance;
  instance.Name = "random";
  instance.Type = EdgeWeightType::Euc2d;
  instance.Cities = n;
  std::uint64_t state = seed;
  const auto next = [&state] {
    // A linear congruential step; unsigned arithmetic wraps at 64 bits by definition, so a seed
    // gives the same cities on every platform.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 24 bits, whose sequence repeats far later than that of the lowest ones, and
    // scales them to 0 up to but not including 1: 2^23 gives 0.5, which becomes the coordinate
    // 50000 below.
    return static_cast<double>(state >> 40) / static_cast<double>(1ULL << 24);
  };
  for (int c = 0; c < n; ++c) {
    // X and Y are drawn in separate statements, which fixes their order. As two arguments of one
    // call they could be drawn either way round.
    instance.X.push_back(std::floor(next() * 100000));
    instance.Y.push_back(std::floor(next() * 100000));
  }
  return instance;
}

// The same trial on 1, 3 and 8 threads, for every way the ants use the trail: MMAS's update after
// the ants (in blocks over the threads on 5,000 cities), ACS's local update as they build, BWAS's
// mutation from a stream of its own.
TEST(EscalaEngine, TheSameTrialWhateverTheThreads) {
  const Instance kroA100 = Shipped("kroA100.tsp");
  const Instance random5000 = RandomInstance(5000, 3);
  const struct {
    EngineCase rule;
    // A reference, so several cases share one instance without copying it; both instances are
    // declared before the table and outlive it.
    const Instance& instance;
    std::int64_t iterations;
  } cases[] = {
      {{"MMAS focused", AlgorithmKind::MMAS, Construction::Focused, LocalSearch::TwoOptOrOpt, 0.98},
       kroA100,
       40},
      {{"MMAS focused 3-opt", AlgorithmKind::MMAS, Construction::Focused,
        LocalSearch::ThreeOptOrOpt, 0.98},
       kroA100,
       40},
      {{"MMAS focused 3-opt, 5000 cities", AlgorithmKind::MMAS, Construction::Focused,
        LocalSearch::ThreeOptOrOpt, 0.98},
       random5000,
       30},
      {{"ACS focused", AlgorithmKind::ACS, Construction::Focused, LocalSearch::TwoOptOrOpt, 0.9},
       kroA100,
       40},
      {{"ACS complete", AlgorithmKind::ACS, Construction::Complete, LocalSearch::TwoOpt, 0.9},
       kroA100,
       40},
      {{"BWAS focused", AlgorithmKind::BWAS, Construction::Focused, LocalSearch::TwoOptOrOpt, 0.8},
       kroA100,
       40},
      {{"BWAS complete", AlgorithmKind::BWAS, Construction::Complete, LocalSearch::None, 0.8},
       kroA100,
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule.name);
    const Instance& instance = c.instance;
    const CandidateLists lists = BuildCandidateLists(instance, 16);
    EscalaSettings settings = SettingsFor(c.rule);
    settings.Colony.AntCount = 10;
    settings.NewEdges = 16;
    settings.Iterations = c.iterations;
    const std::atomic<bool> stop{false};
    std::vector<EscalaResult> runs;
    // Only the number of threads changes between the runs; the instance, the lists and the trial
    // number 7 stay the same. The run on one thread is the reference for the others.
    for (const int threads : {1, 3, 8}) {
      settings.Threads = threads;
      runs.push_back(RunEscalaTrial(instance, lists, settings, 7, stop));
    }
    ASSERT_TRUE(IsTour(runs[0].Tour, instance.Count()));
    EXPECT_EQ(runs[0].Best, LengthOf(instance, runs[0].Tour));
    for (const EscalaResult& run : runs) {
      EXPECT_EQ(run.Tour, runs[0].Tour);
      EXPECT_EQ(run.Best, runs[0].Best);
      ASSERT_EQ(run.History.size(), runs[0].History.size());
      for (std::size_t i = 0; i < run.History.size(); ++i) {
        EXPECT_EQ(run.History[i].IterationBest, runs[0].History[i].IterationBest);
        // Equal best tours could hide a difference between the runs. The mean takes in the other
        // ants and the branching factor takes in the trail, so a difference shows here even before
        // it reaches the best tour.
        EXPECT_EQ(run.History[i].Mean, runs[0].History[i].Mean);
        EXPECT_EQ(run.History[i].Branching, runs[0].History[i].Branching);
      }
    }
    // Another trial draws other streams.
    settings.Threads = 1;
    const EscalaResult other = RunEscalaTrial(instance, lists, settings, 8, stop);
    // Without this check, an engine that ignored the trial number would pass all the comparisons
    // above.
    EXPECT_NE(other.History[0].Mean, runs[0].History[0].Mean);
  }
}

TEST(EscalaEngine, TheTargetAndTheStopEndATrial) {
  const Instance instance = Shipped("eil51.tsp");
  const CandidateLists lists = BuildCandidateLists(instance, 12);
  EscalaSettings settings;
  settings.Colony.Algorithm = AlgorithmKind::MMAS;
  settings.Colony.Search = LocalSearch::TwoOptOrOpt;
  settings.Colony.P = 0.98;
  settings.Colony.AntCount = 8;
  // Far more iterations than the test could wait for, so the trial has to end through the target
  // or the stop.
  settings.Iterations = 100000;
  settings.Target = 1e9;  // any tour reaches it
  std::atomic<bool> stop{false};
  // Zero iterations, because a tour is already measured against the target before the first
  // iteration is counted.
  EXPECT_EQ(RunEscalaTrial(instance, lists, settings, 1, stop).Iterations, 0);
  // The target has to go first: left in place, it would end this trial as well and the stop would
  // prove nothing.
  settings.Target.reset();
  stop = true;
  const EscalaResult stopped = RunEscalaTrial(instance, lists, settings, 1, stop);
  EXPECT_TRUE(stopped.Stopped);
  // Even a trial stopped before it began hands back a whole tour, so a caller can use the result
  // without looking at Stopped first.
  EXPECT_TRUE(IsTour(stopped.Tour, 51));
}

}  // namespace
