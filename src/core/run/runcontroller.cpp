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
  if (OnShow) OnShow();
  // The panel first, the windows that follow the run after it, all inside the caller's policy.
  context_.Observers.IterationShown();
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

void RunController::RunFrame() {
  const std::chrono::nanoseconds start = clock_();
  int done = 0;
  try {
    do {
      ComputeIteration();
      ++done;
    } while (clock_() - start < FrameBudget);
  } catch (const ProgramError&) {
    // The iterations before the failing one stay recorded, and the user sees the last of them.
    Halt();
    if (done > 0) Show();
    throw;
  }
  try {
    Show();
  } catch (const ProgramError&) {
    Halt();
    throw;
  }
}

void RunController::Tick() {
  if (speed_ == RunSpeed::Maximum) {
    RunFrame();
  } else {
    Iterate();
  }
}

void RunController::SetSpeed(RunSpeed speed) {
  speed_ = speed;
  timer_.SetInterval(IntervalOf(speed));
}

void RunController::Pause() {
  timer_.SetEnabled(false);
  SetGoing(false);
}

void RunController::Continue() {
  timer_.SetEnabled(true);
  SetGoing(true);
}

bool RunController::Hold() {
  const bool wasRunning = timer_.Enabled();
  timer_.SetEnabled(false);
  return wasRunning;
}

void RunController::Resume(bool wasRunning) {
  timer_.SetEnabled(wasRunning);
}

void RunController::Stop() {
  timer_.SetEnabled(false);
}

void RunController::Halt() {
  timer_.SetEnabled(false);
  SetGoing(false);
}
