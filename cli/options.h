// The command line of vorel-cli: what it asks for, read and checked with the parameter panel's
// own rules and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "src/core/problem/setup.h"

struct CliOptions {
  std::string File;
  AlgorithmKind Algorithm = AlgorithmKind::AS;
  bool TwoOpt = false;
  double Alfa = 1.0;
  double Beta = 1.0;
  double Q = 100.0;
  double P = 0.5;
  std::int32_t Ants = 10;
  double C = 1.0e-6;
  double Q0 = 0.9;       // ACS only
  double Elitists = -1;  // EAS only; below 0: as many as the cities
  std::int64_t Iterations = 1000;
  std::int64_t Trials = 1;
  std::int64_t FirstTrial = 1;
  std::int64_t Jobs = 1;
  std::string CsvPrefix;  // empty: no CSV files
  bool Optimum = false;
  bool Help = false;
};

// A command line that cannot be run: one line for standard error, and the exit status 2.
struct CliUsageError {
  std::string Message;
};

inline constexpr const char* CliSynopsis =
    "uso: vorel-cli ARQUIVO [--algoritmo as|eas|mmas|acs] [--2opt] [--alfa A] [--beta B]\n"
    "                 [--q Q] [--p P] [--formigas M] [--c C] [--q0 Q0] [--e E]\n"
    "                 [--iteracoes K] [--ensaios R] [--primeiro-ensaio R0] [--tarefas J]\n"
    "                 [--csv PREFIXO] [--otimo]\n";

// What -h and --help print: the synopsis, then what every option means and its default.
std::string CliHelp();

// Reads the arguments after the program's name; `cores` is the default number of jobs. Either the
// options or the one line that says what is wrong ("vorel-cli: --p 2: Valor Incorreto!").
std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores);
