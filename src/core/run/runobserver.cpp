#include "src/core/run/runobserver.h"

#include <algorithm>

void RunObservers::Subscribe(RunObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end()) return;
  observers_.push_back(&observer);
}

void RunObservers::Unsubscribe(RunObserver& observer) {
  const auto found = std::find(observers_.begin(), observers_.end(), &observer);
  if (found == observers_.end()) return;
  if (telling_ > 0) {
    *found = nullptr;
  } else {
    observers_.erase(found);
  }
}

void RunObservers::Tell(void (RunObserver::*event)()) {
  // An observer's error goes on to the run's policy; the list stays as usable as after a telling
  // that ended well.
  struct Telling {
    explicit Telling(RunObservers& list) : list_(list) { ++list_.telling_; }
    ~Telling() {
      if (--list_.telling_ == 0) std::erase(list_.observers_, nullptr);
    }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;
    RunObservers& list_;
  } telling(*this);
  const std::size_t count = observers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (RunObserver* const observer = observers_[i]) (observer->*event)();
  }
}
