// What vorel-cli prints and writes of its trials: the algorithm's line, a line per trial, the table
// of the experiment, and the two CSV files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/trials.h"
#include "src/core/optimum/optimum.h"

// "algoritmo: MMAS + 2-opt", the first line of the output, ahead of the trials' lines.
std::string AlgorithmLine(const std::string& algorithm);
// A length or a mean with two decimals, "." as the decimal point and a leading zero.
std::string Fixed2(double value);
// "ensaio 3: melhor 423.74 na iteração 812, 0.21 s", or the trial's fault.
std::string TrialLine(const TrialResult& result);
// The escala engine's: "ensaio 1: melhor 426.00 (0.00 %) na iteração 6 aos 0.01 s, 0.10 s", the gap
// with an optimum above 0, the time of the best where it is known.
std::string EscalaTrialLine(const TrialResult& result, std::optional<double> optimum);
// Whether the engine column of a trials file (TrialsColumns::Engine) names the escala engine.
bool IsEscalaEngine(const std::string& engine);
// The table over the trials that completed: their count, best, mean, standard deviation, worst
// and the mean of the iteration that reached each trial's best; with the proved optimum, how
// many trials reached it and the gap of the mean; the number of failed trials.
std::string SummaryTable(const std::vector<TrialResult>& results, std::optional<double> optimum);
// What every line of the trials file says of the experiment besides the algorithm, so that
// vorel-cli --resumo can tell the blocks of one experiment from those of another: the cities
// (InstanceKey), the parameters that change the trials (ParametersKey), and the proved optimum
// when it was asked for. None of them holds a comma.
struct TrialsColumns {
  std::string Algorithm;
  std::string Instance;
  std::string Parameters;
  std::optional<double> Optimum;
  // What the output's first line says after "motor: ", the engine and its distances.
  std::string Engine = {};
};
inline constexpr const char* TrialsCsvHeader =
    "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo,instancia,parametros,otimo,"
    "motor,segundos_do_melhor";
// The header of the files written before the time of the best had its column; --resumo reads them.
inline constexpr const char* PreviousTrialsCsvHeader =
    "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo,instancia,parametros,otimo,"
    "motor";
// PREFIXO-trials.csv and PREFIXO-history.csv: shortest round-trip numbers, "." and LF; every line
// ends with the algorithm's name ("MMAS + 2-opt", never a comma in it, so never quoted), and in the
// trials file then with the instance, the parameters, the optimum (empty when not known), the
// engine and the time that reached the trial's best (empty where it is unknown). When a
// trial's history has blocks, the history file has the columns of HistorySpanHeader after the
// algorithm's, filled on the blocks' lines, which follow each trial's iterations.
std::string TrialsCsv(const std::vector<TrialResult>& results, const TrialsColumns& columns);
std::string TrialHistoryCsv(const std::vector<TrialResult>& results, const std::string& algorithm);

// Writes a file of vorel-cli's through the careful sink; a failure is one line on standard error,
// naming the path, and false.
bool WriteFile(const std::string& path, const std::string& bytes);

enum class CsvOutcome { Written, Failed, Stopped };
// Writes PREFIXO-trials.csv and PREFIXO-history.csv through the careful sink so that they are
// replaced together or not at all: both new files are complete and synced before either old one
// goes. `proceed` is asked once both are ready; when it says no (a stop request came while they
// were written) both old files stay. A failure or a stop is said on standard error, naming the
// files.
CsvOutcome WriteCsvPair(const std::string& prefix, const std::string& trials,
                        const std::string& history, const std::function<bool()>& proceed);

// The gap of a length to the optimum, "0.17 %": a length that equals the optimum up to the
// rounding of its summation order counts as the optimum.
std::string GapText(double length, double optimum);

// The line --otimo prints when the solve did not prove the optimum in its time: "ótimo: não
// provado em 600.00 s (limite inferior 21000.00)"; the gaps then fall back on the known optimum.
std::string UnprovedOptimumLine(const OptimumResult& result);
