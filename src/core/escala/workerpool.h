// A fixed set of threads that take the tasks of one batch from a shared counter; the calling thread
// works beside them. A batch's results depend only on each task, never on which thread ran it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      ++batch_;
    }
    wake_.notify_all();
  }

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs task(index, worker) for every index of 0..count-1 and returns when all are done. The first
  // exception a task raises is raised here once the batch has ended.
  void Run(int count, const std::function<void(int index, int worker)>& task) {
    if (workers_.empty()) {
      for (int index = 0; index < count; ++index) task(index, 0);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      task_ = &task;
      count_ = count;
      next_.store(0);
      busy_ = static_cast<int>(workers_.size());
      error_ = nullptr;
      ++batch_;
    }
    wake_.notify_all();
    Work(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this, seen] { return batch_ != seen; });
        seen = batch_;
        if (closing_) return;
      }
      Work(worker);
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  void Work(int worker) {
    for (int index = next_.fetch_add(1); index < count_; index = next_.fetch_add(1)) {
      try {
        (*task_)(index, worker);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  std::uint64_t batch_ = 0;
  bool closing_ = false;
  std::exception_ptr error_;
  std::vector<std::jthread> workers_;
};
