// A build without GLPK (VOREL_OPTIMUM off): the optimum's line says it is unavailable whatever the
// run has reached, a solve answers so at once, and vorel-cli refuses --otimo and runs without it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "src/core/optimum/optimum.h"
#include "src/core/optimum/optimumworker.h"
#include "tests/support/builders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "toolkit/plain/errors.h"

namespace {

using Phase = OptimumStatus::Phase;
using Status = OptimumResult::Status;

TEST(NoOptimum, TheLineSaysUnavailableInEveryPhase) {
  EXPECT_FALSE(OptimumAvailable());
  EXPECT_STREQ(OptimumUnavailableText, "Ótimo : indisponível nesta versão");
  const OptimumStatus phases[] = {
      {Phase::None, {}},
      {Phase::Solving, {}},
      {Phase::Known, {.status = Status::Proved, .Length = 423.74, .Seconds = 0.21}},
      {Phase::Known, {.status = Status::TimeLimit, .LowerBound = 400}},
      {Phase::Known, {.status = Status::Unavailable}},
  };
  for (const OptimumStatus& optimum : phases) {
    for (const char separator : {'.', ','}) {
      EXPECT_EQ(OptimumLine(optimum, separator), OptimumUnavailableText)
          << static_cast<int>(optimum.phase) << " " << static_cast<int>(optimum.result.status);
    }
  }
}

TEST(NoOptimum, ASolveAnswersAtOnceWithoutATour) {
  const OptimumResult result =
      SolveOptimum(TableOf(kOliver30), std::chrono::milliseconds(std::chrono::hours(1)), {});
  EXPECT_EQ(result.status, Status::Unavailable);
  EXPECT_TRUE(result.Tour.empty());
  EXPECT_EQ(result.Length, 0);
  // The contract on the count holds as with the solver.
  DistanceTable table;
  table.Count = CityCapacity + 1;
  EXPECT_THROW(SolveOptimum(table, std::chrono::seconds(1), {}), RangeError);

  // The same for the solve of up to OptimumCapacity cities.
  EdgeTable lengths;
  lengths.Count = 50;
  lengths.D.assign(50 * 50, 1.0);
  const OptimumResult large = SolveOptimum(lengths, std::chrono::seconds(1), {});
  EXPECT_EQ(large.status, Status::Unavailable);
  EXPECT_TRUE(large.Tour.empty());
  lengths.Count = OptimumCapacity + 1;
  EXPECT_THROW(SolveOptimum(lengths, std::chrono::seconds(1), {}), RangeError);
}

// The window's run starts a worker for the optimum; it must still report, so that the run's
// optimum leaves "Solving".
TEST(NoOptimum, TheWorkerReportsUnavailable) {
  std::promise<OptimumResult> arrived;
  OptimumWorker worker([](std::function<void()> report) { report(); });
  worker.Start(TableOf(kSquare), [&arrived](const OptimumResult& r) { arrived.set_value(r); });
  std::future<OptimumResult> result = arrived.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(result.get().status, Status::Unavailable);
}

TEST(NoOptimum, VorelCliRefusesOtimoAndRunsWithoutIt) {
  const ScratchFolder scratch("no-optimum");
  const std::string oliver30 = std::string(VOREL_INSTANCES_DIR) + "/oliver30.tsp";
  // Both engines: the window's up to 42 cities, escala's beyond.
  for (const char* name : {"oliver30", "kroA100"}) {
    const std::string file = std::string(VOREL_INSTANCES_DIR) + "/" + name + ".tsp";
    const Ended refused = RunToEnd(
        VOREL_CLI_PATH, {file, "--iteracoes", "2", "--ensaios", "1", "--otimo"}, scratch.Path());
    EXPECT_EQ(refused.status, 2) << name;
    EXPECT_EQ(refused.err, std::string(OptimumUnavailableText) + "\n") << name;
    EXPECT_EQ(refused.out, "") << "no trial runs";
  }

  const Ended ran =
      RunToEnd(VOREL_CLI_PATH, {oliver30, "--iteracoes", "2", "--ensaios", "1"}, scratch.Path());
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("ensaios             1\n"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("ótimo"), std::string::npos) << ran.out;
}

}  // namespace
