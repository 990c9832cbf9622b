// The windows that follow a run: told in the order they subscribed, leaving at any time, also in
// the middle of a telling, and told of each shown iteration inside the run's error policy.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/core/run/runcontroller.h"
#include "src/core/run/runobserver.h"
#include "tests/support/builders.h"
#include "toolkit/plain/errors.h"

namespace {

using Log = std::vector<std::string>;

// Writes "name event" for every event it is told; `then` runs once, on the next event.
class Recorder final : public RunObserver {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void IterationShown() override { Note("shown"); }
  void OptimumKnown() override { Note("optimum"); }
  void RunEnded() override { Note("ended"); }

  std::function<void()> then;

 private:
  void Note(const std::string& event) {
    log_.push_back(name_ + " " + event);
    if (then) std::exchange(then, nullptr)();
  }
  std::string name_;
  Log& log_;
};

TEST(RunObservers, TellsEveryEventInTheOrderOfSubscription) {
  Log log;
  Recorder a("a", log), b("b", log), c("c", log);
  RunObservers observers;
  observers.Subscribe(b);
  observers.Subscribe(a);
  observers.Subscribe(c);
  observers.Subscribe(a);  // already there: told once, in its first place
  observers.IterationShown();
  observers.OptimumKnown();
  observers.RunEnded();
  EXPECT_EQ(log, (Log{"b shown", "a shown", "c shown", "b optimum", "a optimum", "c optimum",
                      "b ended", "a ended", "c ended"}));
}

// Whoever leaves, whenever: told no more, and the others keep their order.
TEST(RunObservers, OneThatLeavesIsToldNoMore) {
  const struct {
    const char* name;
    // Given the three observers subscribed as a, b, c, set up what happens; d is not subscribed.
    std::function<void(RunObservers&, Recorder& a, Recorder& b, Recorder& c, Recorder& d)> arrange;
    Log told;  // two tellings of IterationShown
  } cases[] = {
      {"BetweenTellings",
       [](RunObservers& o, Recorder&, Recorder& b, Recorder&, Recorder&) { o.Unsubscribe(b); },
       {"a shown", "c shown", "a shown", "c shown"}},
      {"ItselfWhileTold",
       [](RunObservers& o, Recorder&, Recorder& b, Recorder&, Recorder&) {
         b.then = [&o, &b] { o.Unsubscribe(b); };
       },
       {"a shown", "b shown", "c shown", "a shown", "c shown"}},
      {"ALaterOneWhileTheFirstIsTold",
       [](RunObservers& o, Recorder& a, Recorder&, Recorder& c, Recorder&) {
         a.then = [&o, &c] { o.Unsubscribe(c); };
       },
       {"a shown", "b shown", "a shown", "b shown"}},
      {"AnEarlierOneWhileTheLastIsTold",
       [](RunObservers& o, Recorder& a, Recorder&, Recorder& c, Recorder&) {
         c.then = [&o, &a] { o.Unsubscribe(a); };
       },
       {"a shown", "b shown", "c shown", "b shown", "c shown"}},
      {"ANewcomerHearsFromTheNextEventOn",
       [](RunObservers& o, Recorder& a, Recorder&, Recorder&, Recorder& d) {
         a.then = [&o, &d] { o.Subscribe(d); };
       },
       {"a shown", "b shown", "c shown", "a shown", "b shown", "c shown", "d shown"}},
      {"LeavesAndComesBackLast",
       [](RunObservers& o, Recorder& a, Recorder&, Recorder&, Recorder&) {
         a.then = [&o, &a] {
           o.Unsubscribe(a);
           o.Subscribe(a);
         };
       },
       {"a shown", "b shown", "c shown", "b shown", "c shown", "a shown"}},
      {"OneNeverSubscribed",
       [](RunObservers& o, Recorder&, Recorder&, Recorder&, Recorder& d) { o.Unsubscribe(d); },
       {"a shown", "b shown", "c shown", "a shown", "b shown", "c shown"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    Recorder a("a", log), b("b", log), third("c", log), d("d", log);
    RunObservers observers;
    observers.Subscribe(a);
    observers.Subscribe(b);
    observers.Subscribe(third);
    c.arrange(observers, a, b, third, d);
    observers.IterationShown();
    observers.IterationShown();
    EXPECT_EQ(log, c.told);
  }
}

// An error ends the telling there and goes on; the list is as it would be after a telling that
// ended well, a leave during the failed one included.
TEST(RunObservers, AnErrorEndsTheTellingAndLeavesTheListWhole) {
  Log log;
  Recorder a("a", log), b("b", log), c("c", log);
  RunObservers observers;
  observers.Subscribe(a);
  observers.Subscribe(b);
  observers.Subscribe(c);
  b.then = [&] {
    observers.Unsubscribe(a);
    throw FloatError(FloatFault::Overflow);
  };
  EXPECT_THROW(observers.RunEnded(), FloatError);
  EXPECT_EQ(log, (Log{"a ended", "b ended"}));
  log.clear();
  observers.Unsubscribe(c);  // not in a telling any more: gone at once
  observers.Subscribe(a);
  observers.RunEnded();
  EXPECT_EQ(log, (Log{"b ended", "a ended"}));
}

class RunObserversOfAController : public ::testing::Test {
 protected:
  RunObserversOfAController() : controller(Ctx(), timer) {
    ::Configure(Ctx().Problem, ScatteredCities(12, 2), {.AntCount = 12});
    controller.OnShow = [this] { log.push_back("panel"); };
    controller.OnGoingChanged = [this](bool going) { log.push_back(going ? "goes" : "stops"); };
    Ctx().Observers.Subscribe(first);
    Ctx().Observers.Subscribe(second);
  }
  Context& Ctx() { return made->context; }

  std::unique_ptr<TestContext> made = MakeContext();
  ManualTimer timer;
  RunController controller;
  Log log;
  Recorder first{"first", log};
  Recorder second{"second", log};
};

TEST_F(RunObserversOfAController, AreToldOfEachShownIterationAfterThePanel) {
  controller.Start();
  controller.Iterate();
  EXPECT_EQ(log, (Log{"goes", "panel", "first shown", "second shown"}));

  // At the maximum speed a slice of many iterations is shown once (the first at this speed at
  // once); the clock moves on by a tenth of a millisecond at every look.
  log.clear();
  controller.SetClock([now = std::chrono::nanoseconds{0}]() mutable {
    now += std::chrono::microseconds(100);
    return now;
  });
  controller.SetSpeed(RunSpeed::Maximum);
  controller.Tick();
  EXPECT_GT(Ctx().History.Size(), 2U);
  EXPECT_EQ(log, (Log{"panel", "first shown", "second shown"}));
}

TEST_F(RunObserversOfAController, AnObserversErrorStopsTheRunAsThePanelsWould) {
  controller.Start();
  first.then = [] { throw FloatError(FloatFault::Overflow); };
  EXPECT_THROW(controller.Iterate(), FloatError);
  EXPECT_EQ(log, (Log{"goes", "panel", "first shown", "stops"}));
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(controller.Going());
  EXPECT_EQ(Ctx().History.Size(), 1U) << "the iteration itself was computed and stays";

  log.clear();
  controller.Continue();
  controller.Iterate();
  EXPECT_EQ(log, (Log{"goes", "panel", "first shown", "second shown"}));
}

}  // namespace
