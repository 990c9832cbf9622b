#include "src/core/run/runcontroller.h"

#include "src/core/exact/colony.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/analysis.h"

namespace {

int IntervalOf(RunSpeed speed) {
  switch (speed) {
    case RunSpeed::OnePerSecond:
      return 1000;
    case RunSpeed::TenPerSecond:
      return 100;
    case RunSpeed::HundredPerSecond:
      return 10;
    case RunSpeed::Maximum:
      // As soon as the event loop has nothing else to do: clicks and painting come first.
      return 0;
  }
  return 1000;
}

}  // namespace

RunController::RunController(Context& context, TickTimer& timer)
    : context_(context), timer_(timer), clock_([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
      }) {
  timer_.SetInterval(IntervalOf(speed_));
}

void RunController::SetGoing(bool going) {
  going_ = going;
  if (OnGoingChanged) OnGoingChanged(going);
}

void RunController::Start() {
  context_.History.Clear();
  // A start that fails leaves no run: the error goes on to its box, and nothing goes.
  StartAlgorithmRun(context_.Problem, context_.Rules);
  unshown_ = false;
  unshownTime_ = FrameBudget;
  timer_.SetEnabled(true);
  // Whatever an earlier run left on it, the user is told that this one goes.
  SetGoing(true);
}

void RunController::ComputeIteration() {
  ProblemState& state = context_.Problem;
  RunIteration(state, context_.Colony, context_.Rules, context_.Random);
  context_.History.Record({state.BestLengthIteration, state.BestLengthGlobal,
                           measuring_ ? MeanTourLength(state) : 0,
                           measuring_ ? BranchingFactor(state) : 0});
}

void RunController::Show() {
  unshown_ = false;
  unshownTime_ = std::chrono::nanoseconds{0};
  if (OnShow) OnShow();
  // The panel first, the windows that follow the run after it, all inside the caller's policy.
  context_.Observers.IterationShown();
}

// A report, a question or a pause must not show an iteration older than the state.
void RunController::ShowUnshown() {
  if (!unshown_) return;
  try {
    Show();
  } catch (const ProgramError&) {
    Halt();
    throw;
  }
}

void RunController::Iterate() {
  try {
    ComputeIteration();
    Show();
  } catch (const ProgramError&) {
    // One error gives one box: the run stops before the box opens.
    Halt();
    throw;
  }
}

void RunController::RunSlice() {
  const std::chrono::nanoseconds start = clock_();
  std::chrono::nanoseconds now = start;
  try {
    do {
      ComputeIteration();
      unshown_ = true;
      now = clock_();
    } while (now - start < SliceBudget);
  } catch (const ProgramError&) {
    // The iterations before the failing one stay recorded, and the user sees the last of them.
    Halt();
    if (unshown_) Show();
    throw;
  }
  unshownTime_ += now - start;
  if (unshownTime_ >= FrameBudget) ShowUnshown();
}

void RunController::Tick() {
  if (speed_ == RunSpeed::Maximum) {
    RunSlice();
  } else {
    Iterate();
  }
}

void RunController::SetSpeed(RunSpeed speed) {
  speed_ = speed;
  timer_.SetInterval(IntervalOf(speed));
  ShowUnshown();
  unshownTime_ = FrameBudget;
}

void RunController::Pause() {
  timer_.SetEnabled(false);
  ShowUnshown();
  SetGoing(false);
}

void RunController::Continue() {
  timer_.SetEnabled(true);
  SetGoing(true);
}

bool RunController::Hold() {
  const bool wasRunning = timer_.Enabled();
  timer_.SetEnabled(false);
  ShowUnshown();
  return wasRunning;
}

void RunController::Resume(bool wasRunning) {
  timer_.SetEnabled(wasRunning);
}

void RunController::Stop() {
  timer_.SetEnabled(false);
  ShowUnshown();
}

void RunController::Halt() {
  timer_.SetEnabled(false);
  SetGoing(false);
}
