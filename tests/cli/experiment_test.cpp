// The texts that tell one experiment's trials files from another's: the cities and the
// parameters, each changing with every value that changes a trial and with nothing else.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "cli/escala.h"
#include "cli/experiment.h"
#include "cli/options.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"

namespace {

// Checks the texts by building city lists and argument lists in memory and comparing the keys made
// from them with one another or with literal text. Both parameter tests take the same path: the
// case's arguments are put behind a.tsp, ParseCliOptions turns them into CliOptions, and the key
// is made from those, on escala together with the settings from EscalaSettingsFor. The last test
// takes doubles through ShortestText and back. The tests share no state and can run in any order.
TEST(CliExperiment, TheKeysTellExperimentsApart) {
  const CityList square = ListOf(kSquare);
  EXPECT_EQ(InstanceKey(square), InstanceKey(ListOf(kSquare)));
  EXPECT_EQ(InstanceKey(square).rfind("4:", 0), 0U) << InstanceKey(square);
  // The city count, the colon and sixteen more characters: 1 + 1 + 16 = 18.
  EXPECT_EQ(InstanceKey(square).size(), 18U);
  EXPECT_EQ(InstanceKey(ListOf({{-0.0, 0}, {3, 0}, {0, 4}})),
            InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4}})));
  // The same triangle with x and y exchanged: the distances stay 3, 4 and 5, yet the key differs.
  EXPECT_NE(InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4}})),
            InstanceKey(ListOf({{0, 0}, {0, 3}, {4, 0}})));
  EXPECT_NE(InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4}})),
            InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4.000000000000001}})));
  EXPECT_NE(InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4}})),
            InstanceKey(ListOf({{0, 0}, {3, 0}, {0, 4}, {0, 0}})));

  // A value that the chosen rule does not read stays out: the third case gives q0 and e to the
  // default rule and neither shows. A default is written as its number, so eas alone and eas with
  // --e 4 share a key.
  const struct {
    std::vector<std::string> arguments;
    const char* key;
  } cases[] = {
      {{}, "alfa=1 beta=1 q=100 p=0.5 formigas=10 c=1e-06 iteracoes=1000"},
      {{"--beta", "5", "--iteracoes", "5000", "--ensaios", "7", "--primeiro-ensaio", "3",
        "--tarefas", "2", "--otimo", "--csv", "x"},
       "alfa=1 beta=5 q=100 p=0.5 formigas=10 c=1e-06 iteracoes=5000"},
      {{"--alfa", "0.1", "--q0", "0.5", "--e", "3"},
       "alfa=0.1 beta=1 q=100 p=0.5 formigas=10 c=1e-06 iteracoes=1000"},
      {{"--algoritmo", "eas"}, "alfa=1 beta=1 q=100 p=0.5 formigas=10 c=1e-06 e=4 iteracoes=1000"},
      {{"--algoritmo", "eas", "--e", "4"},
       "alfa=1 beta=1 q=100 p=0.5 formigas=10 c=1e-06 e=4 iteracoes=1000"},
      {{"--algoritmo", "mmas", "--p", "0.98", "--q", "5", "--c", "2", "--2opt"},
       "alfa=1 beta=1 p=0.98 formigas=10 iteracoes=1000"},
      {{"--algoritmo", "acs", "--q0", "0.75"},
       "alfa=1 beta=1 p=0.5 formigas=10 q0=0.75 "
       "iteracoes=1000"},
      {{"--algoritmo", "ras", "--w", "4"},
       "alfa=1 beta=1 q=100 p=0.5 formigas=10 c=1e-06 w=4 iteracoes=1000"},
      {{"--algoritmo", "bwas", "--q", "1", "--q0", "0.5"},
       "alfa=1 beta=1 q=1 p=0.5 formigas=10 c=1e-06 iteracoes=1000"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"a.tsp"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto parsed = ParseCliOptions(arguments, 4);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << c.key;
    EXPECT_EQ(ParametersKey(std::get<CliOptions>(parsed), square), c.key);
  }
}

// On the escala engine too, the key holds each value the rule reads, and the engine gets it.
TEST(CliExperiment, TheEscalaKeyHoldsWhatTheRuleReads) {
  // The parts begin with a space so that they match from the start of a name; those that must be
  // absent stop at the equals sign, so no value can hide there.
  const struct {
    std::vector<std::string> arguments;
    const char* part;  // in the key, or nowhere in it with `held` false
    bool held;
  } cases[] = {
      {{"--algoritmo", "acs", "--q0", "0.7"}, " q0=0.7 ", true},
      {{"--algoritmo", "mmas", "--q0", "0.7"}, " q0=", false},
      {{"--algoritmo", "ras", "--w", "3"}, " w=3 ", true},
      {{"--algoritmo", "bwas", "--q", "2"}, " q=2 ", true},
      {{"--algoritmo", "bwas", "--w", "3"}, " w=", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"a.tsp", "--motor", "escala"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto parsed = ParseCliOptions(arguments, 4);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << c.part;
    const CliOptions& options = std::get<CliOptions>(parsed);
    const EscalaSettings settings = EscalaSettingsFor(options, 1);
    const std::string key = EscalaParametersKey(options, settings);
    EXPECT_EQ(key.find(c.part) != std::string::npos, c.held) << key;
    EXPECT_EQ(settings.RankWeight, options.Colony.RankWeight);
  }
}

// Every double, subnormal and extreme ones too, reads back from its text to the same bits, as
// the merge reads the trials files.
TEST(CliExperiment, NumbersReadBackToTheSameDouble) {
  for (const double value : {0.1 + 0.2, 423.7405631332029, 5e-324, 2.2250738585072014e-308,
                             1.7976931348623157e308, -0.0, 1e-6}) {
    const std::string text = ShortestText(value);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    // A failed from_chars leaves its target as it was, and 1 is not among the values, so a failure
    // cannot pass for a good read.
    double back = 1;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(read.ptr, text.data() + text.size()) << text;
    // Bytes are compared because == takes 0.0 and -0.0 for equal.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

}  // namespace
