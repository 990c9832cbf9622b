// The one owner of everything that changes while the program runs: the problem state, the random
// source, the decimal separator, the colony's working arrays and its rule's run state, the run's
// history and optimum, the windows that follow the run, and the dialog host. The program makes one
// at start and hands it to the forms; two contexts never meet.
#pragma once

#include "src/core/exact/colonyworkspace.h"
#include "src/core/exact/rulestate.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/setup.h"
#include "src/core/run/history.h"
#include "src/core/run/runobserver.h"
#include "src/core/support/support.h"
#include "toolkit/plain/dialogs.h"

struct Context {
  explicit Context(DialogHost& dialogs, char separator = '.')
      : Separator(separator), Dialogs(dialogs) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  ProblemState Problem;
  RandomSource Random;
  // Reals are read and written with it: the regional setting's separator.
  char Separator;
  ColonyWorkspace Colony;
  // The rule's own state for the run, beside the working arrays; every run start makes it anew.
  RuleRunState Rules;
  IterationHistory History;
  // The proved optimum of the run, as far as the worker has told.
  OptimumStatus Optimum;
  // Here, not in the run's controller, so that a window needs only the context to follow the run.
  RunObservers Observers;
  DialogHost& Dialogs;
};

// "Limpar": the problem state cleared as ClearProblemState clears it, and nothing left of the
// rule's run state.
inline void ClearProblem(Context& context) {
  ClearProblemState(context.Problem);
  context.Rules = RuleRunState{};
}
