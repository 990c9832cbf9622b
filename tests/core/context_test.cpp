// Two contexts in one process never meet: runs interleaved tick by tick, in either order, end
// exactly where the same runs made alone end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/core/run/runcontroller.h"
#include "tests/support/builders.h"

namespace {

struct Problem {
  std::vector<Point> cities;
  ColonyParameters with;
};

// Different sizes, exponents and persistence, so that the working arrays and the visibility
// caches of the two differ everywhere.
const Problem kFirst = {ScatteredCities(42, 3), {.AntCount = 42}};
const Problem kSecond = {ScatteredCities(17, 8),
                         {.Alfa = 1.5, .Beta = 2.5, .P = 0.8, .AntCount = 9}};

constexpr int kTicks = 60;

struct TrialRun {
  explicit TrialRun(const Problem& problem)
      : made(MakeContext()), controller(made->context, timer) {
    Configure(made->context.Problem, problem.cities, problem.with);
    controller.Start();
  }
  std::unique_ptr<TestContext> made;
  ManualTimer timer;
  RunController controller;
};

void ExpectSameRun(const TrialRun& a, const TrialRun& b) {
  EXPECT_TRUE(a.made->context.Problem == b.made->context.Problem);
  EXPECT_EQ(a.made->context.Random.State(), b.made->context.Random.State());
  ASSERT_EQ(a.made->context.History.Size(), b.made->context.History.Size());
  for (std::size_t i = 0; i < a.made->context.History.Size(); ++i) {
    EXPECT_EQ(a.made->context.History[i], b.made->context.History[i]) << "iteration " << i + 1;
  }
}

TEST(Contexts, InterleavedRunsEqualTheSameRunsMadeAlone) {
  TrialRun firstAlone(kFirst);
  for (int tick = 0; tick < kTicks; ++tick) firstAlone.controller.Iterate();
  TrialRun secondAlone(kSecond);
  for (int tick = 0; tick < kTicks; ++tick) secondAlone.controller.Iterate();

  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first, then second" : "second, then first");
    TrialRun first(kFirst);
    TrialRun second(kSecond);
    for (int tick = 0; tick < kTicks; ++tick) {
      if (firstGoesFirst) {
        first.controller.Iterate();
        second.controller.Iterate();
      } else {
        second.controller.Iterate();
        first.controller.Iterate();
      }
    }
    ExpectSameRun(first, firstAlone);
    ExpectSameRun(second, secondAlone);
  }
}

// A second run in the same context keeps the visibility cache of the first; on the same problem
// it must still give what a fresh context gives.
TEST(Contexts, ASecondRunInTheSameContextEqualsAFreshOne) {
  TrialRun reused(kSecond);
  for (int tick = 0; tick < 10; ++tick) reused.controller.Iterate();
  reused.made->context.Random.SetState(0);
  reused.controller.Start();
  TrialRun fresh(kSecond);
  for (int tick = 0; tick < kTicks; ++tick) {
    reused.controller.Iterate();
    fresh.controller.Iterate();
  }
  ExpectSameRun(reused, fresh);
}

}  // namespace
