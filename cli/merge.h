// vorel-cli --resumo: the trials files of an experiment's blocks, run apart (--primeiro-ensaio) on
// a cluster or on many machines, read back into the trials of one run, which the run's own table
// and trials file then show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/options.h"
#include "cli/report.h"
#include "cli/trials.h"

struct TrialsFile {
  std::string Name;  // as the user gave it, for the messages
  std::string Bytes;
};

struct TrialSpan {
  std::int64_t First = 0;
  std::int64_t Last = 0;
  bool operator==(const TrialSpan&) const = default;
};

struct MergedTrials {
  TrialsColumns Columns;
  std::vector<TrialResult> Results;  // by trial number
  std::vector<TrialSpan> Missing;    // the expected trials that no file holds, in order
};

// The trials an experiment should have: from First (else the smallest found) on, Count of them
// (else up to the largest found).
struct ExpectedTrials {
  std::optional<std::int64_t> First;
  std::optional<std::int64_t> Count;
};

// Merges the files, or says in one line, naming the file and its line, why they are not the
// blocks of one experiment: another algorithm, cities, parameters or optimum; a trial held twice;
// a trial outside the expected ones; no header; not a trials file.
std::variant<MergedTrials, std::string> MergeTrialsFiles(const std::vector<TrialsFile>& files,
                                                         const ExpectedTrials& expected);

// "faltam os ensaios 3, 21–30", "falta o ensaio 7"; empty when none is missing.
std::string MissingTrialsText(const std::vector<TrialSpan>& missing);

// What --resumo prints: what one run of the merged trials prints, its time aside, and then the
// missing trials.
std::string SummaryOutput(const MergedTrials& merged);

// vorel-cli --resumo from reading the files to writing PREFIXO-trials.csv; the exit status.
int RunSummary(const CliOptions& options);
