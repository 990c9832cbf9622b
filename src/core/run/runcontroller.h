// The run: its start, its iterations at the chosen speed or one at a time, pause, continue and
// stop, and the one policy for an error in any of them. The timer, the run panel's buttons and the
// command line all go through it; it needs no window, only a timer.
#pragma once

#include <chrono>
#include <functional>

#include "src/core/run/context.h"
#include "toolkit/plain/ticktimer.h"

enum class RunSpeed { OnePerSecond, TenPerSecond, HundredPerSecond, Maximum };

class RunController {
 public:
  using Clock = std::function<std::chrono::nanoseconds()>;
  // At the maximum speed a timer tick computes iterations for about this long and hands the event
  // loop back: a click, a repaint or a screen reader's question waits no longer than that. A
  // screen reader's lookup asks hundreds of questions, one after the other; the loop's own turn
  // between two slices costs about one per cent of the iterations.
  static constexpr std::chrono::microseconds SliceBudget{500};
  // The iterations are shown once the slices since the last show have computed for this long:
  // one redraw per frame of computing, however long the redraw itself takes.
  static constexpr std::chrono::milliseconds FrameBudget{16};

  RunController(Context& context, TickTimer& timer);

  // A new run on the problem as it stands: an empty history, the distances and the start trail;
  // the run goes. A start that fails (a distance beyond the double range) raises its error with
  // no run begun: the timer stays off and the problem state as it was.
  void Start();
  // One iteration: the ants' tours, the trail, the best tours and the history's entry, then
  // OnShow and the context's observers. The single step, whatever the speed.
  void Iterate();
  // What one timer tick does: one iteration at the counted speeds; at the maximum speed as many
  // as fit in a slice, shown when a frame has passed.
  void Tick();

  // The timer's interval follows the speed; whether the run goes stays as it is.
  void SetSpeed(RunSpeed speed);
  RunSpeed Speed() const { return speed_; }

  // The user's pause and continue. Whatever stops the run (a pause, a hold, a stop, an error) or
  // leaves the maximum speed first shows the iterations of a frame not yet shown.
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
  // The run ends; what the user sees stays as it is, up to its latest iteration.
  void Stop();
  // An error stops the run so that one press continues it; the error goes on to its one box. The
  // policy of every failure in a run.
  void Halt();

  // Tests measure frames with a clock of their own.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // Whether each history entry gets the ants' mean tour length and the trail's branching factor.
  // On unless turned off: off, both are entered as 0 and never computed, for a caller that reads
  // no more than the best lengths (vorel-cli without its history file). The factor alone is
  // O(N²) each iteration; neither draws a random number, so the run itself stays the same.
  void SetMeasuring(bool measuring) { measuring_ = measuring; }

  // Told when Going() changes its meaning for the user.
  std::function<void(bool going)> OnGoingChanged;
  // The display of the latest iteration on the run's own panel, run inside the error policy; the
  // context's observers are told after it, inside the same policy.
  std::function<void()> OnShow;

 private:
  void SetGoing(bool going);
  void ComputeIteration();
  void Show();
  void ShowUnshown();
  void RunSlice();

  Context& context_;
  TickTimer& timer_;
  Clock clock_;
  RunSpeed speed_ = RunSpeed::OnePerSecond;
  bool going_ = false;
  bool measuring_ = true;
  // Iterations computed at the maximum speed since the last show, and how long they took; a
  // frame's time to begin with, so that the first slice at this speed shows at once.
  bool unshown_ = false;
  std::chrono::nanoseconds unshownTime_ = FrameBudget;
};
