/*
 * Builds the text of finished trials, for the screen and for CSV files, and writes files to disk.
 * The builders only return strings: Fixed2 formats numbers for people, ShortestText those of the
 * CSV columns. One tolerance, LengthTolerance, decides both whether a trial reached the optimum
 * and whether a gap starts from zero. The writers take finished strings, and turn a ProgramError
 * into a message on standard error and a returned outcome.
 */
#include "cli/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>

#include "src/core/optimum/optimum.h"
#include "src/core/run/analysis.h"
#include "src/core/support/support.h"
#include "toolkit/plain/filesink.h"

namespace {

// Names padded to one column, counted in characters, not in the bytes of their accents.
void Row(std::string& out, const std::string& name, const std::string& value) {
  std::size_t characters = 0;
  // In UTF-8 every byte after a character's first has the form 10xxxxxx, so those bytes are not
  // counted: "média" has 6 bytes but 5 characters, and gets 15 spaces.
  for (const char c : name) characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  out += name;
  // A name of 20 characters or more still gets one space, which also keeps the subtraction from
  // wrapping below zero.
  out.append(characters < 20 ? 20 - characters : 1, ' ');
  out += value;
  out += '\n';
}

// Whether the trial's best is the optimum, allowing for the order in which a tour's edges are
// summed.
bool Reaches(double best, double optimum) {
  // One-sided: a best below the optimum counts as reaching it too.
  return best <= optimum + LengthTolerance(optimum);
}

}  // namespace

std::string AlgorithmLine(const std::string& algorithm) {
  return "algoritmo: " + algorithm;
}

std::string Fixed2(double value) {
  // The largest double has 309 digits before the point; with a sign, the point and two decimals
  // that makes 313 characters, so the conversion always fits and its error code needs no test.
  std::array<char, 400> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed, 2)
                       .ptr;
  return {buffer.data(), end};
}

std::string TrialLine(const TrialResult& result) {
  std::string line = "ensaio " + IntText(result.Trial) + ": ";
  // The fault is tested first because Best may then hold only what was reached before it, or still
  // its initial 0.
  if (!result.Error.empty()) {
    return line + result.Error + " (após " + IntText(result.Iterations) + " iterações)";
  }
  return line + "melhor " + Fixed2(result.Best) + " na iteração " + IntText(result.BestIteration) +
         ", " + Fixed2(result.Seconds) + " s";
}

std::string EscalaTrialLine(const TrialResult& result, std::optional<double> optimum) {
  std::string line = "ensaio " + IntText(result.Trial) + ": melhor " + Fixed2(result.Best);
  // GapText divides by the optimum, so an optimum of 0 gets no gap.
  if (optimum && *optimum > 0) line += " (" + GapText(result.Best, *optimum) + ")";
  line += " na iteração " + IntText(result.BestIteration);
  if (result.BestSeconds) line += " aos " + Fixed2(*result.BestSeconds) + " s";
  line += ", " + Fixed2(result.Seconds) + " s";
  if (result.Interrupted) line += " (interrompido)";
  return line;
}

bool IsEscalaEngine(const std::string& engine) {
  // A prefix is enough, since the column continues with the distances after the engine's name.
  return engine.starts_with("escala");
}

std::string SummaryTable(const std::vector<TrialResult>& results, std::optional<double> optimum) {
  std::vector<const TrialResult*> done;
  std::int64_t failed = 0;
  for (const TrialResult& r : results) {
    // A trial that neither completed nor has an error, such as an interrupted one, enters neither
    // the statistics nor the failures.
    if (r.Completed) {
      done.push_back(&r);
    } else if (!r.Error.empty()) {
      ++failed;
    }
  }
  std::string out;
  Row(out, "ensaios", IntText(static_cast<std::int64_t>(done.size())));
  if (done.empty() && failed > 0) out += "nenhum ensaio concluído\n";
  // With no completed trial the statistics are skipped, as they would divide by zero.
  if (!done.empty()) {
    double best = done.front()->Best;
    double worst = best;
    double sum = 0;
    double iterations = 0;
    for (const TrialResult* r : done) {
      best = std::min(best, r->Best);
      worst = std::max(worst, r->Best);
      sum += r->Best;
      iterations += static_cast<double>(r->BestIteration);
    }
    const auto n = static_cast<double>(done.size());
    const double mean = sum / n;
    double squares = 0;
    for (const TrialResult* r : done) squares += (r->Best - mean) * (r->Best - mean);
    // The sample deviation, over n - 1: bests of 426 and 430 have mean 428 and squares 4 + 4,
    // giving the root of 8, 2.83. A single trial would divide 0 by 0, so it shows 0.
    const double deviation = done.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
    Row(out, "melhor", Fixed2(best));
    Row(out, "média", Fixed2(mean));
    Row(out, "desvio padrão", Fixed2(deviation));
    Row(out, "pior", Fixed2(worst));
    Row(out, "iteração média", Fixed2(iterations / n));
    // An optimum that is not finite gets a text in place of its number, and no count or gap is
    // worked out from it.
    if (optimum && !std::isfinite(*optimum)) {
      Row(out, "ótimo", OptimumOutOfRangeText);
    } else if (optimum) {
      std::int64_t reached = 0;
      for (const TrialResult* r : done) reached += Reaches(r->Best, *optimum) ? 1 : 0;
      Row(out, "ótimo", Fixed2(*optimum));
      Row(out, "no ótimo", IntText(reached) + " de " + IntText(static_cast<std::int64_t>(n)));
      if (*optimum > 0) Row(out, "diferença média", GapText(mean, *optimum));
    }
  }
  if (failed > 0) Row(out, "falhas", IntText(failed));
  return out;
}

// The algorithm's column and those after it come last, so that scripts written for the files
// without them still find every other column where it was.
std::string TrialsCsv(const std::vector<TrialResult>& results, const TrialsColumns& columns) {
  std::string out = std::string(TrialsCsvHeader) + "\n";
  // These fields are the same on every line, so they are joined once. The text starts with a comma
  // because it follows the error field, and an unknown optimum leaves its field empty.
  const std::string experiment =
      "," + columns.Algorithm + "," + columns.Instance + "," + columns.Parameters + "," +
      (columns.Optimum ? ShortestText(*columns.Optimum) : "") + "," + columns.Engine;
  for (const TrialResult& r : results) {
    out += IntText(r.Trial) + "," + ShortestText(r.Best) + "," + IntText(r.BestIteration) + "," +
           IntText(r.Iterations) + "," + ShortestText(r.Seconds) + "," + r.Error + experiment +
           "," + (r.BestSeconds ? ShortestText(*r.BestSeconds) : "") + "\n";
  }
  return out;
}

std::string TrialHistoryCsv(const std::vector<TrialResult>& results, const std::string& algorithm) {
  // The blocks' columns only where a trial has blocks: up to a million iterations the file stays
  // as it always was.
  const bool spans = std::any_of(results.begin(), results.end(),
                                 [](const TrialResult& r) { return !r.Summaries.empty(); });
  std::string out = std::string("ensaio,") + HistoryCsvHeader + ",algoritmo";
  if (spans) {
    out += ',';
    out += HistorySpanHeader;
  }
  out += '\n';
  for (const TrialResult& r : results) {
    // The iteration number is not taken from the record but counted here, starting again at 1 for
    // each trial.
    std::int64_t k = 0;
    for (const IterationRecord& record : r.History) {
      out += IntText(r.Trial);
      out += ',';
      AppendHistoryCsvRow(out, ++k, record);
      out += ',';
      out += algorithm;
      // Two empty fields under the span columns, so that iteration lines have as many fields as
      // the blocks' lines.
      if (spans) out += ",,";
      out += '\n';
    }
    for (const IterationSummary& summary : r.Summaries) {
      out += IntText(r.Trial);
      out += ',';
      AppendHistoryCsvRow(out, summary);
      out += ',';
      out += algorithm;
      out += ',';
      AppendHistorySpan(out, summary);
      out += '\n';
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  try {
    DiskFileSink sink;
    WriteBinaryFile(sink, path, bytes);
    return true;
  } catch (const ProgramError& error) {
    // Only a ProgramError becomes false; any other exception goes on to the caller.
    std::cerr << "vorel-cli: " << path << ": " << error.what() << "\n";
    return false;
  }
}

CsvOutcome WriteCsvPair(const std::string& prefix, const std::string& trials,
                        const std::string& history, const std::function<bool()>& proceed) {
  const std::string paths[] = {prefix + "-trials.csv", prefix + "-history.csv"};
  const std::string* bytes[] = {&trials, &history};
  DiskFileSink sinks[2];
  // Declared outside the try so that the handler can tell which file was being created or written.
  std::size_t at = 0;
  try {
    for (; at < 2; ++at) {
      sinks[at].Create(paths[at]);
      sinks[at].Write(*bytes[at]);
    }
    // Neither file is closed before both are fully written. A false result means that proceed said
    // no, and control falls through to the message at the end.
    if (CloseTogether({&sinks[0], &sinks[1]}, proceed)) return CsvOutcome::Written;
  } catch (const FileGroupError& error) {
    std::cerr << "vorel-cli: " << paths[error.Failed()] << ": " << error.what() << "\n";
    // If one file had already taken its new contents when the other failed, the pair on disk is
    // mixed, and the user is told which one changed.
    for (const std::size_t replaced : error.Replaced()) {
      std::cerr << "vorel-cli: " << paths[replaced]
                << " já foi substituído; os dois arquivos não são do mesmo experimento\n";
    }
    return CsvOutcome::Failed;
  } catch (const ProgramError& error) {
    // Creating or writing: the sinks not yet closed drop their new files as they go.
    std::cerr << "vorel-cli: " << paths[std::min<std::size_t>(at, 1)] << ": " << error.what()
              << "\n";
    return CsvOutcome::Failed;
  }
  std::cerr << "vorel-cli: " << paths[0] << ", " << paths[1]
            << ": interrompido durante a gravação; os arquivos anteriores ficam como estavam\n";
  return CsvOutcome::Stopped;
}

std::string GapText(double length, double optimum) {
  // A length within the tolerance or below the optimum is raised to at least the optimum, so the
  // gap is not negative. For example, 426.71 against 426 gives 0.71 / 426 * 100, shown as "0.17
  // %". The optimum must be above 0, which the callers here check first.
  if (length <= optimum + LengthTolerance(optimum)) length = std::max(length, optimum);
  const double gap = (length - optimum) / optimum * 100;
  // A gap that rounds to nothing shows as nothing, never as "-0.00".
  return Fixed2(std::abs(gap) < 0.005 ? 0.0 : gap) + " %";
}

std::string UnprovedOptimumLine(const OptimumResult& result) {
  std::string line = "ótimo: não provado em ";
  line += Fixed2(result.Seconds);
  line += " s (limite inferior ";
  // A bound that is not finite is replaced by the same text the table uses for such an optimum.
  line += std::isfinite(result.LowerBound) ? Fixed2(result.LowerBound) : OptimumOutOfRangeText;
  line += ")";
  return line;
}
