// The windows that follow a run besides its own panel: each subscribes itself and is told, in the
// order they subscribed, what the run has come to. The main window then needs to know none of them.
#pragma once

#include <vector>

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The run's latest iteration has just been shown on its panel; told inside the run's error
  // policy, so an error here stops the run as one on the panel does.
  virtual void IterationShown() {}
  // The run's proved optimum, or what the solver got to, has come.
  virtual void OptimumKnown() {}
  // The run is over for good: its problem is cleared, or the program leaves.
  virtual void RunEnded() {}
};

class RunObservers {
 public:
  RunObservers() = default;
  RunObservers(const RunObservers&) = delete;
  RunObservers& operator=(const RunObservers&) = delete;

  // Told after those subscribed before it; a second subscription changes nothing. One that
  // subscribes while others are told hears from the next event on.
  void Subscribe(RunObserver& observer);
  // Never told again, even when it leaves while the others are being told.
  void Unsubscribe(RunObserver& observer);

  void IterationShown() { Tell(&RunObserver::IterationShown); }
  void OptimumKnown() { Tell(&RunObserver::OptimumKnown); }
  void RunEnded() { Tell(&RunObserver::RunEnded); }

 private:
  void Tell(void (RunObserver::*event)());

  // A place emptied while a telling goes on: the telling keeps its positions.
  std::vector<RunObserver*> observers_;
  int telling_ = 0;
};
