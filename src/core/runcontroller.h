// The run: its start, one iteration at a time, pause, continue and stop, and the one policy for an
// error in any of them. The timer, the run panel's buttons and the command line all go through
// it; it needs no window, only a timer.
#pragma once

#include <functional>

#include "src/core/context.h"
#include "toolkit/plain/ticktimer.h"

class RunController {
 public:
  RunController(Context& context, TickTimer& timer) : context_(context), timer_(timer) {}

  // A new run on the problem as it stands: an empty history, the distances and the start trail;
  // the run goes. A start that fails (a distance beyond the double range) raises its error with
  // no run begun: the timer stays off and the problem state as it was.
  void Start();
  // One iteration: the ants' tours, the trail, the best tours and the history's entry, then
  // OnIteration.
  void Iterate();

  // The user's pause and continue.
  void Pause();
  void Continue();
  // Whether the run goes as far as the user can tell: true from a start or a continue until a
  // pause or an error.
  bool Going() const { return going_; }
  // Whether iterations are coming now.
  bool Running() const { return timer_.Enabled(); }

  // Holds the run while the user is asked something; returns whether it was running, for Resume.
  bool Hold();
  void Resume(bool wasRunning);
  // The run ends; what the user sees stays as it is.
  void Stop();
  // An error stops the run so that one press continues it; the error goes on to its one box. The
  // policy of every failure in a run.
  void Halt();

  // Told when Going() changes its meaning for the user.
  std::function<void(bool going)> OnGoingChanged;
  // The display of an iteration, run inside the error policy.
  std::function<void()> OnIteration;

 private:
  void SetGoing(bool going);

  Context& context_;
  TickTimer& timer_;
  bool going_ = false;
};
