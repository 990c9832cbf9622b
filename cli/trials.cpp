/*
 * Runs a batch of independent trials on worker threads that share one atomic counter. Each worker
 * takes the next index, runs that trial in a context of its own and stores the result in the slot
 * of that index, so the results need no lock and stay in trial order whichever thread ends first.
 * The workers report through the atomics of TrialProgress and obey its Stop flag. Once they are
 * joined, the slots without a usable result are dropped.
 */
#include "cli/trials.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/context.h"
#include "src/core/run/runcontroller.h"
#include "toolkit/plain/dialogs.h"
#include "toolkit/plain/ticktimer.h"

namespace {

// A trial asks nobody anything and has no clock of its own.
class NoDialogs final : public DialogHost {
 public:
  bool Confirm(const std::string&) override { return false; }
  void Message(const std::string&) override {}
  void Error(const std::string&) override {}
  std::optional<std::string> ChooseSaveFile(const SaveDialogOptions&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const OpenDialogOptions&) override { return {}; }
};

class NoTimer final : public TickTimer {
 public:
  // The flag reads back as it was set, but no tick ever follows: RunTrial's own loop drives the
  // iterations.
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  int Interval() const override { return 0; }
  void SetInterval(int) override {}

 private:
  bool enabled_ = false;
};

TrialResult RunTrial(const CliOptions& options, const CityList& cities, std::int64_t trial,
                     bool keepHistory, TrialProgress& progress) {
  const auto start = std::chrono::steady_clock::now();
  TrialResult result;
  result.Trial = trial;
  NoDialogs dialogs;
  auto context = std::make_unique<Context>(dialogs);
  ProblemState& state = context->Problem;
  SetTrialParameters(state, options);
  SetCities(state, cities);
  // The state depends on the trial's number alone: trial 5 starts in state 4 whether it runs by
  // itself or among trials 1 to 8.
  context->Random.SetState(static_cast<std::uint32_t>(trial - 1));
  NoTimer timer;
  RunController run(*context, timer);
  // The table needs the best lengths alone; the measures are computed for the history file only.
  run.SetMeasuring(keepHistory);
  const IterationHistory& history = context->History;
  try {
    run.Start();
    for (std::int64_t k = 0; k < options.Iterations; ++k) {
      // Read between iterations, so a stop lets the current one finish. Relaxed order is enough
      // because the flag guards no other data.
      if (progress.Stop.load(std::memory_order_relaxed)) break;
      run.Iterate();
      // The run best only falls, so the first iteration at its final value is the one of its last
      // fall. Followed here: past a million iterations the history keeps blocks, not iterations.
      const double runBest = history.Latest().RunBest;
      // The first iteration is taken unconditionally, as Best still holds its initial 0. Run bests
      // of 430, 426, 426 leave Best at 426 and BestIteration at 2.
      if (history.Iterations() == 1 || runBest != result.Best) {
        result.Best = runBest;
        result.BestIteration = history.Iterations();
      }
      progress.IterationsDone.fetch_add(1, std::memory_order_relaxed);
    }
    // Compares counts, so a stop request that arrives after the last iteration does not undo a
    // complete trial. A fault skips this line and leaves false.
    result.Completed = history.Iterations() == options.Iterations;
  } catch (const ProgramError& error) {
    result.Error = error.what();
  }
  // Outside the try, so a trial that ended in a fault still reports its iterations and history.
  result.Iterations = history.Iterations();
  if (keepHistory) {
    result.History.assign(history.Records().begin(), history.Records().end());
    result.Summaries.assign(history.Summaries().begin(), history.Summaries().end());
  }
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace

void SetTrialParameters(ProblemState& state, const CliOptions& options) {
  SetParameters(state, options.Colony);
  const MapExtent extent;
  state.XMax = extent.XMax;
  state.YMax = extent.YMax;
}

std::string TrialAlgorithmName(const CliOptions& options) {
  return AlgorithmName(options.Colony.Algorithm, options.Colony.Search);
}

std::vector<TrialResult> RunTrials(const CliOptions& options, const CityList& cities,
                                   bool keepHistory, TrialProgress& progress) {
  std::vector<TrialResult> results(static_cast<std::size_t>(options.Trials));
  std::atomic<std::int64_t> next{0};
  const auto work = [&] {
    for (;;) {
      // Each index is handed out once. Workers also draw indexes past the end, which only tell
      // them to return.
      const std::int64_t index = next.fetch_add(1);
      if (index >= options.Trials || progress.Stop.load()) return;
      results[static_cast<std::size_t>(index)] =
          RunTrial(options, cities, options.FirstTrial + index, keepHistory, progress);
      progress.TrialsDone.fetch_add(1);
    }
  };
  {
    std::vector<std::jthread> workers;
    const std::int64_t jobs = std::min(options.Jobs, options.Trials);
    // The threads join at the end of this block, before the results they write into are filtered.
    for (std::int64_t j = 0; j < jobs; ++j) workers.emplace_back(work);
  }
  // A trial cut short by the stop request is no result.
  std::erase_if(results, [](const TrialResult& r) {
    // Trial 0 marks a slot that no worker filled. A trial with a fault stays, because its Error is
    // what the table counts as a failure.
    return r.Trial == 0 || (!r.Completed && r.Error.empty());
  });
  return results;
}
