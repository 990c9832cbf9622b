// The run controller without any window: start, iterations with their history, pause and
// continue, holding for a question, and the one policy for an error.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/run/runcontroller.h"
#include "tests/support/builders.h"

namespace {

// Drives a run controller by hand: a manual timer stands in for real time, and the tests call
// Iterate or Tick themselves and then look at the timer, the history and the problem state. The
// fixture's two callbacks log what the controller tells its user, so the order and the number of
// those calls can be checked as well. A problem is configured before Start. The tests outside the
// fixture build a fresh context for each run and compare whole runs, and the last two check the
// mean and the history container on their own.
class RunControllerTest : public ::testing::Test {
 protected:
  RunControllerTest() : controller(Ctx(), timer) {
    controller.OnGoingChanged = [this](bool going) { told.push_back(going); };
    controller.OnShow = [this] { ++shown; };
  }
  Context& Ctx() { return made->context; }
  // Hides the free function of the same name, so the body needs the leading `::` to reach that one
  // instead of calling itself.
  void Configure(const std::vector<Point>& cities, const ColonyParameters& with = {.AntCount = 4}) {
    ::Configure(Ctx().Problem, cities, with);
  }

  // Must stay declared before the controller: members are initialised in declaration order, and
  // the constructor hands the controller a context reached through this pointer.
  std::unique_ptr<TestContext> made = MakeContext();
  ManualTimer timer;
  RunController controller;
  std::vector<bool> told;  // every OnGoingChanged
  int shown = 0;           // every OnShow
};

TEST_F(RunControllerTest, EachIterationRecordsItsBestsAndMeanThenShowsIt) {
  Configure(kSquare);
  controller.Start();
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(controller.Going());
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(Ctx().History.Size(), 0U);

  // A reference, not a copy, so each pass below compares the record with the state the last
  // Iterate left.
  const ProblemState& state = Ctx().Problem;
  for (int k = 1; k <= 5; ++k) {
    controller.Iterate();
    ASSERT_EQ(Ctx().History.Size(), static_cast<std::size_t>(k));
    // The loop counts iterations from 1 and the history indexes from 0, so iteration k is entry k
    // - 1.
    const IterationRecord& record = Ctx().History[static_cast<std::size_t>(k - 1)];
    // The lengths are compared exactly: a record holds the very doubles of the state, and the mean
    // is what MeanTourLength gives for that same state.
    EXPECT_EQ(record.IterationBest, state.BestLengthIteration);
    EXPECT_EQ(record.RunBest, state.BestLengthGlobal);
    EXPECT_EQ(record.Mean, MeanTourLength(state));
    EXPECT_EQ(shown, k);
  }
  EXPECT_EQ(state.IterationCount, 5);

  // A new run starts a new history.
  controller.Start();
  EXPECT_EQ(Ctx().History.Size(), 0U);
}

TEST_F(RunControllerTest, PauseContinueHoldAndStop) {
  Configure(kSquare);
  controller.Start();
  controller.Pause();
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(controller.Going());
  controller.Continue();
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(controller.Going());
  // Start, Pause and Continue each told once; the hold below must add nothing to this list.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));

  // A question holds the run without telling the user it stopped, and resumes it as it was.
  EXPECT_TRUE(controller.Hold());
  // During a hold the two answers part: the timer is off so that no tick comes, while Going still
  // says true.
  EXPECT_FALSE(timer.Enabled());
  EXPECT_TRUE(controller.Going());
  controller.Resume(true);
  EXPECT_TRUE(timer.Enabled());
  controller.Pause();
  // Hold returns whether the run was going, and Resume takes that answer back. For a paused run it
  // is false, so Resume(false) leaves the timer off.
  EXPECT_FALSE(controller.Hold());
  controller.Resume(false);
  EXPECT_FALSE(timer.Enabled());

  controller.Continue();
  controller.Stop();
  EXPECT_FALSE(timer.Enabled());
  // The last false and true come from the Pause and Continue after the first hold. Neither hold,
  // neither Resume nor the Stop has added an entry.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true})) << "a stop tells nothing";
}

TEST_F(RunControllerTest, AnErrorStopsTheRunBeforeItGoesOnAndKeepsTheHistory) {
  // The share of a tiny tour overflows on the second iteration's deposit at the latest.
  Configure({{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}},
            {.Beta = 0, .Q = 1e300, .AntCount = 4, .C = 1});
  // The shortest tour round these points is 4e-300 long, and 1e300 divided by that is 2.5e599, far
  // above the largest double of about 1.8e308.
  controller.Start();
  std::size_t before = 0;
  EXPECT_THROW(
      {
        for (int tick = 0; tick < 3; ++tick) {
          // Taken again before each iteration, so after the throw it holds the size just before
          // the failing call, whether that was the first or the second.
          before = Ctx().History.Size();
          controller.Iterate();
        }
      },
      FloatError);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(controller.Going());
  EXPECT_EQ(told.back(), false);
  EXPECT_EQ(Ctx().History.Size(), before) << "the failed iteration is not recorded";
  // An error leaves the run paused rather than ended, so it can be continued without a new Start.
  controller.Continue();
  EXPECT_TRUE(timer.Enabled());
}

TEST_F(RunControllerTest, AFailedStartBeginsNoRunAndChangesNothing) {
  // The first two cities differ by 2e308 in each coordinate, which is already beyond the largest
  // double, so their distance cannot be stored.
  Configure({{1e308, 1e308}, {-1e308, -1e308}, {50, 50}, {10, 90}});
  Ctx().Problem.IterationCount = 7;  // whatever a previous run left
  // Copied after the count is set to 7, so a Start that reset the state before it failed would
  // show up in the comparison.
  const ProblemState before = Ctx().Problem;
  EXPECT_THROW(controller.Start(), FloatError);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(controller.Going());
  // Not even a true followed by a false: the failure must come before the user is told that a run
  // goes.
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(Ctx().Problem == before);
  EXPECT_EQ(Ctx().History.Size(), 0U);
}

TEST_F(RunControllerTest, TheSpeedSetsTheIntervalAndKeepsWhetherTheRunGoes) {
  // The interval is 1000 divided by the rate, so ten per second gives 100, and the maximum gives
  // 0. One per second comes last because it is also the default: here it has to be set back from 0
  // to be seen.
  const struct {
    RunSpeed speed;
    int interval;
  } speeds[] = {{RunSpeed::TenPerSecond, 100},
                {RunSpeed::HundredPerSecond, 10},
                {RunSpeed::Maximum, 0},
                {RunSpeed::OnePerSecond, 1000}};
  EXPECT_EQ(timer.Interval(), 1000) << "one per second unless told otherwise";
  Configure(kSquare);
  controller.Start();
  controller.Pause();
  for (const auto& s : speeds) {
    controller.SetSpeed(s.speed);
    EXPECT_EQ(timer.Interval(), s.interval);
    EXPECT_FALSE(timer.Enabled()) << "paused stays paused";
  }
  controller.Continue();
  // The other half of the rule: a change of speed while the run goes must not stop the timer.
  controller.SetSpeed(RunSpeed::Maximum);
  EXPECT_TRUE(timer.Enabled());
}

// A clock that moves on by a millisecond at every look.
RunController::Clock SteppingClock() {
  // The time lives in the closure, hence `mutable`. A new clock returns 1 ms at its first look,
  // and two controllers given their own clocks do not disturb each other.
  return [now = std::chrono::nanoseconds{0}]() mutable {
    now += std::chrono::milliseconds(1);
    return now;
  };
}

// A tick computes one slice and gives the event loop back; the iterations are shown once the
// slices have computed for a frame since the last show, and whatever stops the run shows those of
// an unfinished frame.
TEST_F(RunControllerTest, AtTheMaximumATickComputesASliceAndAFrameIsShownOnce) {
  Configure(ScatteredCities(12, 2), {.AntCount = 12});
  controller.SetClock(SteppingClock());
  controller.SetSpeed(RunSpeed::Maximum);
  controller.Start();
  // The clock is read once before the slice and once after each iteration: with a millisecond
  // between two readings a slice holds one iteration.
  controller.Tick();
  EXPECT_EQ(Ctx().History.Size(), 1U);
  EXPECT_EQ(shown, 1) << "the first slice at this speed shows at once";
  // Fifteen more slices of 1 ms each, one short of the 16 ms that make a frame.
  for (int tick = 2; tick <= 16; ++tick) controller.Tick();
  EXPECT_EQ(Ctx().History.Size(), 16U);
  EXPECT_EQ(shown, 1) << "15 ms of computing since the show";
  controller.Tick();
  EXPECT_EQ(Ctx().History.Size(), 17U);
  EXPECT_EQ(shown, 2) << "16 ms";
  controller.Tick();
  EXPECT_EQ(shown, 2);
  // The eighteenth iteration has been computed but not shown, so the pause has something to show.
  controller.Pause();
  EXPECT_EQ(shown, 3) << "the paused panel shows the latest iteration";
  EXPECT_EQ(Ctx().Problem.IterationCount, 18);
  // Hold and Stop must show pending iterations as Pause does. Hold comes first, and the Continue
  // at the top of the loop sets the run going again after it.
  const std::function<void()> stops[] = {[this] { controller.Hold(); },
                                         [this] { controller.Stop(); }};
  for (const auto& stop : stops) {
    controller.Continue();
    controller.Tick();
    controller.Tick();
    // Read after both ticks, so that only what the stop itself shows is counted, whatever the
    // ticks have shown.
    const int before = shown;
    stop();
    EXPECT_EQ(shown, before + 1);
    stop();
    EXPECT_EQ(shown, before + 1) << "nothing left to show";
  }
  controller.Continue();
  controller.Tick();
  controller.Tick();
  const int before = shown;
  controller.SetSpeed(RunSpeed::HundredPerSecond);
  EXPECT_EQ(shown, before + 1) << "leaving the maximum speed";
  controller.Tick();
  // 18 up to the pause, two for each of the two stops, two before the change of speed and one
  // after it. That last one is shown by its own tick, since frames are gathered at the maximum
  // speed alone.
  EXPECT_EQ(Ctx().History.Size(), 25U);
  EXPECT_EQ(shown, before + 2);
}

TEST(RunSpeeds, EverySpeedComputesTheSameRun) {
  const auto runAt = [](RunSpeed speed) {
    auto made = MakeContext();
    ::Configure(made->context.Problem, ScatteredCities(20, 6), {.Alfa = 1.5, .AntCount = 15});
    ManualTimer timer;
    RunController run(made->context, timer);
    // With this clock a slice at the maximum speed holds one iteration, so the loop below ends at
    // exactly 64 at every speed. A longer slice could run past 64, and the states compared later
    // would differ.
    run.SetClock(SteppingClock());
    run.SetSpeed(speed);
    run.Start();
    while (made->context.History.Size() < 64) run.Tick();
    // The controller and its timer end here; the problem and the history live in the context,
    // which outlives them.
    return made;
  };
  const auto reference = runAt(RunSpeed::OnePerSecond);
  for (const RunSpeed speed :
       {RunSpeed::TenPerSecond, RunSpeed::HundredPerSecond, RunSpeed::Maximum}) {
    const auto other = runAt(speed);
    EXPECT_TRUE(other->context.Problem == reference->context.Problem);
    for (std::size_t i = 0; i < 64; ++i) {
      ASSERT_EQ(other->context.History[i], reference->context.History[i]) << i;
    }
  }
}

TEST_F(RunControllerTest, AFaultInAFrameStopsAfterTheIterationsBeforeItAndShowsThem) {
  Configure({{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}},
            {.Beta = 0, .Q = 1e300, .AntCount = 4, .C = 1});
  controller.SetClock(SteppingClock());
  controller.SetSpeed(RunSpeed::Maximum);
  controller.Start();
  EXPECT_THROW(controller.Tick(), FloatError);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(controller.Going());
  // Holds whichever iteration fails: the failed one is counted neither by the problem nor by the
  // history.
  EXPECT_EQ(static_cast<std::size_t>(Ctx().Problem.IterationCount), Ctx().History.Size());
  // If the very first iteration fails there is nothing to show; otherwise those before the fault
  // are shown together, once.
  EXPECT_EQ(shown, Ctx().History.Size() > 0 ? 1 : 0);
}

// Without the measures every rule runs as with them, and each entry holds the two bests alone.
TEST(RunMeasures, TurnedOffTheRunIsTheSameAndTheEntriesHoldTheBestsAlone) {
  const struct {
    AlgorithmKind algorithm;
    bool twoOpt;
    double p;
  } rules[] = {{AlgorithmKind::AS, false, 0.5},
               {AlgorithmKind::EAS, true, 0.5},
               // Long enough for MMAS's restart rule, which measures the branching factor itself.
               {AlgorithmKind::MMAS, false, 0.98},
               {AlgorithmKind::ACS, false, 0.9}};
  constexpr std::size_t kIterations = 400;
  const auto runWith = [](AlgorithmKind algorithm, bool twoOpt, double p, bool measuring) {
    auto made = MakeContext();
    ::Configure(made->context.Problem, ScatteredCities(20, 6), {.Beta = 2, .P = p, .AntCount = 15});
    made->context.Problem.Algorithm = algorithm;
    made->context.Problem.Search = twoOpt ? LocalSearch::TwoOpt : LocalSearch::None;
    ManualTimer timer;
    RunController run(made->context, timer);
    // Set before Start, so that the whole run goes with or without the measures.
    run.SetMeasuring(measuring);
    run.Start();
    while (made->context.History.Size() < kIterations) run.Iterate();
    return made;
  };
  for (const auto& rule : rules) {
    SCOPED_TRACE(static_cast<int>(rule.algorithm));
    const auto measured = runWith(rule.algorithm, rule.twoOpt, rule.p, true);
    const auto bare = runWith(rule.algorithm, rule.twoOpt, rule.p, false);
    EXPECT_TRUE(bare->context.Problem == measured->context.Problem);
    ASSERT_EQ(bare->context.History.Size(), kIterations);
    for (std::size_t i = 0; i < kIterations; ++i) {
      const IterationRecord& full = measured->context.History[i];
      // The two bests must equal those of the measured run, and the two measures must be plain
      // zeros.
      ASSERT_EQ(bare->context.History[i], (IterationRecord{full.IterationBest, full.RunBest, 0, 0}))
          << i;
    }
    // Keeps the comparison from being empty: had the measured run recorded no measures either,
    // everything above would still pass.
    EXPECT_GT(measured->context.History[kIterations - 1].Branching, 0) << "measured by default";
  }
}

TEST(MeanTourLength, SumsInAntOrderAndStaysFiniteBeyondTheDoubleRange) {
  ProblemState state;
  state.AntCount = 3;
  // Ants are numbered from 1, so the lengths go in entries 1 to 3.
  state.TourLength[1] = 0.1;
  state.TourLength[2] = 0.2;
  state.TourLength[3] = 0.3;
  // (0.1 + 0.2) + 0.3 rounded at each addition, not 0.6.
  EXPECT_EQ(MeanTourLength(state), ((0.1 + 0.2) + 0.3) / 3);
  // Another order gives another double: 0.1 + (0.2 + 0.3) is 0.6, while the ant order gives
  // 0.6000000000000001. This guards against a reordered sum.
  EXPECT_NE(MeanTourLength(state), 0.6 / 3);

  const double largest = std::numeric_limits<double>::max();
  state.TourLength[1] = largest;
  state.TourLength[2] = largest;
  state.TourLength[3] = largest;
  // The sum, about 5.4e308, does not fit a double although the mean does, so it has to be formed
  // in a wider range or the result would be infinite.
  EXPECT_EQ(MeanTourLength(state), largest);
}

TEST(IterationHistory, KeepsTheFirstMillionIterationsAndSummarisesTheRest) {
  auto history = std::make_unique<IterationHistory>();
  for (std::size_t i = 0; i < IterationHistory::Capacity + 2; ++i) {
    // Each record carries its own index as its iteration best, so the check on the last record can
    // tell which one was kept.
    history->Record({static_cast<double>(i), 0, 0, 0});
  }
  // Size counts the records kept and stops at the capacity, while Iterations goes on counting
  // every one recorded.
  EXPECT_EQ(history->Size(), IterationHistory::Capacity);
  EXPECT_EQ(history->Iterations(), static_cast<std::int64_t>(IterationHistory::Capacity) + 2);
  EXPECT_EQ(history->Summaries().size(), 2U) << "the two beyond it, no longer dropped";
  // The last record kept has index Capacity - 1, so the two later ones have not overwritten it.
  EXPECT_EQ(history->Records().back().IterationBest,
            static_cast<double>(IterationHistory::Capacity - 1));
  // Clearing resets the records, the total count and the summaries together; a summary left behind
  // would belong to the previous run.
  history->Clear();
  EXPECT_EQ(history->Size(), 0U);
  EXPECT_EQ(history->Iterations(), 0);
  EXPECT_TRUE(history->Summaries().empty());
}

}  // namespace
