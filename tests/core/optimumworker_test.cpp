// The optimum's worker: the result comes back through the deliver function, and a cancelled,
// replaced or abandoned solve reports nothing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "src/core/optimum/optimumworker.h"
#include "tests/support/builders.h"

namespace {

// Stands in for the interface thread's event queue: the worker posts, the test runs.
class Mailbox {
 public:
  OptimumWorker::Deliver Deliver() {
    return [this](std::function<void()> report) {
      const std::lock_guard lock(mutex_);
      reports_.push_back(std::move(report));
      arrived_.notify_all();
    };
  }
  // Waits for the next report; the solves here take milliseconds.
  std::function<void()> Next() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !reports_.empty(); });
    auto report = std::move(reports_.front());
    reports_.pop_front();
    return report;
  }
  std::size_t Waiting() {
    const std::lock_guard lock(mutex_);
    return reports_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> reports_;
};

TEST(OptimumWorker, TheResultArrivesThroughTheDeliverFunction) {
  Mailbox mailbox;
  OptimumWorker worker(mailbox.Deliver());
  std::vector<OptimumResult> results;
  worker.Start(TableOf(kSquare), [&](const OptimumResult& result) { results.push_back(result); });
  mailbox.Next()();
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].status, OptimumResult::Status::Proved);
  EXPECT_EQ(results[0].Length, 320);
}

TEST(OptimumWorker, ACancelledOrReplacedSolveReportsNothing) {
  Mailbox mailbox;
  OptimumWorker worker(mailbox.Deliver());
  std::vector<double> lengths;
  const auto record = [&](const OptimumResult& result) { lengths.push_back(result.Length); };

  worker.Start(TableOf(kSquare), record);
  worker.Cancel();
  // Whatever the thread posted before it stopped is out of date.
  while (mailbox.Waiting() > 0) mailbox.Next()();
  EXPECT_TRUE(lengths.empty());

  worker.Start(TableOf(kSquare), record);
  worker.Start(TableOf({{0, 0}, {30, 0}, {30, 40}, {0, 40}}), record);
  // The first solve may have posted before it was replaced; its report is out of date.
  while (lengths.empty()) mailbox.Next()();
  while (mailbox.Waiting() > 0) mailbox.Next()();
  EXPECT_EQ(lengths, std::vector<double>{140}) << "only the latest solve counts";
}

TEST(OptimumWorker, AReportThatOutlivesItsWorkerDoesNothing) {
  Mailbox mailbox;
  bool told = false;
  {
    OptimumWorker worker(mailbox.Deliver());
    worker.Start(TableOf(kSquare), [&](const OptimumResult&) { told = true; });
    // Let the report be posted, then the worker goes.
    auto report = mailbox.Next();
    mailbox.Deliver()(std::move(report));
  }
  mailbox.Next()();
  EXPECT_FALSE(told);
}

}  // namespace
