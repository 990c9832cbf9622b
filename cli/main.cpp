// vorel-cli: many independent trials of one experiment at once, from a command line, reported as
// the table of the method's papers; the window program's core without its windows.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "cli/escala.h"
#include "cli/experiment.h"
#include "cli/merge.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/trials.h"
#include "src/core/exact/colony.h"
#include "src/core/files/cityfiles.h"
#include "src/core/optimum/optimum.h"
#include "toolkit/plain/filesink.h"
#include "toolkit/plain/filesource.h"

namespace {

// The one thing a signal handler may touch: Ctrl-C or a TERM asks the trials to stop, and which
// of them came gives the exit status.
TrialProgress* stopRequest = nullptr;
std::atomic<int> stopSignal{0};

extern "C" void OnInterrupt(int signal) {
  stopSignal.store(signal);
  if (stopRequest != nullptr) {
    stopRequest->Requests.fetch_add(1);
    stopRequest->Stop.store(true);
  }
}

// 130 after Ctrl-C, 143 after a TERM, as a shell reports a program those signals ended.
int SignalStatus() {
  const int signal = stopSignal.load();
  return signal == 0 ? 0 : 128 + signal;
}

std::string TimeText(double seconds) {
  const auto whole = static_cast<long>(seconds + 0.5);
  return IntText(whole / 60) + " min " + IntText(whole % 60) + " s";
}

// A line on standard error, rewritten in place, while standard error is a terminal.
void ShowProgress(const CliOptions& options, const TrialProgress& progress,
                  std::chrono::steady_clock::time_point start) {
  const std::int64_t trials = progress.TrialsDone.load();
  const std::int64_t iterations = progress.IterationsDone.load();
  const std::int64_t total = options.Trials * options.Iterations;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double left = iterations > 0 ? elapsed * static_cast<double>(total - iterations) /
                                           static_cast<double>(iterations)
                                     : 0;
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(kWidth * iterations / (total > 0 ? total : 1));
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] ensaios %lld/%lld, iterações %lld/%lld, faltam %s   ", bar.c_str(),
               static_cast<long long>(trials), static_cast<long long>(options.Trials),
               static_cast<long long>(iterations), static_cast<long long>(total),
               TimeText(left).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto cores = static_cast<std::int64_t>(std::thread::hardware_concurrency());
  const auto parsed = ParseCliOptions(arguments, cores);
  if (const auto* refused = std::get_if<CliUsageError>(&parsed)) {
    std::cerr << refused->Message << "\n" << CliSynopsis();
    return 2;
  }
  CliOptions options = std::get<CliOptions>(parsed);
  if (options.Help) {
    std::cout << CliHelp();
    return 0;
  }
  if (options.Summary) return RunSummary(options);
  // Refused before any trial runs, as a command line that cannot run is: an experiment asked to
  // compare with the optimum should not come out without it.
  if (options.Optimum && !OptimumAvailable()) {
    std::cerr << OptimumUnavailableText << "\n";
    return 2;
  }

  CityList cities;
  Instance instance;
  if (const auto refused = ReadExperiment(options, cities, instance)) return *refused;

  TrialProgress progress;
  stopRequest = &progress;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  if (options.Engine == CliEngine::Escala) {
    const int status = RunEscalaExperiment(options, instance, progress);
    return SignalStatus() != 0 ? SignalStatus() : status;
  }

  const std::string algorithm = TrialAlgorithmName(options);
  // Flushed at once: whoever follows the output sees what runs while the trials are under way.
  std::cout << EngineLine(options, instance) << "\n" << AlgorithmLine(algorithm) << "\n";
  if (!instance.Notice.empty()) std::cout << instance.Notice << "\n";
  std::cout << std::flush;
  const auto start = std::chrono::steady_clock::now();
  const bool terminal = isatty(STDERR_FILENO) != 0;
  std::vector<TrialResult> results;
  {
    std::jthread trials(
        [&] { results = RunTrials(options, cities, !options.CsvPrefix.empty(), progress); });
    if (terminal) {
      while (progress.TrialsDone.load() < options.Trials && !progress.Stop.load()) {
        ShowProgress(options, progress, start);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
  }
  if (terminal) std::fputs("\r\033[K", stderr);
  const bool interrupted = progress.Stop.load();

  for (const TrialResult& result : results) std::cout << TrialLine(result) << "\n";
  std::optional<double> optimum;
  // Even a run cut short compares what it has with the optimum.
  if (options.Optimum) {
    ProblemState state;
    SetCities(state, cities);
    StartRun(state);
    const OptimumResult proved = SolveOptimum(DistancesOf(state), OptimumTimeLimit, {});
    if (proved.status == OptimumResult::Status::Proved) {
      optimum = proved.Length;
    } else {
      std::cout << UnprovedOptimumLine(proved) << "\n";
    }
  }
  std::cout << "\n" << SummaryTable(results, optimum);
  std::cout << "tempo               "
            << Fixed2(
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
            << " s" << std::endl;

  const bool allFailed =
      !results.empty() && std::none_of(results.begin(), results.end(),
                                       [](const TrialResult& r) { return r.Completed; });
  int status = interrupted ? SignalStatus() : allFailed ? 3 : 0;
  if (!options.CsvPrefix.empty()) {
    const int requests = progress.Requests.load();
    const CsvOutcome written = WriteCsvPair(
        options.CsvPrefix,
        TrialsCsv(results, {algorithm, InstanceKey(cities), ParametersKey(options, cities), optimum,
                            EngineLine(options, instance).substr(7)}),
        TrialHistoryCsv(results, algorithm),
        [&progress, requests] { return progress.Requests.load() == requests; });
    if (written == CsvOutcome::Failed && status == 0) status = 1;
    if (written == CsvOutcome::Stopped) status = SignalStatus();
  }
  // A signal during the files' writing still tells the shell the run was stopped.
  if (status == 0 && SignalStatus() != 0) status = SignalStatus();
  return status;
}
