// vorel-cli's engines: which one runs, the options each refuses, and a real run of the engine for
// large instances on shipped TSPLIB files.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cli/escala.h"
#include "cli/options.h"
#include "cli/report.h"
#include "src/core/files/instancefile.h"
#include "src/core/rules/ruletable.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "toolkit/plain/filesource.h"

namespace {

// Checks the command line in two layers. The option tests stay in this process: ParseCliOptions
// refuses what is wrong for any instance, then ResolveEngine takes the parsed options and a city
// count, picks the engine and refuses what does not suit it. The program tests start vorel-cli on
// instances from this folder, with a scratch folder to work in, and compare exit status and
// printed text. The last test calls the optimum solver directly, to control its stop flag and time
// limit.
const std::string kInstances = VOREL_INSTANCES_DIR;

// Puts the instance name in front, so a case lists its options only. The city count never comes
// from this name: the engine cases pass it to ResolveEngine themselves.
std::variant<CliOptions, CliUsageError> Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "a.tsp");
  return ParseCliOptions(arguments, 4);
}

// These refusals come from parsing alone, before a city count is known. A limit that depends on
// the instance belongs in the engine table below.
TEST(CliEngineOptions, EveryNewOptionOutOfRangeGetsOneLine) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--motor", "rapido"}, "vorel-cli: --motor rapido: escolha entre exato, escala"},
      {{"--distancias", "geo"}, "vorel-cli: --distancias geo: escolha entre arquivo, euclidiana"},
      {{"--construcao", "x"}, "vorel-cli: --construcao x: escolha entre completa, focada"},
      {{"--busca-local", "4opt"},
       "vorel-cli: --busca-local 4opt: escolha entre nenhuma, 2opt, oropt, 2opt+oropt, 3opt, "
       "3opt+oropt"},
      {{"--candidatos", "0"}, "vorel-cli: --candidatos 0: deve estar entre 1 e 10000000"},
      {{"--vizinhos", "0"}, "vorel-cli: --vizinhos 0: deve estar entre 1 e 10000000"},
      {{"--tempo", "-1"}, "vorel-cli: --tempo -1: deve ser maior que 0 (segundos)"},
      {{"--tempo", "0"}, "vorel-cli: --tempo 0: deve ser maior que 0 (segundos)"},
      {{"--alvo", "-5"}, "vorel-cli: --alvo -5: não pode ser negativo"},
      {{"--otimo-conhecido", "0"}, "vorel-cli: --otimo-conhecido 0: deve ser maior que 0"},
      {{"--tarefas", "1025"}, "vorel-cli: --tarefas 1025: deve estar entre 1 e 1024"},
      {{"--rota", ""}, "vorel-cli: --rota sem ARQUIVO"},
      {{"--2opt", "--busca-local", "oropt"},
       "vorel-cli: --2opt é --busca-local 2opt: dê só um dos dois"},
      {{"--formigas", "100001"}, "vorel-cli: --formigas 100001: Valor Incorreto!"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.arguments);
    // The pointer leads into parsed, which must stay a named variable for as long as refused is
    // read. A null means that the options were accepted, and the assertion then ends the test
    // before the message is read.
    const auto* refused = std::get_if<CliUsageError>(&parsed);
    ASSERT_NE(refused, nullptr) << c.message;
    EXPECT_EQ(refused->Message, c.message);
  }
}

// The engine follows the file's size unless --motor says; each refuses what is not its own.
TEST(CliEngineOptions, TheEngineAndWhatItRefuses) {
  // Rows come in pairs around a limit. With no options, 42 cities give the exact engine and 43 the
  // other. The same 43 ants are refused at 30 cities, where the exact engine runs, and accepted at
  // 51. Candidates stop at one less than the cities: with 51 cities, 50 passes and 51 does not.
  const struct {
    std::vector<std::string> arguments;
    int cities;
    std::optional<CliEngine> engine;  // none: refused
    const char* message;
  } cases[] = {
      {{}, 42, CliEngine::Exact, ""},
      {{}, 43, CliEngine::Escala, ""},
      {{"--motor", "escala"}, 30, CliEngine::Escala, ""},
      {{"--formigas", "43"}, 51, CliEngine::Escala, ""},
      {{"--formigas", "43"}, 30, std::nullopt, "vorel-cli: --formigas 43: Valor Incorreto!"},
      {{"--distancias", "arquivo", "--motor", "exato"},
       30,
       std::nullopt,
       "vorel-cli: --distancias arquivo: o motor exato mede só as distâncias euclidianas"},
      {{"--candidatos", "8"}, 30, std::nullopt, "vorel-cli: --candidatos: só no motor escala"},
      {{"--busca-local", "oropt"}, 30, CliEngine::Exact, ""},
      {{"--busca-local", "2opt+oropt"}, 30, CliEngine::Exact, ""},
      {{"--busca-local", "2opt"}, 30, CliEngine::Exact, ""},
      {{"--candidatos", "51"},
       51,
       std::nullopt,
       "vorel-cli: --candidatos 51: deve estar entre 1 e 50"},
      {{"--candidatos", "50"}, 51, CliEngine::Escala, ""},
      {{"--candidatos", "8", "--vizinhos", "9"},
       100,
       std::nullopt,
       "vorel-cli: --vizinhos 9: deve estar entre 1 e 8 (--candidatos)"},
      {{"--otimo"}, 200, CliEngine::Escala, ""},
      {{"--otimo"},
       201,
       std::nullopt,
       "vorel-cli: --otimo: o ótimo provado vai até 200 cidades; use --otimo-conhecido L"},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(c.arguments);
    // Even the rows that end in a refusal must parse, which proves that the refusal comes from
    // ResolveEngine and not from the parser.
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << c.message;
    // A reference, not a copy: ResolveEngine writes its choice into these options, and the check
    // of Engine below reads it from there.
    CliOptions& options = std::get<CliOptions>(parsed);
    const auto refused = ResolveEngine(options, c.cities);
    if (c.engine) {
      // The streamed message is evaluated only when the expectation fails, so an empty refused is
      // not dereferenced here.
      EXPECT_FALSE(refused) << refused->Message;
      EXPECT_EQ(options.Engine, *c.engine) << c.cities;
    } else {
      ASSERT_TRUE(refused) << c.message;
      EXPECT_EQ(refused->Message, c.message);
    }
  }
}

TEST(CliEscalaProgram, RunsAShippedInstanceWithItsGapTourAndPicture) {
  ScratchFolder folder("escala");
  const std::string tour = (folder.Path() / "eil51.tour").string();
  const std::string svg = (folder.Path() / "eil51.svg").string();
  // Relative paths would resolve in the scratch folder, so a run leaves nothing in the source
  // tree.
  const auto Run = [&folder](const std::vector<std::string>& arguments) {
    return RunToEnd(VOREL_CLI_PATH, arguments, folder.Path());
  };
  const Ended ended = Run({kInstances + "/eil51.tsp", "--iteracoes", "30", "--ensaios", "2",
                           "--tarefas", "2", "--formigas", "8", "--rota", tour, "--svg", svg});
  EXPECT_EQ(ended.status, 0) << ended.err;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // prefix ends before the length found, which is not pinned.
  EXPECT_EQ(ended.out.rfind("motor: escala; distâncias: EUC_2D (TSPLIB)\n"
                            "algoritmo: MMAS + 3-opt + Or-opt\nensaio 1: melhor ",
                            0),
            0U)
      << ended.out;
  // No option gives or asks for an optimum in this run, yet its line must appear.
  EXPECT_NE(ended.out.find("ótimo               426.00\n"), std::string::npos) << ended.out;
  EXPECT_TRUE(std::filesystem::exists(tour));
  EXPECT_TRUE(std::filesystem::exists(svg));

  // An EXPLICIT file on the window's engine: the same notice as the window's.
  const Ended explicitFile = Run({kInstances + "/bayg29.tsp", "--iteracoes", "3"});
  EXPECT_EQ(explicitFile.status, 0) << explicitFile.err;
  // With 29 cities and no --motor the exact engine is chosen, and the notice must stand between
  // the algorithm and the first trial.
  EXPECT_EQ(explicitFile.out.rfind("motor: exato; distâncias: euclidianas\nalgoritmo: AS\n"
                                   "O programa mede distâncias euclidianas entre as posições de "
                                   "exibição, não a matriz do arquivo.\nensaio 1: ",
                                   0),
            0U)
      << explicitFile.out;
  // The same file on the engine of any size: its own matrix.
  const Ended matrix = Run({kInstances + "/bayg29.tsp", "--motor", "escala", "--iteracoes", "20"});
  EXPECT_EQ(matrix.status, 0) << matrix.err;
  EXPECT_EQ(matrix.out.rfind("motor: escala; distâncias: EXPLICIT (TSPLIB)\n", 0), 0U)
      << matrix.out;

  // The proved optimum under the file's metric, and with the real distances.
  for (const auto& [distances, optimum] :
       {std::pair{"arquivo", "21282.00"}, std::pair{"euclidiana", "21285.44"}}) {
    // The file's metric rounds each distance to an integer and the other does not, so the two
    // optima differ by 3.44 and a mixed-up metric shows in the line.
    const Ended proved = Run({kInstances + "/kroA100.tsp", "--otimo", "--distancias", distances,
                              "--iteracoes", "3", "--tarefas", "2"});
    EXPECT_EQ(proved.status, 0) << proved.err;
    EXPECT_NE(proved.out.find(std::string("ótimo               ") + optimum + "\n"),
              std::string::npos)
        << proved.out;
    // Only the presence of the gap is checked, as three iterations need not reach the optimum.
    EXPECT_NE(proved.out.find(" %) na iteração "), std::string::npos) << proved.out;
  }
  // The gap comes from the proof, not from the known optimum it replaces.
  const Ended explicitProved = Run({kInstances + "/bayg29.tsp", "--motor", "escala", "--otimo",
                                    "--otimo-conhecido", "1000", "--iteracoes", "3"});
  EXPECT_EQ(explicitProved.status, 0) << explicitProved.err;
  // The 1000 given is deliberately far from 1610, so the printed line shows which of the two was
  // used.
  EXPECT_NE(explicitProved.out.find("ótimo               1610.00\n"), std::string::npos)
      << explicitProved.out;

  // Beyond 200 cities, refused before any trial runs.
  const Ended large = Run({kInstances + "/pr1002.tsp", "--otimo", "--iteracoes", "3"});
  EXPECT_EQ(large.status, 2);
  EXPECT_EQ(large.err,
            "vorel-cli: --otimo: o ótimo provado vai até 200 cidades; use --otimo-conhecido L\n");
  // Nothing on standard output: the refusal comes before even the engine heading.
  EXPECT_EQ(large.out, "");
}

// The trial lines without their times: what the seed alone decides.
std::string TrialsWithoutTimes(const std::string& out) {
  std::string lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    // On a last line without a newline, end is npos; the count is then huge and substr cuts it to
    // what is left.
    const std::string line = out.substr(at, end - at);
    // The time follows " aos ". A trial line without it is kept whole, since substr then takes
    // npos as its count.
    if (line.starts_with("ensaio ")) lines += line.substr(0, line.find(" aos ")) + "\n";
    // Adding 1 to npos would wrap to 0 and start the text over without end.
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

// Every rule runs on the engine of any size, the same trials whatever --tarefas: one thread, a
// thread for each of two trials, and four threads for the ants of each; and --resumo prints its
// trials file as the run printed its trials.
TEST(CliEscalaProgram, EveryRuleTheSameTrialsWhateverTheJobs) {
  ScratchFolder folder("escala-rules");
  for (const RuleTraits& rule : Rules()) {
    SCOPED_TRACE(rule.Name);
    // Reset for each rule: the first job count sets the reference that the other two must match.
    std::string first;
    for (const char* jobs : {"1", "3", "8"}) {
      // Rule and job count are both in the name, so no run overwrites the trials file of another.
      const std::string prefix = (folder.Path() / (std::string(rule.Name) + jobs)).string();
      const Ended ended =
          RunToEnd(VOREL_CLI_PATH,
                   {kInstances + "/eil51.tsp", "--algoritmo", rule.Name, "--iteracoes", "15",
                    "--ensaios", "2", "--tarefas", jobs, "--csv", prefix},
                   folder.Path());
      ASSERT_EQ(ended.status, 0) << ended.err;
      const std::string trials = TrialsWithoutTimes(ended.out);
      if (first.empty()) {
        first = trials;
        // Guards the comparison below: empty texts would equal each other and prove nothing.
        EXPECT_NE(first.find("ensaio 2: melhor "), std::string::npos) << ended.out;
      }
      EXPECT_EQ(trials, first) << "--tarefas " << jobs;
      const Ended summary =
          RunToEnd(VOREL_CLI_PATH, {"--resumo", prefix + "-trials.csv"}, folder.Path());
      ASSERT_EQ(summary.status, 0) << summary.err;
      // Everything up to the first blank line, times included, so the trials file must keep enough
      // to print them again exactly.
      const std::string lines = ended.out.substr(0, ended.out.find("\n\n"));
      EXPECT_EQ(summary.out.substr(0, summary.out.find("\n\n")), lines);
    }
  }
}

// --otimo on an instance that takes a minute or more: its time limit gives the line of the bound,
// and Ctrl-C ends the solve at once.
TEST(CliEscalaProgram, TheProofCutShortByItsLimitOrAStop) {
  DiskFileSource source;
  const Instance slow = ReadInstanceFrom(source, kInstances + "/si175.tsp");
  // Never set, so only the 300 ms limit can end this solve.
  const std::atomic<bool> running{false};
  const OptimumResult limited = ProveOptimum(slow, running, std::chrono::milliseconds(300));
  ASSERT_EQ(limited.status, OptimumResult::Status::TimeLimit);
  // A lower bound may not exceed the length of the shortest tour, 21407 for this instance.
  EXPECT_LE(limited.LowerBound, 21407);

  // Set before the call, so the solve meets the stop at its first look. The five seconds leave
  // room for preparation, yet stay far below a full proof.
  const std::atomic<bool> stopped{true};
  const OptimumResult cancelled = ProveOptimum(slow, stopped);
  EXPECT_EQ(cancelled.status, OptimumResult::Status::Cancelled);
  EXPECT_LT(cancelled.Seconds, 5);

  // Filled in by hand, so the text does not depend on the machine's speed: 600.004 seconds must
  // print as 600.00, and the whole bound 21395 with two decimals.
  OptimumResult result;
  result.status = OptimumResult::Status::TimeLimit;
  result.Seconds = 600.004;
  result.LowerBound = 21395;
  EXPECT_EQ(UnprovedOptimumLine(result),
            "ótimo: não provado em 600.00 s (limite inferior 21395.00)");
}

}  // namespace
