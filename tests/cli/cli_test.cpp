// vorel-cli: its command line, its trials (the same whatever the threads, and trial 1 the window
// program's first run), its table and files, and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>

#include "cli/experiment.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/trials.h"
#include "src/core/exact/algorithms.h"
#include "src/core/exact/colony.h"
#include "src/core/files/cityfiles.h"
#include "src/core/rules/ruletable.h"
#include "src/core/run/analysis.h"
#include "src/core/run/runcontroller.h"
#include "tests/support/builders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Stands in for a machine with 8 cores, so that an unset job count is the same on any host. A
// refused command line is recorded with ADD_FAILURE, which doesn't stop the test and, unlike the
// ASSERT macros, may be used in a function that returns a value. The caller then goes on with
// default options.
CliOptions Parse(std::vector<std::string> arguments) {
  auto parsed = ParseCliOptions(arguments, 8);
  if (auto* refused = std::get_if<CliUsageError>(&parsed)) {
    ADD_FAILURE() << refused->Message;
    return {};
  }
  return std::get<CliOptions>(parsed);
}

// Builds the label that SCOPED_TRACE shows beside a failure. The space goes in front of an
// argument once the line has text, so {"--e", "3"} gives "--e 3" with no space at either end.
std::string Joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) line += (line.empty() ? "" : " ") + a;
  return line;
}

// The second command line gives each option a value other than its default, so an option that was
// parsed but not stored would show. Several values sit on the edge of what is accepted: 0 for --q,
// --q0 and --e, and 1 for --p, which EAS allows.
TEST(CliOptions, DefaultsAndEveryOption) {
  const CliOptions defaults = Parse({"a.tsp"});
  EXPECT_EQ(defaults.File, "a.tsp");
  EXPECT_EQ(defaults.Colony.Alfa, 1);
  EXPECT_EQ(defaults.Colony.Beta, 1);
  EXPECT_EQ(defaults.Colony.Q, 100);
  EXPECT_EQ(defaults.Colony.P, 0.5);
  EXPECT_EQ(defaults.Colony.AntCount, 10);
  EXPECT_EQ(defaults.Colony.C, 1e-6);
  EXPECT_EQ(defaults.Iterations, 1000);
  EXPECT_EQ(defaults.Trials, 1);
  EXPECT_EQ(defaults.FirstTrial, 1);
  EXPECT_EQ(defaults.Jobs, 8) << "the number of cores";
  EXPECT_EQ(defaults.Colony.Algorithm, AlgorithmKind::AS);
  EXPECT_EQ(defaults.Colony.Search, LocalSearch::None);
  EXPECT_EQ(defaults.Colony.Q0, 0.9);
  // A negative count marks "--e not given". It can't be typed, since --e -1 is refused, and it
  // stays distinct from 0, a valid choice checked further down.
  EXPECT_LT(defaults.Colony.Elitists, 0) << "as many as the cities";
  const CliOptions all = Parse({"--alfa",
                                "2",
                                "--beta",
                                "5",
                                "--q",
                                "0",
                                "--p",
                                "1",
                                "--formigas",
                                "42",
                                "--c",
                                "0.5",
                                "--iteracoes",
                                "7",
                                "--ensaios",
                                "3",
                                "--primeiro-ensaio",
                                "4",
                                "--tarefas",
                                "2",
                                "--csv",
                                "saida",
                                "--otimo",
                                "--algoritmo",
                                "eas",
                                "--2opt",
                                "--q0",
                                "0",
                                "--e",
                                "0",
                                "b.tsp"});
  EXPECT_EQ(all.File, "b.tsp");
  EXPECT_EQ(all.Colony.Alfa, 2);
  EXPECT_EQ(all.Colony.Beta, 5);
  EXPECT_EQ(all.Colony.Q, 0);
  EXPECT_EQ(all.Colony.P, 1);
  EXPECT_EQ(all.Colony.AntCount, 42);
  EXPECT_EQ(all.Colony.C, 0.5);
  EXPECT_EQ(all.Iterations, 7);
  EXPECT_EQ(all.Trials, 3);
  EXPECT_EQ(all.FirstTrial, 4);
  EXPECT_EQ(all.Jobs, 2);
  EXPECT_EQ(all.CsvPrefix, "saida");
  EXPECT_TRUE(all.Optimum);
  EXPECT_EQ(all.Colony.Algorithm, AlgorithmKind::EAS);
  EXPECT_EQ(all.Colony.Search, LocalSearch::TwoOpt);
  EXPECT_EQ(all.Colony.Q0, 0);
  EXPECT_EQ(all.Colony.Elitists, 0);
  // Help is accepted without a file, although an empty command line is refused for lacking one.
  EXPECT_TRUE(Parse({"-h"}).Help);
  EXPECT_TRUE(Parse({"--help"}).Help);
}

// Names in any case; the options an algorithm does not use are taken and left alone; P = 1 is
// refused for MMAS alone, ACS takes it.
TEST(CliOptions, TheAlgorithmAndItsOwnParameters) {
  // The numbers are what the options must hold after parsing, not what was typed: where a row
  // names no --p, --q0 or --e, it repeats the defaults 0.5, 0.9 and -1. The expected -1 pins the
  // exact marker for an unset --e, where the defaults test asks just for a negative number.
  const struct {
    AlgorithmKind algorithm;
    double p, q0, elitists;
    std::vector<std::string> arguments;
  } cases[] = {
      {AlgorithmKind::AS, 0.5, 0.9, -1, {"--algoritmo", "as"}},
      {AlgorithmKind::EAS, 0.5, 0.9, 12.5, {"--algoritmo", "EaS", "--e", "12.5"}},
      {AlgorithmKind::MMAS, 0.98, 0.9, -1, {"--algoritmo", "MMAS", "--p", "0.98"}},
      {AlgorithmKind::ACS, 1, 1, -1, {"--algoritmo", "Acs", "--q0", "1", "--p", "1"}},
      {AlgorithmKind::MMAS, 0.5, 0.9, 3, {"--algoritmo", "mmas", "--q", "5", "--e", "3"}},
      {AlgorithmKind::ACS, 0.5, 0.9, 0, {"--algoritmo", "acs", "--c", "2", "--e", "0"}},
      {AlgorithmKind::AS, 0.5, 0.5, -1, {"--q0", "0.5"}},
      {AlgorithmKind::BWAS, 1, 0.9, -1, {"--algoritmo", "bwas", "--p", "1"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"a.tsp"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(Joined(arguments));
    const CliOptions options = Parse(arguments);
    EXPECT_EQ(options.Colony.Algorithm, c.algorithm);
    EXPECT_EQ(options.Colony.P, c.p);
    EXPECT_EQ(options.Colony.Q0, c.q0);
    EXPECT_EQ(options.Colony.Elitists, c.elitists);
  }
}

// Every option of the synopsis has its line in the help.
TEST(CliOptions, TheHelpTellsEveryOption) {
  const std::string synopsis = CliSynopsis();
  const std::string help = CliHelp();
  // Searching backwards from position 0 can match at position 0 alone, so this asks whether the
  // help begins with the synopsis. The same idiom serves as "starts with" throughout these tests.
  EXPECT_EQ(help.rfind(synopsis, 0), 0U);
  int options = 0;
  // Walks the synopsis from one "[--" to the next. The name starts after the bracket and ends
  // before the first space or closing bracket: in "[--2opt]" the end is 7 characters on, so 7 - 1
  // = 6 characters are taken, "--2opt".
  for (std::size_t at = synopsis.find("[--"); at != std::string::npos;
       at = synopsis.find("[--", at + 1)) {
    const std::string name = synopsis.substr(at + 1, synopsis.find_first_of(" ]", at) - at - 1);
    // The name must open a help line, indented by two spaces and followed by one. The trailing
    // space keeps --q from being satisfied by the line of --q0.
    EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
    ++options;
  }
  // Counts occurrences in brackets, not distinct names, hence 28 + 3. Without this count a change
  // in the synopsis's bracket style would leave the loop with nothing to check and the test would
  // still pass. A new option in the synopsis means raising the number.
  EXPECT_EQ(options, 31) << "the run's 28, and --primeiro-ensaio, --ensaios and --csv of --resumo";
}

TEST(CliOptions, EveryBadArgumentGetsOneClearLine) {
  // Messages are compared whole, wording and accents included. Some rows pin less obvious choices:
  // a flag such as --2opt takes no value, so the "1" after it is read as a second file;
  // 99999999999, too big for 32 bits, still gets the range message; a decimal comma gets its own
  // advice; and MMAS refuses P = 1 whichever of the two options comes first, so that check can't
  // depend on the order of reading.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{}, "vorel-cli: falta o ARQUIVO"},
      {{"a.tsp", "b.tsp"}, "vorel-cli: um só ARQUIVO: b.tsp"},
      {{"a.tsp", "--gama", "1"}, "vorel-cli: opção desconhecida --gama"},
      {{"a.tsp", "--alfa"}, "vorel-cli: --alfa sem valor"},
      {{"a.tsp", "--alfa", "x"},
       "vorel-cli: --alfa x: Todos os valores devem ser especificados !!"},
      {{"a.tsp", "--alfa", "-1"}, "vorel-cli: --alfa -1: Valor Incorreto!"},
      {{"a.tsp", "--p", "2"}, "vorel-cli: --p 2: Valor Incorreto!"},
      {{"a.tsp", "--motor", "exato", "--formigas", "43"},
       "vorel-cli: --formigas 43: Valor Incorreto!"},
      {{"a.tsp", "--formigas", "1.5"},
       "vorel-cli: --formigas 1.5: Todos os valores devem ser especificados !!"},
      {{"a.tsp", "--beta", "1", "--beta", "2"}, "vorel-cli: --beta dado duas vezes"},
      {{"a.tsp", "--iteracoes", "0"}, "vorel-cli: --iteracoes 0: deve estar entre 1 e 10000000"},
      {{"a.tsp", "--ensaios", "10000001"},
       "vorel-cli: --ensaios 10000001: deve estar entre 1 e 10000000"},
      {{"a.tsp", "--tarefas", "0"}, "vorel-cli: --tarefas 0: deve estar entre 1 e 1024"},
      {{"a.tsp", "--iteracoes", "99999999999"},
       "vorel-cli: --iteracoes 99999999999: deve estar entre 1 e 10000000"},
      {{"a.tsp", "--p", "0,5"}, "vorel-cli: --p 0,5: use . como separador decimal"},
      {{"a.tsp", "--tempo", "2,5"}, "vorel-cli: --tempo 2,5: use . como separador decimal"},
      {{"a.tsp", "--ensaios", "dez"}, "vorel-cli: --ensaios dez: não é um número inteiro"},
      {{"a.tsp", "--algoritmo", "xyz"},
       "vorel-cli: --algoritmo xyz: algoritmo desconhecido (as, eas, mmas, acs, ras, bwas)"},
      {{"a.tsp", "--algoritmo", "mmas+2opt"},
       "vorel-cli: --algoritmo mmas+2opt: algoritmo desconhecido (as, eas, mmas, acs, ras, bwas)"},
      {{"a.tsp", "--algoritmo"}, "vorel-cli: --algoritmo sem valor"},
      {{"a.tsp", "--algoritmo", "as", "--algoritmo", "acs"},
       "vorel-cli: --algoritmo dado duas vezes"},
      {{"a.tsp", "--2opt", "--2opt"}, "vorel-cli: --2opt dado duas vezes"},
      {{"a.tsp", "--2opt", "1"}, "vorel-cli: um só ARQUIVO: 1"},
      {{"a.tsp", "--q0"}, "vorel-cli: --q0 sem valor"},
      {{"a.tsp", "--q0", "x"}, "vorel-cli: --q0 x: Todos os valores devem ser especificados !!"},
      {{"a.tsp", "--q0", "1.5"}, "vorel-cli: --q0 1.5: Valor Incorreto!"},
      {{"a.tsp", "--q0", "-0.1"}, "vorel-cli: --q0 -0.1: Valor Incorreto!"},
      {{"a.tsp", "--q0", "0.5", "--q0", "0.5"}, "vorel-cli: --q0 dado duas vezes"},
      {{"a.tsp", "--e"}, "vorel-cli: --e sem valor"},
      {{"a.tsp", "--e", "muitos"},
       "vorel-cli: --e muitos: Todos os valores devem ser especificados !!"},
      {{"a.tsp", "--e", "-1"}, "vorel-cli: --e -1: Valor Incorreto!"},
      {{"a.tsp", "--e", "1", "--e", "2"}, "vorel-cli: --e dado duas vezes"},
      {{"a.tsp", "--algoritmo", "mmas", "--p", "1"}, "vorel-cli: --p 1: Valor Incorreto!"},
      {{"a.tsp", "--p", "1", "--algoritmo", "mmas"}, "vorel-cli: --p 1: Valor Incorreto!"},
      {{"--p", "1.0", "--algoritmo", "MMAS", "a.tsp"}, "vorel-cli: --p 1.0: Valor Incorreto!"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseCliOptions(c.arguments, 4);
    const auto* refused = std::get_if<CliUsageError>(&parsed);
    // Must be an ASSERT: the next line dereferences the pointer, which is null when the arguments
    // were accepted.
    ASSERT_NE(refused, nullptr) << c.message;
    EXPECT_EQ(refused->Message, c.message);
  }
}

// Each call has a TrialProgress of its own, so nothing counted in one batch of trials reaches the
// next. The history flag chooses whether the records of single iterations are kept in the results.
std::vector<TrialResult> RunAll(CliOptions options, const CityList& cities, bool history = true) {
  TrialProgress progress;
  return RunTrials(options, cities, history, progress);
}

// The results a trial shows, without its clock.
void ExpectSameTrials(const std::vector<TrialResult>& a, const std::vector<TrialResult>& b) {
  // The sizes are settled first because the loop indexes both lists by the length of the first.
  // Lengths are compared with exact equality on purpose: a repeated trial must give the same
  // doubles, not nearly the same. A failed ASSERT leaves this helper but not the test that called
  // it.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Trial, b[i].Trial);
    EXPECT_EQ(a[i].Best, b[i].Best);
    EXPECT_EQ(a[i].BestIteration, b[i].BestIteration);
    EXPECT_EQ(a[i].History, b[i].History);
  }
}

TEST(CliTrials, TheSameWhateverTheThreadsAndHoweverTheTrialsAreSplit) {
  const CityList cities = ListOf(ScatteredCities(15, 3));
  // One thread gives the reference run; the later batches use 8 threads for at most 4 trials, so
  // there are more threads than work.
  CliOptions options = Parse({"x", "--iteracoes", "60", "--ensaios", "4", "--tarefas", "1"});
  const auto alone = RunAll(options, cities);
  options.Jobs = 8;
  ExpectSameTrials(RunAll(options, cities), alone);

  // Runs trials 1 and 2, then 3 and 4 as a second batch, and joins them. The result can equal the
  // single batch of four only if a trial's random start follows from its own number and not from
  // its place in the batch.
  options.Trials = 2;
  auto split = RunAll(options, cities);
  options.FirstTrial = 3;
  const auto rest = RunAll(options, cities);
  split.insert(split.end(), rest.begin(), rest.end());
  ExpectSameTrials(split, alone);
  // Guards the comparisons above: if the trials all began from one state, splitting them or
  // sharing them among threads could not show a difference.
  EXPECT_NE(alone[0].History, alone[1].History) << "trials start from different states";
}

TEST(CliTrials, EveryAlgorithmTheSameWhateverTheThreads) {
  const CityList cities = ListOf(ScatteredCities(15, 3));
  const std::vector<std::string> algorithms[] = {
      {"--algoritmo", "mmas", "--p", "0.98"},
      {"--algoritmo", "acs", "--p", "0.9"},
      {"--algoritmo", "eas", "--2opt"},
      {"--algoritmo", "bwas", "--p", "0.8", "--q", "1", "--c", "0.005"},
      {"--algoritmo", "ras", "--busca-local", "2opt+oropt"},
  };
  for (const auto& algorithm : algorithms) {
    // The common part fixes one thread, 60 iterations, 4 trials and --beta 2. The rows of the
    // table must not repeat these options, since the parser refuses one given twice.
    std::vector<std::string> arguments = {"x",         "--iteracoes", "60",     "--ensaios", "4",
                                          "--tarefas", "1",           "--beta", "2"};
    arguments.insert(arguments.end(), algorithm.begin(), algorithm.end());
    CliOptions options = Parse(arguments);
    const auto alone = RunAll(options, cities);
    options.Jobs = 8;
    SCOPED_TRACE(Joined(algorithm));
    ExpectSameTrials(RunAll(options, cities), alone);
    EXPECT_NE(alone[0].History, alone[1].History) << "trials start from different states";
  }
}

// Without a history file a trial measures nothing beyond the bests, and its result is the same.
TEST(CliTrials, WithoutAHistoryTheResultsAreTheSame) {
  const CityList scattered = ListOf(ScatteredCities(15, 3));
  // Every trial on it ends in a fault: the iterations before it count.
  const CityList tiny = ListOf({{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}});
  // The city list is held by reference, so each row points at one of the two lists above and not
  // at a copy. The last check of the loop relies on this when it compares addresses.
  const struct {
    std::vector<std::string> arguments;
    const CityList& cities;
  } cases[] = {
      {{"--iteracoes", "120", "--ensaios", "3"}, scattered},
      {{"--iteracoes", "120", "--beta", "2", "--algoritmo", "eas", "--2opt"}, scattered},
      {{"--iteracoes", "400", "--beta", "2", "--algoritmo", "mmas", "--p", "0.98"}, scattered},
      {{"--iteracoes", "120", "--algoritmo", "acs", "--p", "0.9", "--q0", "0.7"}, scattered},
      {{"--iteracoes", "5", "--beta", "0", "--q", "1e300", "--c", "1", "--ensaios", "2"}, tiny},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    std::vector<std::string> arguments = {"x"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliOptions options = Parse(arguments);
    // The two runs differ in the history flag alone. Any difference in results would mean that
    // measuring the mean length and the branching factor disturbs the run, for instance by drawing
    // random numbers.
    const auto kept = RunAll(options, c.cities, true);
    const auto bare = RunAll(options, c.cities, false);
    ASSERT_EQ(bare.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(bare[i].Trial, kept[i].Trial);
      EXPECT_EQ(bare[i].Completed, kept[i].Completed);
      EXPECT_EQ(bare[i].Error, kept[i].Error);
      EXPECT_EQ(bare[i].Best, kept[i].Best);
      EXPECT_EQ(bare[i].BestIteration, kept[i].BestIteration);
      EXPECT_EQ(bare[i].Iterations, kept[i].Iterations);
      EXPECT_TRUE(bare[i].History.empty());
      // One record for each iteration counted, also in a trial cut short by a fault. This holds
      // because the runs here are at most 400 iterations long; a run past a million has its later
      // iterations in blocks instead.
      EXPECT_EQ(kept[i].History.size(), static_cast<std::size_t>(kept[i].Iterations));
    }
    // Comparing addresses tells whether this row ran on the tiny list: an error is expected there
    // and nowhere else. It keeps the fault case honest, since two runs without a fault would also
    // agree with each other.
    EXPECT_EQ(kept.front().Error.empty(), &c.cities != &tiny);
  }
}

// Trial 1 starts where the window program's first run starts: the random source at 0.
TEST(CliTrials, TrialOneIsTheWindowProgramsFirstRun) {
  const std::vector<Point> points = ScatteredCities(12, 5);
  const CliOptions options = Parse({"x", "--iteracoes", "40", "--formigas", "7", "--beta", "2"});
  const auto trial = RunAll(options, ListOf(points));
  ASSERT_EQ(trial.size(), 1U);

  // Drives the window program's own controller by hand: the run is started once and Iterate is
  // called 40 times, to match --iteracoes 40, with no real timer involved. Only beta and the ant
  // count are given to Configure, so its other defaults have to agree with those of the command
  // line.
  auto window = MakeContext();
  Configure(window->context.Problem, points, {.Beta = 2, .AntCount = 7});
  ManualTimer timer;
  RunController run(window->context, timer);
  run.Start();
  for (int k = 0; k < 40; ++k) run.Iterate();
  const auto& records = window->context.History.Records();
  // The records are copied into a vector so that they can be compared with the trial's history in
  // one step: same number of iterations, same values in each.
  EXPECT_EQ(trial[0].History, std::vector<IterationRecord>(records.begin(), records.end()));
  EXPECT_EQ(trial[0].Best, window->context.Problem.BestLengthGlobal);
}

// Trial 1 of each algorithm is the core's run of it from the random state 0, with every option of
// the algorithm in its place: the default e being the number of cities.
TEST(CliTrials, TrialOneIsTheCoresRunOfTheAlgorithm) {
  const std::vector<Point> points = ScatteredCities(12, 5);
  // Long enough for MMAS's 2-opt schedule of deposits to part from the plain one.
  constexpr std::size_t kIterations = 250;
  // The middle columns are given straight to the core, the arguments go through the command line,
  // and both must lead to the same run. In the two EAS rows e is 3 when given and 12 when not, 12
  // being the number of points; the other rows leave the marker -1 in place.
  const struct {
    AlgorithmKind algorithm;
    bool twoOpt;
    double p, q0, elitists;
    std::vector<std::string> arguments;
  } cases[] = {
      {AlgorithmKind::MMAS, false, 0.98, 0.9, -1, {"--algoritmo", "mmas", "--p", "0.98"}},
      {AlgorithmKind::MMAS, true, 0.5, 0.9, -1, {"--algoritmo", "mmas", "--2opt"}},
      {AlgorithmKind::ACS, false, 0.5, 0.7, -1, {"--algoritmo", "acs", "--q0", "0.7"}},
      {AlgorithmKind::EAS, false, 0.5, 0.9, 3, {"--algoritmo", "eas", "--e", "3"}},
      {AlgorithmKind::EAS, false, 0.5, 0.9, 12, {"--algoritmo", "eas"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {
        "x", "--iteracoes", std::to_string(kIterations), "--formigas", "7", "--beta", "2"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(Joined(c.arguments));
    const auto trial = RunAll(Parse(arguments), ListOf(points));
    ASSERT_EQ(trial.size(), 1U);
    // Has to stop the test on a mismatch, because the loop below reads one history entry for each
    // of the kIterations steps.
    ASSERT_EQ(trial[0].History.size(), kIterations);

    auto core = MakeContext();
    ProblemState& state = core->context.Problem;
    Configure(state, points, {.Beta = 2, .P = c.p, .AntCount = 7});
    // The algorithm, its local search and its parameters go into the state before
    // StartAlgorithmRun is handed it, and the random source is set before the first iteration
    // draws from it. The fixed random state 0 is what makes this run comparable with trial 1.
    state.Algorithm = c.algorithm;
    state.Search = c.twoOpt ? LocalSearch::TwoOpt : LocalSearch::None;
    state.Q0 = c.q0;
    state.Elitists = c.elitists;
    core->context.Random.SetState(0);
    StartAlgorithmRun(state, core->context.Rules);
    for (std::size_t k = 0; k < kIterations; ++k) {
      RunIteration(state, core->context.Colony, core->context.Rules, core->context.Random);
      // The fields follow the record's order: the iteration's best, the best so far, the mean
      // length, the branching factor. The last two describe the state as this iteration left it,
      // so they have to be taken before the next RunIteration.
      const IterationRecord record{state.BestLengthIteration, state.BestLengthGlobal,
                                   MeanTourLength(state), BranchingFactor(state)};
      // Reports the first difference and stops, as the iterations after it would differ too and
      // bury the useful message. The index counts from 0 and iterations from 1, hence k + 1.
      if (trial[0].History[k] != record) {
        ADD_FAILURE() << "the trial parts from the core's run at iteration " << k + 1;
        break;
      }
    }
    EXPECT_EQ(trial[0].Best, state.BestLengthGlobal);
  }
}

// Three cities have one tour, 3 + 4 + 5, and every edge on it: the files' bytes hold whatever the
// colony's draws.
TEST(CliReport, TheFilesOfATinyRunNameTheAlgorithm) {
  const CliOptions options =
      Parse({"x", "--algoritmo", "mmas", "--2opt", "--iteracoes", "2", "--ensaios", "2"});
  const CityList cities = ListOf({{0, 0}, {3, 0}, {0, 4}});
  auto results = RunAll(options, cities);
  ASSERT_EQ(results.size(), 2U);
  // The clock is the one thing that differs from run to run.
  for (TrialResult& r : results) r.Seconds = 0.25;
  const std::string algorithm = TrialAlgorithmName(options);
  EXPECT_EQ(algorithm, "MMAS + 2-opt");
  EXPECT_EQ(AlgorithmLine(algorithm), "algoritmo: MMAS + 2-opt");
  // No optimum is passed, and the engine and the time of the best are not set either, so each row
  // ends in three empty fields. The error field, between the seconds and the algorithm, is empty
  // because neither trial failed. The instance key begins with the number of cities, 3, and the
  // parameters leave out Q and C.
  EXPECT_EQ(TrialsCsv(results, {algorithm, InstanceKey(cities), ParametersKey(options, cities),
                                std::nullopt}),
            "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo,instancia,"
            "parametros,otimo,motor,segundos_do_melhor\n"
            "1,12,1,2,0.25,,MMAS + 2-opt,3:6570f0d2b1f51e8d,alfa=1 beta=1 p=0.5 formigas=10 "
            "iteracoes=2,,,\n"
            "2,12,1,2,0.25,,MMAS + 2-opt,3:6570f0d2b1f51e8d,alfa=1 beta=1 p=0.5 formigas=10 "
            "iteracoes=2,,,\n");
  // With three cities the iteration's best, the best so far and the mean are all 12. The factor is
  // 2 because each city has two edges and both belong to the tour.
  EXPECT_EQ(TrialHistoryCsv(results, algorithm),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "algoritmo\n"
            "1,1,12,12,12,2,MMAS + 2-opt\n"
            "1,2,12,12,12,2,MMAS + 2-opt\n"
            "2,1,12,12,12,2,MMAS + 2-opt\n"
            "2,2,12,12,12,2,MMAS + 2-opt\n");
}

TEST(CliTrials, AFaultEndsItsTrialAloneAndTheTableCountsIt) {
  // The share of a tiny tour overflows: every trial fails; the table says so.
  const CityList tiny = ListOf({{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}});
  // A tour round this square is about 4e-300 long. Q = 1e300 divided by that would be near
  // 2.5e599, far beyond the largest double, about 1.8e308. Beta 0 leaves distance out of the ants'
  // choices.
  const CliOptions options =
      Parse({"x", "--iteracoes", "5", "--ensaios", "2", "--beta", "0", "--q", "1e300", "--c", "1"});
  const auto results = RunAll(options, tiny, false);
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0].Error, "Floating point overflow");
  // The check stops at the opening bracket, so it doesn't depend on what the line says after
  // "após".
  EXPECT_EQ(TrialLine(results[0]).rfind("ensaio 1: Floating point overflow (após ", 0), 0U);
  EXPECT_NE(SummaryTable(results, std::nullopt).find("falhas              2"), std::string::npos);
}

// Every trial failed: the table says so, and the exit status is 3.
TEST(CliProgram, WhenEveryTrialFailsTheTableSaysSoAndTheStatusIsThree) {
  const ScratchFolder scratch("cli-failed");
  const std::string file = (scratch.Path() / "tiny.txt").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program is started on it. The file is bare pairs of coordinates, without the
  // TSPLIB header used by the other tests.
  std::ofstream(file) << "0 0\n1e-300 0\n1e-300 1e-300\n0 1e-300\n5e-301 0\n";
  const Ended ended = RunToEnd(
      VOREL_CLI_PATH,
      {file, "--iteracoes", "5", "--ensaios", "2", "--beta", "0", "--q", "1e300", "--c", "1"},
      scratch.Path());
  EXPECT_EQ(ended.status, 3) << ended.out << ended.err;
  // The count in the first line is of completed trials, so it is 0 although two were asked for;
  // the two appear as failures.
  EXPECT_NE(
      ended.out.find("ensaios             0\nnenhum ensaio concluído\nfalhas              2\n"),
      std::string::npos)
      << ended.out;
}

// A gap within the summation order's rounding is no gap, and never "-0.00 %"; the same tolerance
// counts a trial at the optimum.
TEST(CliReport, TheGapAndTheOptimumReachedWithinRounding) {
  // The gap is (length - optimum) / optimum: 424 against 423.74 is 0.26 / 423.74, or 0.06 %, and
  // 259452 against 259045 is 407 / 259045, or 0.16 %. The length 423.7399 lies about 0.00002 %
  // below the optimum, which plain formatting would print as "-0.00 %".
  const struct {
    double length, optimum;
    const char* gap;
  } cases[] = {{423.74, 423.74, "0.00 %"},
               {423.74 * (1 - 1e-14), 423.74, "0.00 %"},
               {423.7399, 423.74, "0.00 %"},
               {424, 423.74, "0.06 %"},
               {259452, 259045, "0.16 %"}};
  for (const auto& c : cases) EXPECT_EQ(GapText(c.length, c.optimum), c.gap) << c.length;
  // A trial built by hand, whose best is a hair below the optimum, as happens when the same edges
  // are added in another order. It must still count as having reached it.
  std::vector<TrialResult> results(1);
  results[0].Trial = 1;
  results[0].Completed = true;
  results[0].Best = 423.74 * (1 - 1e-14);
  const std::string table = SummaryTable(results, 423.74);
  EXPECT_NE(table.find("no ótimo            1 de 1\n"), std::string::npos) << table;
  EXPECT_NE(table.find("diferença média     0.00 %\n"), std::string::npos) << table;
  // An optimum too large for a double arrives as infinity. The table says so in words, and the
  // text "inf" must appear nowhere in it.
  const std::string overflow = SummaryTable(results, std::numeric_limits<double>::infinity());
  EXPECT_NE(overflow.find("ótimo               fora do alcance dos números\n"), std::string::npos)
      << overflow;
  EXPECT_EQ(overflow.find("inf"), std::string::npos) << overflow;
}

TEST(CliReport, TheTableAndTheFiles) {
  std::vector<TrialResult> results(3);
  const double bests[] = {424, 423.74, 426};
  for (int i = 0; i < 3; ++i) {
    results[static_cast<std::size_t>(i)].Trial = i + 1;
    results[static_cast<std::size_t>(i)].Completed = true;
    results[static_cast<std::size_t>(i)].Best = bests[i];
    results[static_cast<std::size_t>(i)].BestIteration = 100 * (i + 1);
    results[static_cast<std::size_t>(i)].Iterations = 1000;
    results[static_cast<std::size_t>(i)].Seconds = 0.5;
  }
  // Of the three trials only the second has a history, so the history file below holds rows for
  // trial 2 alone.
  results[1].History = {{430, 430, 450.5, 2.5}, {423.74, 423.74, 440, 2}};
  // Worked by hand: the bests add up to 1273.74, a mean of 424.58. The deviations -0.58, -0.84 and
  // 1.42 have squares adding up to 3.0584; divided by n - 1 = 2, the root is 1.24, whereas
  // dividing by 3 would give 1.01. The mean gap is 0.84 / 423.74, or 0.20 %.
  EXPECT_EQ(SummaryTable(results, 423.74),
            "ensaios             3\n"
            "melhor              423.74\n"
            "média               424.58\n"
            "desvio padrão       1.24\n"
            "pior                426.00\n"
            "iteração média      200.00\n"
            "ótimo               423.74\n"
            "no ótimo            1 de 3\n"
            "diferença média     0.20 %\n");
  EXPECT_EQ(TrialLine(results[1]), "ensaio 2: melhor 423.74 na iteração 200, 0.50 s");
  // The files write a number as short as it goes, 424, where the table shows two decimals. The
  // known optimum is repeated on each row.
  EXPECT_EQ(TrialsCsv(results, {"AS", "3:0123456789abcdef", "alfa=1 iteracoes=1000", 423.74}),
            "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo,instancia,"
            "parametros,otimo,motor,segundos_do_melhor\n"
            "1,424,100,1000,0.5,,AS,3:0123456789abcdef,alfa=1 iteracoes=1000,423.74,,\n"
            "2,423.74,200,1000,0.5,,AS,3:0123456789abcdef,alfa=1 iteracoes=1000,423.74,,\n"
            "3,426,300,1000,0.5,,AS,3:0123456789abcdef,alfa=1 iteracoes=1000,423.74,,\n");
  EXPECT_EQ(TrialHistoryCsv(results, "AS"),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "algoritmo\n"
            "2,1,430,430,450.5,2.5,AS\n"
            "2,2,423.74,423.74,440,2,AS\n");
}

// Trials past the million iterations: their blocks follow their iterations, and only then has
// the file the blocks' two columns, after the algorithm's.
TEST(CliReport, TheHistoryFileOfASummarisedTrial) {
  std::vector<TrialResult> results(2);
  results[0].Trial = 1;
  results[0].History = {{430, 430, 450.5, 2.5}, {423.74, 423.74, 440, 2}};
  // Blocks begin with their first and last iteration. The row written for a block carries the last
  // one in the iteration column, so 3 to 4 appears as iteration 4, with the span in the two final
  // columns. The fourth value, 425.5, is not written to the file.
  results[0].Summaries = {{3, 4, 420, 425.5, 420, 439.25, 2.125}, {5, 5, 421, 421, 420, 430, 2}};
  results[1].Trial = 2;
  results[1].History = {{500, 500, 510, 3}};
  EXPECT_EQ(TrialHistoryCsv(results, "AS"),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "algoritmo,iteracao_inicio,iteracao_fim\n"
            "1,1,430,430,450.5,2.5,AS,,\n"
            "1,2,423.74,423.74,440,2,AS,,\n"
            "1,4,420,420,439.25,2.125,AS,3,4\n"
            "1,5,421,420,430,2,AS,5,5\n"
            "2,1,500,500,510,3,AS,,\n");
  // One trial with blocks gives the whole file the two extra columns, left empty on ordinary rows,
  // trial 2's included. With the blocks gone, the header and the rows must both lose them, down to
  // the trailing commas.
  results[0].Summaries.clear();
  const std::string plain = TrialHistoryCsv(results, "AS");
  EXPECT_EQ(plain.substr(0, plain.find('\n')),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "algoritmo")
      << "no blocks, no columns for them";
  EXPECT_TRUE(plain.ends_with("\n2,1,500,500,510,3,AS\n")) << plain;
}

// A folder of its own for a test of the real program, removed after it.
class CliProgramFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is made here and not in a constructor, hence the optional that holds it. TearDown
    // resets it, which destroys the ScratchFolder while the test is still ending.
    scratch_.emplace("cli");
    folder_ = scratch_->Path();
  }
  void TearDown() override { scratch_.reset(); }

  // Writes a TSPLIB file with cities numbered from 1 and returns its path. The stream closes on
  // return, so the program finds a complete file. Coordinates go through the stream's default
  // format of six significant digits, so points with more would be rounded. The name is fixed: a
  // second call in one test replaces the first file.
  std::string WriteTsp(const std::vector<Point>& points) const {
    const std::string file = (folder_ / "cities.tsp").string();
    std::ofstream out(file);
    out << "NAME : cities\nTYPE : TSP\nDIMENSION : " << points.size()
        << "\nEDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n";
    int i = 0;
    for (const Point& p : points) out << ++i << " " << p.x << " " << p.y << "\n";
    out << "EOF\n";
    return file;
  }

  // The program on these arguments, to its end.
  Ended Run(const std::vector<std::string>& arguments) const {
    return RunToEnd(VOREL_CLI_PATH, arguments, folder_);
  }

  std::optional<ScratchFolder> scratch_;
  std::filesystem::path folder_;
};

// A command line that cannot run: its one line and the synopsis on standard error, status 2,
// whichever way round the options that refuse it together come.
TEST_F(CliProgramFolder, ABadCommandLineEndsWithStatusTwo) {
  const std::string file = WriteTsp({{0, 0}, {3, 0}, {0, 4}});
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{file, "--algoritmo", "xyz"},
       "vorel-cli: --algoritmo xyz: algoritmo desconhecido (as, eas, mmas, acs, ras, bwas)"},
      {{file, "--algoritmo", "mmas", "--p", "1"}, "vorel-cli: --p 1: Valor Incorreto!"},
      {{file, "--p", "1", "--algoritmo", "mmas"}, "vorel-cli: --p 1: Valor Incorreto!"},
      {{file, "--q0", "1.5"}, "vorel-cli: --q0 1.5: Valor Incorreto!"},
      {{file, "--e", "-1"}, "vorel-cli: --e -1: Valor Incorreto!"},
      {{file, "--2opt", "--2opt"}, "vorel-cli: --2opt dado duas vezes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Ended ended = Run(c.arguments);
    EXPECT_EQ(ended.status, 2);
    // Standard error is compared whole, so nothing may come before the message or after the
    // synopsis, and standard output must stay empty.
    EXPECT_EQ(ended.err, c.message + "\n" + CliSynopsis());
    EXPECT_EQ(ended.out, "");
  }
  const Ended help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, CliHelp());
}

// The algorithm's line heads the output, the rest of it as it was; both files name the algorithm
// on every line, the trials file then the cities and the parameters the rule reads.
TEST_F(CliProgramFolder, TheOutputAndTheFilesNameTheAlgorithm) {
  const std::string file = WriteTsp({{0, 0}, {3, 0}, {0, 4}});
  // The program adds "-trials.csv" and "-history.csv" to this prefix; the path is inside the
  // scratch folder, so the files go away with it.
  const std::string prefix = (folder_ / "acs").string();
  const Ended ended = Run({file, "--algoritmo", "ACS", "--2opt", "--iteracoes", "2", "--ensaios",
                           "2", "--tarefas", "2", "--csv", prefix});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(
      ended.out.rfind("motor: exato; distâncias: euclidianas\nalgoritmo: ACS + 2-opt\nensaio 1: "
                      "melhor 12.00 na iteração 1, ",
                      0),
      0U)
      << ended.out;
  EXPECT_NE(ended.out.find("\n\nensaios             2\nmelhor              12.00\n"),
            std::string::npos)
      << ended.out;
  const std::string trials = TextOf(prefix + "-trials.csv");
  // The trials file is checked at its head and its tail, because the seconds between them change
  // from run to run. The tail also shows what the program fills in by itself: the engine with its
  // distances, and q0 among the parameters for ACS, which the MMAS key leaves out.
  EXPECT_EQ(trials.rfind("ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo,"
                         "instancia,parametros,otimo,motor,segundos_do_melhor\n"
                         "1,12,1,2,",
                         0),
            0U)
      << trials;
  EXPECT_TRUE(trials.ends_with(
      ",,ACS + 2-opt,3:6570f0d2b1f51e8d,alfa=1 beta=1 p=0.5 formigas=10 q0=0.9 iteracoes=2,,"
      "exato; distâncias: euclidianas,\n"))
      << trials;
  // No times are stored here, so the file can be compared whole. Trial 1's rows come before trial
  // 2's although two threads shared the work.
  EXPECT_EQ(TextOf(prefix + "-history.csv"),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "algoritmo\n"
            "1,1,12,12,12,2,ACS + 2-opt\n"
            "1,2,12,12,12,2,ACS + 2-opt\n"
            "2,1,12,12,12,2,ACS + 2-opt\n"
            "2,2,12,12,12,2,ACS + 2-opt\n");
}

// More iterations than the history keeps one by one: the trial, its table and its files are all
// there, the history file ending at the trial's last iteration. Three cities (one tour, 3 + 4 + 5)
// and one ant go well under a microsecond an iteration.
TEST_F(CliProgramFolder, MoreThanAMillionIterationsGiveTheirTrial) {
  const std::string file = WriteTsp({{0, 0}, {3, 0}, {0, 4}});
  const std::string prefix = (folder_ / "long").string();
  const Ended ended =
      Run({file, "--iteracoes", "1000001", "--formigas", "1", "--tarefas", "1", "--csv", prefix});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_NE(ended.out.find("\nensaio 1: melhor 12.00 na iteração 1, "), std::string::npos)
      << ended.out;
  EXPECT_NE(ended.out.find("\n\nensaios             1\nmelhor              12.00\n"),
            std::string::npos)
      << ended.out;
  const std::string trials = TextOf(prefix + "-trials.csv");
  EXPECT_NE(trials.find("\n1,12,1,1000001,"), std::string::npos) << trials;

  const std::string history = TextOf(prefix + "-history.csv");
  EXPECT_EQ(history.rfind("ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,"
                          "fator_ramificacao,algoritmo,iteracao_inicio,iteracao_fim\n1,1,",
                          0),
            0U);
  // The header, a million single rows and one row for the block that holds iteration 1000001. One
  // iteration past the limit is the smallest run that makes a block.
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1 + 1000000 + 1);
  EXPECT_NE(history.find("\n1,1000000,"), std::string::npos);
  // Finds the start of the last line. The search begins before the file's final newline, at size -
  // 2, and so stops at the newline that ends the line before: in "a\nb\n" it finds position 1, and
  // the last line starts at 2.
  const std::size_t last = history.rfind('\n', history.size() - 2) + 1;
  const std::string block = history.substr(last);
  // Trial, iteration, the block's best, the run best after it, the mean, the factor, and the
  // block's span.
  EXPECT_EQ(block.rfind("1,1000001,", 0), 0U) << block;
  EXPECT_EQ(block, "1,1000001,12,12,12,2,AS,1000001,1000001\n");
}

// Declared ahead so the test can stand before the long helper. The helper returns void because the
// ASSERT macros need that; a failure in it ends that call alone, and the other signal is still
// tried.
void InterruptedRunEndsWith(int signal, int expected);

// The real program: a SIGINT or a TERM in the middle prints the table of the trials done, even into
// a file, and ends with 130 or 143.
TEST(CliProgram, CtrlCAndTermPrintThePartialTable) {
  // The usual shell convention, 128 plus the signal's number: SIGINT is 2, SIGTERM 15.
  for (const auto& [signal, expected] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    InterruptedRunEndsWith(signal, expected);
  }
}

void InterruptedRunEndsWith(int signal, int expected) {
  const std::string program = VOREL_CLI_PATH;
  const ScratchFolder scratch("cli-interrupt");
  const std::filesystem::path& folder = scratch.Path();
  const std::string file = (folder / "oliver30.tsp").string();
  {
    // The block around this stream closes the file before the fork, so the child reads all 30
    // cities.
    std::ofstream out(file);
    out << "NAME : oliver30\nTYPE : TSP\nDIMENSION : 30\nEDGE_WEIGHT_TYPE : EUC_2D\n"
           "NODE_COORD_SECTION\n";
    int i = 0;
    for (const Point& p : kOliver30) out << ++i << " " << p.x << " " << p.y << "\n";
    out << "EOF\n";
  }
  const std::string output = (folder / "out.txt").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Sends standard output to the file before the program is replaced; the open descriptor
    // survives execl. Writing to a file also means the output is not line-buffered as on a
    // terminal, so the table arrives only if the program flushes it on its way out.
    std::freopen(output.c_str(), "w", stdout);
    // A thousand trials of 100000 iterations are far more than can finish before the signal. The
    // cast on the last argument matters: execl takes a variable list, which has to end in a null
    // of pointer type.
    execl(program.c_str(), program.c_str(), file.c_str(), "--ensaios", "1000", "--iteracoes",
          "100000", "--tarefas", "2", static_cast<char*>(nullptr));
    // Reached only if execl fails. Using _exit keeps the child from running the test program's
    // exit handlers or flushing its copied buffers, and 127 matches neither expected status.
    _exit(127);
  }
  // Wait until the trials are under way, that is once their threads exist (the handler for Ctrl-C
  // is in place before them).
  const std::string tasks = "/proc/" + std::to_string(child) + "/task";
  // Looks up to 2000 times, 5 ms apart, so about 10 seconds at the least before giving up; the
  // signal is then sent anyway and the checks below decide.
  for (int look = 0; look < 2000; ++look) {
    std::size_t threads = 0;
    std::error_code error;
    // The forms that take an error code are used because the child's entry in /proc may change or
    // vanish during the walk; an error ends this look without throwing.
    for (auto entry = std::filesystem::directory_iterator(tasks, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      ++threads;
    }
    // The main thread and the two workers of --tarefas 2.
    if (threads >= 3) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, signal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The program has to leave by its own exit. Had the signal killed it, WIFEXITED would be false
  // and there would be no exit status to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), expected);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Looks for the table's first label without its number, since how many trials were done depends
  // on when the signal came.
  EXPECT_NE(text.find("ensaios             "), std::string::npos) << text;
}

// The instance the README's commands name is the classic Oliver30, city for city.
TEST(ShippedInstances, Oliver30IsTheClassicList) {
  std::ifstream in(std::string(VOREL_INSTANCES_DIR) + "/oliver30.tsp", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CityList cities = ReadCityFile(bytes).Cities;
  // Checked before the loop, which would otherwise read past the end of kOliver30 if the file held
  // more cities.
  ASSERT_EQ(cities.Count(), static_cast<int>(kOliver30.size()));
  // Cities in a CityList count from 1 and the reference array from 0, hence i - 1. The coordinates
  // must be exactly equal, with no tolerance.
  for (int i = 1; i <= cities.Count(); ++i) {
    EXPECT_EQ(cities[i].X, kOliver30[static_cast<std::size_t>(i - 1)].x) << i;
    EXPECT_EQ(cities[i].Y, kOliver30[static_cast<std::size_t>(i - 1)].y) << i;
  }
}

}  // namespace
