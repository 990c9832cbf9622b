/*
 * Runs the escala engine for the command line: reads the input, runs the trials in parallel and
 * writes the results. ReadExperiment comes first, because it settles the engine and yields either
 * an exit status or the loaded cities. RunEscalaExperiment then finds a reference optimum, builds
 * one set of candidate lists, and starts RunEscalaTrials on a second thread while its own draws
 * the progress line. The threads meet only in TrialProgress, whose atomics carry the stop request
 * one way and the counts and best length the other. Text, CSV, tour and SVG output starts after
 * the trial threads have joined.
 */
#include "cli/escala.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

#include <unistd.h>

#include "cli/bestknown.h"
#include "cli/experiment.h"
#include "cli/report.h"
#include "src/core/files/cityfiles.h"
#include "src/core/files/instancefile.h"
#include "src/core/files/knownlengths.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/analysis.h"
#include "src/core/support/support.h"
#include "toolkit/plain/filesink.h"
#include "toolkit/plain/filesource.h"

// Starts from the parsed colony options and overwrites with the escala defaults those the user did
// not give, so an explicit value wins even when it equals the other engine's default.
// ReadExperiment and RunEscalaExperiment call it too, so that they see the same effective rule as
// the trials.
EscalaSettings EscalaSettingsFor(const CliOptions& options, int threads) {
  EscalaSettings settings;
  settings.Colony = options.Colony;
  ColonyParameters& colony = settings.Colony;
  if (!options.WasGiven("--algoritmo")) colony.Algorithm = EscalaDefaultRule;
  // Either of the two flags counts as a choice of search, so the default applies when both are
  // absent.
  if (!options.WasGiven("--busca-local") && !options.WasGiven("--2opt")) {
    colony.Search = EscalaDefaultSearch;
  }
  if (!options.WasGiven("--beta")) colony.Beta = EscalaDefaultBeta;
  if (!options.WasGiven("--p")) colony.P = EscalaDefaultPersistence;
  if (!options.WasGiven("--formigas")) colony.AntCount = EscalaDefaultAnts;
  settings.Build = options.Construction == CliConstruction::Complete ? Construction::Complete
                                                                     : Construction::Focused;
  settings.RankWeight = options.Colony.RankWeight;
  settings.Neighbours = static_cast<std::int32_t>(options.Neighbours);
  settings.Threads = threads;
  // With a time, the iterations are unbounded unless they were given.
  settings.Iterations = options.Seconds > 0 && !options.WasGiven("--iteracoes")
                            ? std::numeric_limits<std::int64_t>::max()
                            : options.Iterations;
  settings.Seconds = options.Seconds;
  settings.Target = options.Target;
  return settings;
}

std::vector<TrialResult> RunEscalaTrials(const CliOptions& options, const Instance& instance,
                                         const CandidateLists& lists, bool keepHistory,
                                         TrialProgress& progress) {
  // Jobs go first to trials side by side, and what is left over to threads inside each. With 8
  // jobs and 3 trials, 3 run at once with 8 / 3 = 2 threads each; with 4 jobs and 10 trials, 4 run
  // at once with 1 thread each. The outer max keeps the divisor at 1 or more.
  const std::int64_t atOnce = std::max<std::int64_t>(1, std::min(options.Jobs, options.Trials));
  const int threads = static_cast<int>(std::max<std::int64_t>(1, options.Jobs / atOnce));
  EscalaSettings settings = EscalaSettingsFor(options, threads);
  settings.KeepHistory = keepHistory;
  // Sized before the workers start and not resized while they run: each worker writes to its own
  // element, so the results need no lock.
  std::vector<TrialResult> results(static_cast<std::size_t>(options.Trials));
  std::atomic<std::int64_t> next{0};
  const auto work = [&] {
    for (;;) {
      // fetch_add hands each index to one worker. Results therefore stay in trial order, whichever
      // trial ends first.
      const std::int64_t index = next.fetch_add(1);
      // Stop is tested before the slot gets its trial number, so a trial that never began keeps
      // Trial at 0 and is dropped at the end.
      if (index >= options.Trials || progress.Stop.load()) return;
      TrialResult& result = results[static_cast<std::size_t>(index)];
      result.Trial = options.FirstTrial + index;
      const EscalaResult run =
          RunEscalaTrial(instance, lists, settings, result.Trial, progress.Stop, &progress.Escala);
      result.Best = run.Best;
      result.BestIteration = run.BestIteration;
      result.BestSeconds = run.BestSeconds;
      result.Iterations = run.Iterations;
      result.Seconds = run.Seconds;
      result.Tour = run.Tour;
      result.EscalaHistory = run.History;
      // A stopped trial keeps the best length, tour and history it had reached, and is marked as
      // interrupted instead of completed.
      result.Interrupted = run.Stopped;
      result.Completed = !run.Stopped;
      progress.IterationsDone.fetch_add(run.Iterations);
      progress.TrialsDone.fetch_add(1);
    }
  };
  {
    // The block's end joins the workers, which must happen before the results are compacted below.
    std::vector<std::jthread> workers;
    for (std::int64_t j = 0; j < atOnce; ++j) workers.emplace_back(work);
  }
  std::erase_if(results, [](const TrialResult& r) { return r.Trial == 0; });
  return results;
}

namespace {

// Empty when there is nothing to compare with. The negated test also turns away a NaN optimum,
// besides zero and negative ones.
std::string Gap(double length, std::optional<double> optimum) {
  if (!optimum || !(*optimum > 0)) return {};
  return " (" + GapText(length, *optimum) + ")";
}

// The history of every trial with the time of each iteration.
std::string EscalaHistoryCsv(const std::vector<TrialResult>& results,
                             const std::string& algorithm) {
  // The trial number goes before the shared history columns, the time and the algorithm after
  // them; each row below must keep this order.
  std::string out = std::string("ensaio,") + HistoryCsvHeader + ",tempo_s,algoritmo\n";
  for (const TrialResult& r : results) {
    // The iteration number is the record's position, restarting from 1 in each trial.
    std::int64_t k = 0;
    for (const EscalaRecord& record : r.EscalaHistory) {
      out += IntText(r.Trial) + "," + IntText(++k) + ",";
      AppendShortestText(out, record.IterationBest);
      out += ',';
      AppendShortestText(out, record.RunBest);
      out += ',';
      AppendShortestText(out, record.Mean);
      out += ',';
      AppendShortestText(out, record.Branching);
      out += ',';
      AppendShortestText(out, record.Seconds);
      out += "," + algorithm + "\n";
    }
  }
  return out;
}

// A picture of the tour: the cities as dots, the tour as one closed line, the name and the length
// as its title. The coordinates keep TSPLIB's orientation, y upwards.
std::string TourSvg(const Instance& instance, const std::vector<std::int32_t>& tour,
                    double length) {
  // The iterators are dereferenced below, so the instance must have coordinates; the caller checks
  // this.
  const auto [minX, maxX] = std::minmax_element(instance.X.begin(), instance.X.end());
  const auto [minY, maxY] = std::minmax_element(instance.Y.begin(), instance.Y.end());
  // One scale serves both axes, so shapes are not stretched. Cities spread over 200 by 100 give a
  // span of 200 and a picture of 1040 by 580. The tiny floor avoids dividing by zero when all
  // cities coincide.
  const double span = std::max({*maxX - *minX, *maxY - *minY, 1e-300});
  constexpr double kSide = 1000;
  constexpr double kMargin = 20;
  constexpr double kTitle = 40;
  const auto x = [&](int c) {
    return kMargin + (instance.X[static_cast<std::size_t>(c)] - *minX) / span * kSide;
  };
  // SVG's y grows downwards, so the distance is taken from the largest y: the topmost city lands
  // at 60, just under the title.
  const auto y = [&](int c) {
    return kTitle + kMargin + (*maxY - instance.Y[static_cast<std::size_t>(c)]) / span * kSide;
  };
  const double width = 2 * kMargin + (*maxX - *minX) / span * kSide;
  const double height = kTitle + 2 * kMargin + (*maxY - *minY) / span * kSide;
  // The name becomes XML text, where these three characters would otherwise be read as markup.
  std::string name;
  for (const char c : instance.Name) {
    if (c == '<') {
      name += "&lt;";
    } else if (c == '>') {
      name += "&gt;";
    } else if (c == '&') {
      name += "&amp;";
    } else {
      name += c;
    }
  }
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendShortestText(out, std::ceil(width));
  out += "\" height=\"";
  AppendShortestText(out, std::ceil(height));
  out += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<text x=\"20\" y=\"28\" font-family=\"sans-serif\" font-size=\"20\">" + name + ": " +
         Fixed2(length) +
         "</text>\n<polygon fill=\"none\" stroke=\"blue\" stroke-width=\"1\" "
         "points=\"";
  // Positions are rounded to two decimals to keep the file small. A polygon closes itself, so the
  // first city is not repeated.
  for (std::size_t p = 0; p < tour.size(); ++p) {
    if (p > 0) out += ' ';
    AppendShortestText(out, std::round(x(tour[p]) * 100) / 100);
    out += ',';
    AppendShortestText(out, std::round(y(tour[p]) * 100) / 100);
  }
  out += "\"/>\n<g fill=\"red\">\n";
  // Dots shrink as cities crowd: 1,000 cities get 2.5, 1,001 get 1.2 and 10,001 get 0.6.
  const double radius = instance.Count() > 10000 ? 0.6 : instance.Count() > 1000 ? 1.2 : 2.5;
  for (int c = 0; c < instance.Count(); ++c) {
    out += "<circle cx=\"";
    AppendShortestText(out, std::round(x(c) * 100) / 100);
    out += "\" cy=\"";
    AppendShortestText(out, std::round(y(c) * 100) / 100);
    out += "\" r=\"";
    AppendShortestText(out, radius);
    out += "\"/>\n";
  }
  return out + "</g>\n</svg>\n";
}

}  // namespace

// Returns an exit status when the program must end (1 for an unreadable file, 2 for refused
// options) and nothing when the experiment can go on.
std::optional<int> ReadExperiment(CliOptions& options, CityList& cities, Instance& instance) {
  DiskFileSource source;
  const auto refuse = [&options](const ProgramError& error) {
    std::cerr << "vorel-cli: " << options.File << ": " << error.what() << "\n";
    return 1;
  };
  int count = 0;
  if (options.Engine != CliEngine::Escala) {
    try {
      const CityFile file = ReadCityFileFrom(source, options.File);
      cities = file.Cities;
      count = cities.Count();
      // An EXPLICIT file's display positions stand in for its matrix, as in the window.
      instance.Notice = file.Notice;
    } catch (const ProgramError& windowError) {
      // With the exact engine asked for, there is no second reader to try.
      if (options.Engine == CliEngine::Exact) return refuse(windowError);
      // Too many cities for the window, or a file only the reader of any size takes.
      try {
        instance = ReadInstanceFrom(source, options.File);
      } catch (const ProgramError& error) {
        return refuse(error);
      }
      // A file small enough for the window that its reader still refused is an error, reported in
      // that reader's words; only a larger count goes on with the instance.
      if (instance.Count() <= CityCapacity) return refuse(windowError);
      count = instance.Count();
    }
  } else {
    try {
      instance = ReadInstanceFrom(source, options.File);
    } catch (const ProgramError& error) {
      return refuse(error);
    }
    count = instance.Count();
  }
  // This waits for the reading because the decision needs the number of cities.
  if (const auto refused = ResolveEngine(options, count)) {
    std::cerr << refused->Message << "\n";
    return 2;
  }
  if (options.Engine == CliEngine::Escala) {
    if (options.Distances == CliDistances::Euclidean) {
      try {
        UseEuclideanDistances(instance);
      } catch (const ProgramError& error) {
        return refuse(error);
      }
    }
    // The rule is taken after the defaults are applied, since the one in the options may not be
    // the one that runs. The thread count has no bearing here.
    const AlgorithmKind rule = EscalaSettingsFor(options, 1).Colony.Algorithm;
    if (!EscalaHasRule(rule)) {
      std::string name = AlgorithmKindName(rule);
      // tolower is undefined for negative values, hence the cast to unsigned char.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::cerr << "vorel-cli: --algoritmo " << name << ": ainda não disponível no motor escala\n";
      return 2;
    }
  }
  return std::nullopt;
}

// The solver takes a stop token while the program signals through an atomic flag, so the solver
// runs on its own thread and this one passes the flag on, looking every 2 ms.
OptimumResult ProveOptimum(const Instance& instance, const std::atomic<bool>& stop,
                           std::chrono::milliseconds limit) {
  const EdgeTable table = EdgeTableOf(instance);
  std::stop_source cancel;
  OptimumResult result;
  std::atomic<bool> done{false};
  {
    std::jthread solve([&] {
      result = SolveOptimum(table, limit, cancel.get_token());
      // Set after the result is stored, so the loop below ends only once there is a result.
      done.store(true);
    });
    while (!done.load()) {
      // Asking again on later rounds has no effect; the loop still waits for the solver to return.
      if (stop.load()) cancel.request_stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return result;
}

std::string EngineLine(const CliOptions& options, const Instance& instance) {
  if (options.Engine == CliEngine::Exact) return "motor: exato; distâncias: euclidianas";
  const std::string type = EdgeWeightTypeName(instance.Type);
  return "motor: escala; distâncias: " +
         (instance.Type == EdgeWeightType::Euclidean ? "euclidianas" : type + " (TSPLIB)");
}

int RunEscalaExperiment(const CliOptions& options, const Instance& instance,
                        TrialProgress& progress) {
  // Taken before the proof and the candidate lists, so the time reported at the end includes both.
  const auto start = std::chrono::steady_clock::now();
  const EscalaSettings settings = EscalaSettingsFor(options, 1);
  const std::string algorithm = AlgorithmName(settings.Colony.Algorithm, settings.Colony.Search);
  std::cout << EngineLine(options, instance) << "\n" << AlgorithmLine(algorithm) << std::endl;
  if (!instance.Notice.empty()) std::cout << instance.Notice << "\n";
  // A proved optimum replaces the one given as an option, which in turn goes before the built-in
  // table.
  std::optional<double> optimum = options.KnownOptimum;
  if (!optimum) optimum = KnownOptimum(BestKnownLengthsCsv(), instance.Name);
  if (options.Optimum) {
    const OptimumResult proved = ProveOptimum(instance, progress.Stop);
    // A cancelled proof ends the program here, with no trials run and no files written.
    if (proved.status == OptimumResult::Status::Cancelled) return 130;
    if (proved.status == OptimumResult::Status::Proved) {
      optimum = proved.Length;
    } else {
      std::cout << UnprovedOptimumLine(proved) << std::endl;
    }
  }

  // Built once and shared read-only by all trials.
  const CandidateLists lists = BuildCandidateLists(instance, static_cast<int>(options.Candidates),
                                                   static_cast<int>(options.Jobs));
  std::vector<TrialResult> results;
  {
    std::jthread trials([&] {
      // Histories are kept only when a CSV will be written from them.
      results = RunEscalaTrials(options, instance, lists, !options.CsvPrefix.empty(), progress);
    });
    // The line redraws itself with carriage returns, which would clutter a redirected stream.
    // Without a terminal, the block just waits for the trials at its end.
    if (isatty(STDERR_FILENO) != 0) {
      while (progress.TrialsDone.load() < options.Trials && !progress.Stop.load()) {
        // The latest iteration and best of the trials under way, and the time since the start.
        const double best = progress.Escala.Best.load();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string line = "\r[ensaios " + IntText(progress.TrialsDone.load()) + "/" +
                           IntText(options.Trials) + "] iteração " +
                           IntText(progress.Escala.Iteration.load());
        if (best > 0) line += ", melhor " + Fixed2(best) + Gap(best, optimum);
        // The trailing spaces cover what a longer previous line left behind.
        line += ", " + Fixed2(elapsed) + " s   ";
        std::fputs(line.c_str(), stderr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
  }
  if (isatty(STDERR_FILENO) != 0) std::fputs("\r\033[K", stderr);
  const bool interrupted = progress.Stop.load();
  for (const TrialResult& result : results) {
    std::cout << EscalaTrialLine(result, optimum) << "\n";
  }
  std::cout << "\n" << SummaryTable(results, optimum);
  std::cout << "tempo               "
            << Fixed2(
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
            << " s" << std::endl;

  const bool allFailed =
      !results.empty() && std::none_of(results.begin(), results.end(), [](const TrialResult& r) {
        return r.Completed || r.Interrupted;
      });
  int status = interrupted ? 130 : allFailed ? 3 : 0;
  bool written = true;
  if (!options.CsvPrefix.empty()) {
    // substr(7) cuts the leading "motor: ", leaving the engine and the distances for the column.
    const TrialsColumns columns{algorithm, InstanceKey(instance),
                                EscalaParametersKey(options, settings), optimum,
                                EngineLine(options, instance).substr(7)};
    // The callback compares with this snapshot, so requests that had already stopped the trials do
    // not count against writing their results; only a new one does.
    const int requests = progress.Requests.load();
    const CsvOutcome outcome = WriteCsvPair(
        options.CsvPrefix, TrialsCsv(results, columns), EscalaHistoryCsv(results, algorithm),
        [&progress, requests] { return progress.Requests.load() == requests; });
    written = outcome != CsvOutcome::Failed;
    if (outcome == CsvOutcome::Stopped) status = 130;
  }
  // The experiment's best tour, from the trials that have one.
  const TrialResult* best = nullptr;
  for (const TrialResult& r : results) {
    // The strict comparison keeps the earlier trial on a tie. Interrupted trials take part too.
    if (!r.Tour.empty() && (best == nullptr || r.Best < best->Best)) best = &r;
  }
  if (best != nullptr && !options.TourPath.empty()) {
    std::vector<int> numbered;
    // Cities are counted from 0 inside and from 1 in the file: 0, 2, 1 becomes 1, 3, 2.
    for (const std::int32_t city : best->Tour) numbered.push_back(city + 1);
    // WriteFile stands before the && so that it runs even when an earlier file failed.
    written = WriteFile(options.TourPath, TourText(numbered, instance.Name)) && written;
  }
  if (best != nullptr && !options.SvgPath.empty()) {
    if (instance.X.empty()) {
      std::cerr << "vorel-cli: " << options.SvgPath
                << ": o arquivo não tem coordenadas para desenhar o percurso\n";
      written = false;
    } else {
      written = WriteFile(options.SvgPath, TourSvg(instance, best->Tour, best->Best)) && written;
    }
  }
  // A failed write turns only a status of 0 into 1; an interruption still reports 130.
  if (!written && status == 0) status = 1;
  return status;
}
