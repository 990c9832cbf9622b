// The command line of vorel-cli: what it asks for, read and checked with the parameter panel's
// own rules and messages.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "src/core/problem/parameters.h"

// Which engine runs the trials: the window's exact one up to 42 cities, the one for instances of
// any size above that, unless --motor says.
enum class CliEngine { Automatic, Exact, Escala };
// How edges are measured: as the file defines them (escala's default), or by the plain real
// distances of the window (the only ones the exact engine takes).
enum class CliDistances { Automatic, File, Euclidean };
// How escala's ants build their tours.
enum class CliConstruction { Automatic, Complete, Focused };

struct CliOptions {
  std::string File;
  // The colony's parameters, the rule and the local search, with the parameter panel's defaults.
  ColonyParameters Colony;
  // The options given on the command line, by name ("--p"): escala's own defaults stand in for the
  // others.
  std::vector<std::string> Given;
  CliEngine Engine = CliEngine::Automatic;
  CliDistances Distances = CliDistances::Automatic;
  CliConstruction Construction = CliConstruction::Automatic;
  std::int64_t Candidates = 20;  // escala: each city's nearest cities that the ants choose among
  std::int64_t Neighbours = 10;  // escala: the local search's neighbours, at most Candidates
  double Seconds = 0;            // each trial's time, when above 0
  std::optional<double> Target;  // a trial ends once its best is at most this
  std::optional<double> KnownOptimum;  // the length the gaps are measured from
  std::string TourPath;                // the experiment's best tour, as a TSPLIB tour file
  std::string SvgPath;                 // a picture of it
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

  // The values as typed, for refusals made once the engine is known.
  std::map<ParameterField, std::string> Typed;

  bool WasGiven(const std::string& option) const;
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

// Once the file is read and its cities counted: the engine and its distances chosen where the
// options left them open, and what that engine refuses of the options (exit status 2).
std::optional<CliUsageError> ResolveEngine(CliOptions& options, int cities);
