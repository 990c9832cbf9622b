// Independent trials of one experiment, each in a context of its own, on worker threads: the same
// results whatever the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "src/core/escala/engine.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/setup.h"
#include "src/core/run/history.h"

struct TrialResult {
  std::int64_t Trial = 0;          // from 1; the random source starts in state Trial - 1
  bool Completed = false;          // ran every iteration (false: stopped, or a fault)
  std::string Error;               // the program's message of a floating-point fault
  double Best = 0;                 // the run's best length
  std::int64_t BestIteration = 0;  // the first iteration that reached it
  std::int64_t Iterations = 0;     // iterations done
  double Seconds = 0;
  // Kept only when asked for: the iterations the history keeps one by one, then its blocks.
  std::vector<IterationRecord> History;
  std::vector<IterationSummary> Summaries;
  // The escala engine's: when the best was found, its tour (cities 0..n-1), the history with its
  // times, and whether the stop request cut the trial short (its best so far still counts as a
  // line, not in the table). The time is unknown on the window's engine, and in the trials files
  // that vorel-cli wrote before it had the column.
  std::optional<double> BestSeconds;
  std::vector<std::int32_t> Tour;
  std::vector<EscalaRecord> EscalaHistory;
  bool Interrupted = false;
};

// What the workers tell while they run, read by the progress display; and the stop request.
struct TrialProgress {
  std::atomic<std::int64_t> TrialsDone{0};
  std::atomic<std::int64_t> IterationsDone{0};
  std::atomic<bool> Stop{false};
  // The escala engine's trials: the latest iteration and best of whichever trial told last.
  EscalaProgress Escala;
};

// The options' parameters and algorithm on a trial's problem state; its cities stay as they are.
void SetTrialParameters(ProblemState& state, const CliOptions& options);
// "MMAS + 2-opt": the options' algorithm under the name the window program gives it.
std::string TrialAlgorithmName(const CliOptions& options);

// Runs trials FirstTrial .. FirstTrial + Trials - 1 on Jobs threads. A trial stopped by a stop
// request is left out of the results; a fault ends its trial alone.
std::vector<TrialResult> RunTrials(const CliOptions& options, const CityList& cities,
                                   bool keepHistory, TrialProgress& progress);
