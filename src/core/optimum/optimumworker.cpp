/*
 * Runs each solve on its own thread from copied inputs and hands the result to deliver_ with a
 * number checked against the ticket before done runs.
 */
#include "src/core/optimum/optimumworker.h"

#include <utility>

OptimumWorker::OptimumWorker(Deliver deliver) : deliver_(std::move(deliver)) {}

OptimumWorker::~OptimumWorker() {
  Cancel();
}

void OptimumWorker::Start(const DistanceTable& table, Done done, std::chrono::milliseconds limit) {
  Cancel();
  ticket_->done = std::move(done);
  const std::uint64_t number = ++ticket_->current;
  std::weak_ptr<Ticket> ticket = ticket_;
  thread_ = std::jthread([table, limit, number, ticket, deliver = deliver_](std::stop_token stop) {
    OptimumResult result = SolveOptimum(table, limit, stop);
    // A stop requested just after this test still queues the result; the number check then drops
    // it.
    if (stop.stop_requested()) return;
    deliver([ticket, number, result = std::move(result)] {
      const std::shared_ptr<Ticket> live = ticket.lock();
      if (!live || live->current != number || !live->done) return;
      live->done(result);
    });
  });
}

void OptimumWorker::Cancel() {
  // The first Start makes this 1, then numbers its solve 2; the next Cancel makes it 3, so a
  // queued result 2 is dropped.
  ++ticket_->current;
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}
