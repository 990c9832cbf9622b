// The command line of vorel-cli: what it asks for, read and checked with the parameter panel's
// own rules and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "src/core/problem/parameters.h"

struct CliOptions {
  std::string File;
  // The colony's parameters, the rule and the local search, with the parameter panel's defaults.
  ColonyParameters Colony;
  std::int64_t Iterations = 1000;
  std::int64_t Trials = 1;
  std::int64_t FirstTrial = 1;
  std::int64_t Jobs = 1;
  std::string CsvPrefix;  // empty: no CSV files
  bool Optimum = false;
  bool Help = false;
  // --resumo: the trials files of blocks to merge instead of a run; the trials they should hold
  // when --primeiro-ensaio or --ensaios say so (FirstTrial, Trials), else those found.
  bool Summary = false;
  std::vector<std::string> SummaryFiles;
  bool SummaryFirstGiven = false;
  bool SummaryTrialsGiven = false;
};

// A command line that cannot be run: one line for standard error, and the exit status 2.
struct CliUsageError {
  std::string Message;
};

// The usage lines, printed after a refusal.
std::string CliSynopsis();

// What -h and --help print: the synopsis, then what every option means and its default.
std::string CliHelp();

// Reads the arguments after the program's name; `cores` is the default number of jobs. Either the
// options or the one line that says what is wrong ("vorel-cli: --p 2: Valor Incorreto!").
std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores);
