// The proved optimum of a run, solved on a worker thread of its own while the windows go on: a
// copy of the distances in, the result out on the interface thread, cancellable at any time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "src/core/optimum/optimum.h"

class OptimumWorker {
 public:
  // Runs a function later on the interface thread; called from the worker thread, so it must be
  // safe to call from any thread (the toolkit's queued event is).
  using Deliver = std::function<void(std::function<void()>)>;
  using Done = std::function<void(const OptimumResult&)>;
  static constexpr std::chrono::seconds TimeLimit{60};

  explicit OptimumWorker(Deliver deliver);
  ~OptimumWorker();
  OptimumWorker(const OptimumWorker&) = delete;
  OptimumWorker& operator=(const OptimumWorker&) = delete;

  // Cancels any solve under way, then solves a copy of the table; `done` runs on the interface
  // thread with the result, unless the solve was cancelled or replaced before it arrived.
  void Start(const DistanceTable& table, Done done,
             std::chrono::milliseconds limit = std::chrono::milliseconds(TimeLimit));
  // Stops the solve and waits for its thread, which the solver leaves within a few milliseconds.
  void Cancel();

 private:
  // Shared with the delivered functions, on the interface thread only: a result from an earlier
  // solve, or one that arrives after the worker is gone, finds its number out of date.
  struct Ticket {
    std::uint64_t current = 0;
    Done done;
  };

  Deliver deliver_;
  std::shared_ptr<Ticket> ticket_ = std::make_shared<Ticket>();
  std::jthread thread_;
};
