// A fixed set of threads that take the tasks of one batch from a shared counter; the calling thread
// works beside them. A batch's results depend only on each task, never on which thread ran it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // `threads` in all, the caller's included; 1 runs every task on the caller.
  explicit WorkerPool(int threads) {
    for (int worker = 1; worker < threads; ++worker) {
      workers_.emplace_back([this, worker] { Serve(worker); });
    }
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() {
    closing_.store(true);
    Publish(state_.load() + (std::uint64_t{1} << 32));
    workers_.clear();
  }

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs task(index, worker) for every index of 0..count-1 and returns when all are done. The first
  // exception a task raises is raised here once the batch has ended.
  void Run(int count, const std::function<void(int index, int worker)>& task) {
    if (workers_.empty() || count <= 1) {
      for (int index = 0; index < count; ++index) task(index, 0);
      return;
    }
    error_ = nullptr;
    // The batch's number in the high half and the next task in the low half, moved on together,
    // so that a thread still in the last batch can never take a task of this one; its task and
    // count in the slot of its number's parity, which the last batch, all taken, no longer reads.
    const std::uint64_t batch = (state_.load() >> 32) + 1;
    Slot& slot = slots_[batch & 1];
    slot.task.store(&task);
    slot.count.store(count);
    remaining_.store(count);
    Publish(batch << 32);
    Work(batch, 0);
    if (!SpinUntil([this] { return remaining_.load() == 0; })) {
      std::unique_lock lock(mutex_);
      callerSleeps_.store(true);
      done_.wait(lock, [this] { return remaining_.load() == 0; });
      callerSleeps_.store(false);
    }
    if (error_) std::rethrow_exception(error_);
  }

 private:
  // An engine's batches last from tens of microseconds to milliseconds and follow each other
  // closely: waking a sleeping thread for each would cost about as much as the work. So a thread
  // waits busily this long first, giving way to others as it does, and sleeps in longer pauses.
  // Long enough to outlast the wait for an iteration's slowest ant on d15112 (some 1.5 times the
  // iterations a second of 100 microseconds), short beside the iterations of larger instances.
  static constexpr std::chrono::microseconds SpinTime{2000};

  template <typename Ready>
  static bool SpinUntil(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int round = 0;; ++round) {
      if (ready()) return true;
      if (round % 16 == 15) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
      }
    }
  }

  // A sleeper counts itself under the lock before it looks at the state, and the caller looks at
  // the count after the state has moved on: either the caller wakes it or it sees the new state.
  void Publish(std::uint64_t state) {
    state_.store(state);
    if (sleepers_.load() > 0) {
      { std::lock_guard lock(mutex_); }
      wake_.notify_all();
    }
  }

  void Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
      const auto arrived = [this, &seen] { return (state_.load() >> 32) != seen; };
      if (!SpinUntil(arrived)) {
        std::unique_lock lock(mutex_);
        sleepers_.fetch_add(1);
        wake_.wait(lock, arrived);
        sleepers_.fetch_sub(1);
      }
      if (closing_.load()) return;
      seen = state_.load() >> 32;
      Work(seen, worker);
    }
  }

  void Work(std::uint64_t batch, int worker) {
    for (;;) {
      std::uint64_t state = state_.load();
      if ((state >> 32) != batch) return;
      const Slot& slot = slots_[batch & 1];
      const auto index = static_cast<int>(state & 0xFFFFFFFFU);
      const std::function<void(int, int)>* const task = slot.task.load();
      if (index >= slot.count.load()) return;
      // Taking the index proves the slot was this batch's when it was read.
      if (!state_.compare_exchange_weak(state, state + 1)) continue;
      try {
        (*task)(index, worker);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
      if (remaining_.fetch_sub(1) == 1 && callerSleeps_.load()) {
        { std::lock_guard lock(mutex_); }
        done_.notify_one();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  struct Slot {
    std::atomic<const std::function<void(int, int)>*> task{nullptr};
    std::atomic<int> count{0};
  };
  Slot slots_[2];
  std::atomic<int> remaining_{0};
  std::atomic<std::uint64_t> state_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> callerSleeps_{false};
  std::atomic<bool> closing_{false};
  std::exception_ptr error_;  // written under the lock, read once the batch has ended
  std::vector<std::jthread> workers_;
};
