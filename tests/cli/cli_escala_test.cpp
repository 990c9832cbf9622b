// vorel-cli's engines: which one runs, the options each refuses, and a real run of the engine for
// large instances on shipped TSPLIB files.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kInstances = VOREL_INSTANCES_DIR;

std::variant<CliOptions, CliUsageError> Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "a.tsp");
  return ParseCliOptions(arguments, 4);
}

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
    const auto* refused = std::get_if<CliUsageError>(&parsed);
    ASSERT_NE(refused, nullptr) << c.message;
    EXPECT_EQ(refused->Message, c.message);
  }
}

// The engine follows the file's size unless --motor says; each refuses what is not its own.
TEST(CliEngineOptions, TheEngineAndWhatItRefuses) {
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
      {{"--busca-local", "oropt"},
       30,
       std::nullopt,
       "vorel-cli: --busca-local oropt: o motor exato tem só 2opt"},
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
      {{"--otimo"},
       100,
       std::nullopt,
       "vorel-cli: --otimo: o ótimo provado é do motor exato, até 42 cidades; use "
       "--otimo-conhecido L"},
  };
  for (const auto& c : cases) {
    auto parsed = Parse(c.arguments);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << c.message;
    CliOptions& options = std::get<CliOptions>(parsed);
    const auto refused = ResolveEngine(options, c.cities);
    if (c.engine) {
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
  const auto Run = [&folder](const std::vector<std::string>& arguments) {
    return RunToEnd(VOREL_CLI_PATH, arguments, folder.Path());
  };
  const Ended ended = Run({kInstances + "/eil51.tsp", "--iteracoes", "30", "--ensaios", "2",
                           "--tarefas", "2", "--formigas", "8", "--rota", tour, "--svg", svg});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.out.rfind("motor: escala; distâncias: EUC_2D (TSPLIB)\n"
                            "algoritmo: MMAS + 3-opt + Or-opt\nensaio 1: melhor ",
                            0),
            0U)
      << ended.out;
  EXPECT_NE(ended.out.find("ótimo               426.00\n"), std::string::npos) << ended.out;
  EXPECT_TRUE(std::filesystem::exists(tour));
  EXPECT_TRUE(std::filesystem::exists(svg));

  // An EXPLICIT file on the window's engine: the same notice as the window's.
  const Ended explicitFile = Run({kInstances + "/bayg29.tsp", "--iteracoes", "3"});
  EXPECT_EQ(explicitFile.status, 0) << explicitFile.err;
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

  const Ended refused = Run({kInstances + "/eil51.tsp", "--algoritmo", "acs"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "vorel-cli: --algoritmo acs: ainda não disponível no motor escala\n");
}

}  // namespace
