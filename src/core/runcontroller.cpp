#include "src/core/runcontroller.h"

#include "src/core/colony.h"

void RunController::SetGoing(bool going) {
  going_ = going;
  if (OnGoingChanged) OnGoingChanged(going);
}

void RunController::Start() {
  context_.History.Clear();
  // A start that fails leaves no run: the error goes on to its box, and nothing goes.
  StartRun(context_.Problem);
  timer_.SetEnabled(true);
  // Whatever an earlier run left on it, the user is told that this one goes.
  SetGoing(true);
}

void RunController::Iterate() {
  ProblemState& state = context_.Problem;
  try {
    ConstructTours(state, context_.Colony, context_.Random);
    UpdateTrailAndBestTours(state);
    context_.History.Record(
        {state.BestLengthIteration, state.BestLengthGlobal, MeanTourLength(state)});
    if (OnIteration) OnIteration();
  } catch (const ProgramError&) {
    // One error gives one box: the run stops before the box opens.
    Halt();
    throw;
  }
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
