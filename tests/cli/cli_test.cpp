// vorel-cli: its command line, its trials (the same whatever the threads, and trial 1 the window
// program's first run), its table and files, and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/options.h"
#include "cli/report.h"
#include "cli/trials.h"
#include "src/core/runcontroller.h"
#include "tests/support/builders.h"

namespace {

CliOptions Parse(std::vector<std::string> arguments) {
  auto parsed = ParseCliOptions(arguments, 8);
  if (auto* refused = std::get_if<CliUsageError>(&parsed)) {
    ADD_FAILURE() << refused->Message;
    return {};
  }
  return std::get<CliOptions>(parsed);
}

TEST(CliOptions, DefaultsAndEveryOption) {
  const CliOptions defaults = Parse({"a.tsp"});
  EXPECT_EQ(defaults.File, "a.tsp");
  EXPECT_EQ(defaults.Alfa, 1);
  EXPECT_EQ(defaults.Beta, 1);
  EXPECT_EQ(defaults.Q, 100);
  EXPECT_EQ(defaults.P, 0.5);
  EXPECT_EQ(defaults.Ants, 10);
  EXPECT_EQ(defaults.C, 1e-6);
  EXPECT_EQ(defaults.Iterations, 1000);
  EXPECT_EQ(defaults.Trials, 1);
  EXPECT_EQ(defaults.FirstTrial, 1);
  EXPECT_EQ(defaults.Jobs, 8) << "the number of cores";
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
                                "b.tsp"});
  EXPECT_EQ(all.File, "b.tsp");
  EXPECT_EQ(all.Alfa, 2);
  EXPECT_EQ(all.Beta, 5);
  EXPECT_EQ(all.Q, 0);
  EXPECT_EQ(all.P, 1);
  EXPECT_EQ(all.Ants, 42);
  EXPECT_EQ(all.C, 0.5);
  EXPECT_EQ(all.Iterations, 7);
  EXPECT_EQ(all.Trials, 3);
  EXPECT_EQ(all.FirstTrial, 4);
  EXPECT_EQ(all.Jobs, 2);
  EXPECT_EQ(all.CsvPrefix, "saida");
  EXPECT_TRUE(all.Optimum);
  EXPECT_TRUE(Parse({"-h"}).Help);
  EXPECT_TRUE(Parse({"--help"}).Help);
}

TEST(CliOptions, EveryBadArgumentGetsOneClearLine) {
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
      {{"a.tsp", "--formigas", "43"}, "vorel-cli: --formigas 43: Valor Incorreto!"},
      {{"a.tsp", "--formigas", "1.5"},
       "vorel-cli: --formigas 1.5: Todos os valores devem ser especificados !!"},
      {{"a.tsp", "--beta", "1", "--beta", "2"}, "vorel-cli: --beta dado duas vezes"},
      {{"a.tsp", "--iteracoes", "0"}, "vorel-cli: --iteracoes 0: deve estar entre 1 e 10000000"},
      {{"a.tsp", "--ensaios", "10000001"},
       "vorel-cli: --ensaios 10000001: deve estar entre 1 e 10000000"},
      {{"a.tsp", "--tarefas", "0"}, "vorel-cli: --tarefas 0: deve estar entre 1 e 4096"},
      {{"a.tsp", "--ensaios", "dez"}, "vorel-cli: --ensaios dez: não é um número inteiro"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseCliOptions(c.arguments, 4);
    const auto* refused = std::get_if<CliUsageError>(&parsed);
    ASSERT_NE(refused, nullptr) << c.message;
    EXPECT_EQ(refused->Message, c.message);
  }
}

CityList ListOf(const std::vector<Point>& points) {
  CityList cities;
  for (const Point& p : points) cities.Add({p.x, p.y});
  return cities;
}

std::vector<TrialResult> RunAll(CliOptions options, const CityList& cities, bool history = true) {
  TrialProgress progress;
  return RunTrials(options, cities, history, progress);
}

// The results a trial shows, without its clock.
void ExpectSameTrials(const std::vector<TrialResult>& a, const std::vector<TrialResult>& b) {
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
  CliOptions options = Parse({"x", "--iteracoes", "60", "--ensaios", "4", "--tarefas", "1"});
  const auto alone = RunAll(options, cities);
  options.Jobs = 8;
  ExpectSameTrials(RunAll(options, cities), alone);

  options.Trials = 2;
  auto split = RunAll(options, cities);
  options.FirstTrial = 3;
  const auto rest = RunAll(options, cities);
  split.insert(split.end(), rest.begin(), rest.end());
  ExpectSameTrials(split, alone);
  EXPECT_NE(alone[0].History, alone[1].History) << "trials start from different states";
}

// Trial 1 starts where the window program's first run starts: the random source at 0.
TEST(CliTrials, TrialOneIsTheWindowProgramsFirstRun) {
  const std::vector<Point> points = ScatteredCities(12, 5);
  const CliOptions options = Parse({"x", "--iteracoes", "40", "--formigas", "7", "--beta", "2"});
  const auto trial = RunAll(options, ListOf(points));
  ASSERT_EQ(trial.size(), 1U);

  auto window = MakeContext();
  Configure(window->context.Problem, points, {.beta = 2, .ants = 7});
  ManualTimer timer;
  RunController run(window->context, timer);
  run.Start();
  for (int k = 0; k < 40; ++k) run.Iterate();
  const auto& records = window->context.History.Records();
  EXPECT_EQ(trial[0].History, std::vector<IterationRecord>(records.begin(), records.end()));
  EXPECT_EQ(trial[0].Best, window->context.Problem.BestLengthGlobal);
}

TEST(CliTrials, AFaultEndsItsTrialAloneAndTheTableCountsIt) {
  // The share of a tiny tour overflows: every trial fails; the table says so.
  const CityList tiny = ListOf({{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}});
  const CliOptions options =
      Parse({"x", "--iteracoes", "5", "--ensaios", "2", "--beta", "0", "--q", "1e300", "--c", "1"});
  const auto results = RunAll(options, tiny, false);
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0].Error, "Floating point overflow");
  EXPECT_EQ(TrialLine(results[0]).rfind("ensaio 1: Floating point overflow (após ", 0), 0U);
  EXPECT_NE(SummaryTable(results, std::nullopt).find("falhas              2"), std::string::npos);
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
  results[1].History = {{430, 430, 450.5, 2.5}, {423.74, 423.74, 440, 2}};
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
  EXPECT_EQ(TrialsCsv(results),
            "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro\n"
            "1,424,100,1000,0.5,\n"
            "2,423.74,200,1000,0.5,\n"
            "3,426,300,1000,0.5,\n");
  EXPECT_EQ(TrialHistoryCsv(results),
            "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao\n"
            "2,1,430,430,450.5,2.5\n"
            "2,2,423.74,423.74,440,2\n");
}

// The real program: a SIGINT in the middle prints the table of the trials done and ends with 130.
TEST(CliProgram, CtrlCPrintsThePartialTable) {
  const std::string program = VOREL_CLI_PATH;
  const auto folder =
      std::filesystem::temp_directory_path() / ("vorel-cli-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "oliver30.tsp").string();
  {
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
    std::freopen(output.c_str(), "w", stdout);
    execl(program.c_str(), program.c_str(), file.c_str(), "--ensaios", "1000", "--iteracoes",
          "100000", "--tarefas", "2", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait until the trials are under way, that is once their threads exist (the handler for Ctrl-C
  // is in place before them).
  const std::string tasks = "/proc/" + std::to_string(child) + "/task";
  for (int look = 0; look < 2000; ++look) {
    std::size_t threads = 0;
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(tasks, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      ++threads;
    }
    if (threads >= 3) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("ensaios             "), std::string::npos) << text;
  std::filesystem::remove_all(folder);
}

}  // namespace
