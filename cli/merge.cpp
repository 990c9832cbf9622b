/*
 * Joins the trials files of one experiment into a single ordered list of results and prints its
 * summary. RunSummary reads all the files into memory, Merger checks them line by line, and
 * SummaryOutput formats what comes back. The first data line becomes the reference for the engine,
 * algorithm, instance and parameters of the lines after it, and the first optimum found does the
 * same for later optima. The first fault ends the merge and travels up as a text, so neither the
 * summary nor the joined file is produced from files that disagree.
 */
#include "cli/merge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <string_view>

#include "cli/experiment.h"
#include "src/core/support/support.h"
#include "toolkit/plain/filesink.h"
#include "toolkit/plain/filesource.h"

namespace {

// Trials files of up to some millions of trials; anything beyond is not one.
constexpr std::size_t kTrialsFileLimit = std::size_t{1} << 30U;
// Fields 0 to 5 are the trial's own result, 6 to 10 describe the experiment, and 11 is the time of
// the best.
constexpr std::size_t kColumns = 12;

// Trials 3 to 7 give "3–7"; a span of a single trial gives just its number.
std::string SpanText(const TrialSpan& span) {
  return span.First == span.Last ? IntText(span.First)
                                 : IntText(span.First) + "–" + IntText(span.Last);
}

// A file's text in a message, cut short where a damaged file would make the line endless; never
// in the middle of a character's bytes.
std::string Clipped(std::string_view text) {
  constexpr std::size_t kLimit = 120;
  if (text.size() <= kLimit) return std::string(text);
  // text[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
  // the cut would split a character, so it moves back to where that character starts.
  std::size_t end = kLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return std::string(text.substr(0, end)) + "…";
}

// The fields are views into the caller's bytes, which must outlive them. Empty fields are kept:
// "a,,b" gives three, and an empty text gives one empty field. There is no quoting, so a separator
// inside a value would shift all the fields after it.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

bool ReadCount(std::string_view text, std::int64_t& value) {
  // Fifteen digits reach 999999999999999 at most, well inside 64 bits, so the later Trial + 1
  // cannot overflow. Signs and spaces are refused by the loop.
  if (text.empty() || text.size() > 15) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

// Exactly the numbers the file writes: what from_chars reads whole, finite.
bool ReadNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so without the test of `end` "12x"
  // would pass as 12. It also accepts "inf" and "nan", which isfinite turns away.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// One data line, parted by use: Result joins the list of trials, while Columns is compared with
// the reference line's.
struct Row {
  TrialResult Result;
  TrialsColumns Columns;
};

// The line's fault, or nothing when `row` holds it.
std::optional<std::string> ReadRow(std::string_view line, Row& row) {
  const std::vector<std::string_view> fields = Split(line, ',');
  // The files written before the time of the best had its column lack the last one.
  if (fields.size() != kColumns && fields.size() != kColumns - 1) {
    return IntText(static_cast<std::int64_t>(fields.size())) + " colunas em vez de " +
           IntText(kColumns);
  }
  // Appended rather than "\"" + Clipped(text): GCC 12 at -O3 takes a literal put before a
  // temporary string for an overlapping copy (a false positive of its -Wrestrict).
  const auto quoted = [](std::string_view text) {
    std::string out = "\"";
    out += Clipped(text);
    out += '"';
    return out;
  };
  TrialResult& r = row.Result;
  // ReadCount lets 0 through, but trials are numbered from 1.
  if (!ReadCount(fields[0], r.Trial) || r.Trial < 1) {
    return "ensaio " + quoted(fields[0]) + " não é um número de ensaio";
  }
  if (!ReadNumber(fields[1], r.Best)) return "melhor " + quoted(fields[1]) + " não é um número";
  if (!ReadCount(fields[2], r.BestIteration)) {
    return "iteracao_do_melhor " + quoted(fields[2]) + " não é um número inteiro";
  }
  if (!ReadCount(fields[3], r.Iterations)) {
    return "iteracoes " + quoted(fields[3]) + " não é um número inteiro";
  }
  if (!ReadNumber(fields[4], r.Seconds) || r.Seconds < 0) {
    return "segundos " + quoted(fields[4]) + " não é um número";
  }
  r.Error = fields[5];
  // A run keeps the trials that ended, by their last iteration or by a fault.
  r.Completed = r.Error.empty();
  // The two arrays run in step with fields 6 to 8. These three must be filled in, since they
  // identify the experiment; the optimum, the engine and the time of the best may be empty.
  const char* names[] = {"algoritmo", "instancia", "parametros"};
  std::string* texts[] = {&row.Columns.Algorithm, &row.Columns.Instance, &row.Columns.Parameters};
  for (std::size_t i = 0; i < 3; ++i) {
    if (fields[6 + i].empty()) return std::string(names[i]) + " vazio";
    *texts[i] = fields[6 + i];
  }
  row.Columns.Optimum.reset();
  if (!fields[9].empty()) {
    double optimum = 0;
    if (!ReadNumber(fields[9], optimum)) return "otimo " + quoted(fields[9]) + " não é um número";
    row.Columns.Optimum = optimum;
  }
  row.Columns.Engine = fields[10];
  r.BestSeconds.reset();
  // The size is tested first because a line of 11 columns has no field 11 to look at.
  if (fields.size() == kColumns && !fields[11].empty()) {
    double seconds = 0;
    if (!ReadNumber(fields[11], seconds) || seconds < 0) {
      return "segundos_do_melhor " + quoted(fields[11]) + " não é um número";
    }
    r.BestSeconds = seconds;
  }
  return std::nullopt;
}

// What a first line that is not the header says of the file.
std::string NoHeaderText(std::string_view line) {
  // ReadFile also passes an empty text for a file of no bytes, so that file and one whose first
  // line is blank get the same message.
  if (line.empty()) return "arquivo vazio";
  if (line.starts_with("ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro")) {
    return "arquivo de ensaios de uma versão anterior do vorel-cli, sem a instância e os "
           "parâmetros";
  }
  const std::vector<std::string_view> fields = Split(line, ',');
  std::int64_t trial = 0;
  // A count followed by at least one more field looks like a data line that lost its header.
  if (fields.size() > 1 && ReadCount(fields[0], trial)) {
    return "falta o cabeçalho do arquivo de ensaios";
  }
  return "não é um arquivo de ensaios do vorel-cli";
}

// Only the items of the parameters that differ, when both name the same ones.
std::pair<std::string, std::string> ParameterDifference(const std::string& a,
                                                        const std::string& b) {
  const std::vector<std::string_view> left = Split(a, ' ');
  const std::vector<std::string_view> right = Split(b, ' ');
  // With a different number of items, or different names at the same place, the items cannot be
  // paired, so both texts are returned whole.
  if (left.size() != right.size()) return {a, b};
  std::string onlyLeft, onlyRight;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].substr(0, left[i].find('=')) != right[i].substr(0, right[i].find('='))) {
      return {a, b};
    }
    // "alfa=1 beta=5" against "alfa=1 beta=3" gives "beta=5" and "beta=3". AddRow calls this only
    // for unequal texts, so some item is left to show.
    if (left[i] == right[i]) continue;
    onlyLeft += (onlyLeft.empty() ? "" : " ") + std::string(left[i]);
    onlyRight += (onlyRight.empty() ? "" : " ") + std::string(right[i]);
  }
  return {onlyLeft, onlyRight};
}

// Where a line was read, kept so that a later fault can point back to it: File indexes the list of
// files, and Line counts from 1.
struct Origin {
  std::size_t File = 0;
  std::int64_t Line = 0;
};

// Serves a single Merge call, since the members only accumulate and the result is moved out at the
// end. It keeps references to the files and the expected trials, which must outlive it.
class Merger {
 public:
  Merger(const std::vector<TrialsFile>& files, const ExpectedTrials& expected)
      : files_(files), expected_(expected) {}

  std::variant<MergedTrials, std::string> Merge() {
    for (std::size_t f = 0; f < files_.size(); ++f) {
      if (auto fault = ReadFile(f)) return *fault;
    }
    // A file with nothing but its header is no fault by itself, so the list may still be empty
    // here, and front() below needs an element.
    if (merged_.Results.empty()) return std::string("vorel-cli: nenhum ensaio nos arquivos");
    std::sort(merged_.Results.begin(), merged_.Results.end(),
              [](const TrialResult& a, const TrialResult& b) { return a.Trial < b.Trial; });
    // `next` is the lowest trial not yet accounted for. With 1 to 10 expected and 1, 2 and 5
    // present, trial 5 finds next at 3 and records 3–4; the end finds it at 6 and records 6–10.
    // With no expected start, gaps count from the lowest trial present.
    std::int64_t next = First().value_or(merged_.Results.front().Trial);
    for (const TrialResult& r : merged_.Results) {
      if (r.Trial > next) merged_.Missing.push_back({next, r.Trial - 1});
      next = r.Trial + 1;
    }
    if (const auto last = Last(); last && next <= *last) merged_.Missing.push_back({next, *last});
    return std::move(merged_);
  }

 private:
  // A count given alone implies a start at trial 1; with neither given there is no lower limit.
  std::optional<std::int64_t> First() const {
    if (expected_.First) return expected_.First;
    if (expected_.Count) return 1;
    return std::nullopt;
  }
  std::optional<std::int64_t> Last() const {
    // The last trial is included: a first of 11 and a count of 10 end at 20.
    if (expected_.Count) return First().value_or(1) + *expected_.Count - 1;
    return std::nullopt;
  }

  std::string Fault(std::size_t file, const std::string& text) const {
    return "vorel-cli: " + files_[file].Name + ": " + text;
  }
  std::string Fault(const Origin& at, const std::string& text) const {
    return Fault(at.File, "linha " + IntText(at.Line) + ": " + text);
  }
  // Where an earlier line is, seen from the line `from`.
  std::string Where(const Origin& earlier, const Origin& from) const {
    if (earlier.File == from.File) return "na linha " + IntText(earlier.Line);
    // Two different indexes with the same name mean that the file was listed twice, which the
    // message then says.
    const std::string& name = files_[earlier.File].Name;
    return "em " + name + (name == files_[from.File].Name ? " (dado duas vezes)" : "");
  }

  std::optional<std::string> ReadFile(std::size_t file) {
    std::string_view bytes = files_[file].Bytes;
    std::int64_t number = 0;
    bool header = false;
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      std::string_view line = bytes.substr(0, end);
      // A last line without a newline takes all the bytes left, which ends the loop.
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
      // Counted before anything is skipped, so that repeated headers and empty lines keep the
      // numbers in messages true to the file.
      ++number;
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!header) {
        if (line != TrialsCsvHeader && line != PreviousTrialsCsvHeader) {
          return Fault(file, NoHeaderText(line));
        }
        header = true;
        continue;
      }
      // Files joined end to end keep their headers; empty lines say nothing.
      if (line.empty() || line == TrialsCsvHeader || line == PreviousTrialsCsvHeader) continue;
      if (auto fault = AddRow(line, {file, number})) return fault;
    }
    // The first line either sets `header` or returns a fault, so this is reached only for a file
    // of no bytes.
    if (!header) return Fault(file, NoHeaderText(""));
    return std::nullopt;
  }

  // Checks one data line against all those before it and stores it only when every check passes.
  // The range and duplicate checks come after the comparisons, so a line from another experiment
  // is reported as such and not as a repeated trial.
  std::optional<std::string> AddRow(std::string_view line, const Origin& at) {
    Row row;
    if (auto fault = ReadRow(line, row)) return Fault(at, *fault);
    const TrialsColumns& columns = row.Columns;
    if (!reference_) {
      reference_ = at;
      merged_.Columns = columns;
      // The optimum is tracked apart, with its own origin, because the first line to give one may
      // come later than the reference line.
      merged_.Columns.Optimum.reset();
    }
    const TrialsColumns& first = merged_.Columns;
    const std::string where = Where(*reference_, at);
    const auto differ = [&](const char* what, std::string_view mine, std::string_view theirs) {
      return Fault(
          at, std::string(what) + " " + Clipped(mine) + ", mas " + Clipped(theirs) + " " + where);
    };
    if (columns.Engine != first.Engine) return differ("motor", columns.Engine, first.Engine);
    if (columns.Algorithm != first.Algorithm) {
      return differ("algoritmo", columns.Algorithm, first.Algorithm);
    }
    if (columns.Instance != first.Instance) {
      return differ("instância", columns.Instance, first.Instance);
    }
    if (columns.Parameters != first.Parameters) {
      const auto [mine, theirs] = ParameterDifference(columns.Parameters, first.Parameters);
      return differ("parâmetros", mine, theirs);
    }
    // A line without an optimum agrees with any other, so files run with and without it can be
    // joined. Two given optima must be exactly equal, with no tolerance.
    if (columns.Optimum) {
      if (!merged_.Columns.Optimum) {
        merged_.Columns.Optimum = columns.Optimum;
        optimumAt_ = at;
      } else if (*columns.Optimum != *merged_.Columns.Optimum) {
        return Fault(at, "ótimo " + ShortestText(*columns.Optimum) + ", mas " +
                             ShortestText(*merged_.Columns.Optimum) + " " + Where(optimumAt_, at));
      }
    }
    const std::int64_t trial = row.Result.Trial;
    const auto low = First();
    const auto high = Last();
    // Whenever `high` is set `low` is too, because First falls back to 1 when there is a count, so
    // *low holds a value in both forms of the message.
    if ((low && trial < *low) || (high && trial > *high)) {
      const std::string expected =
          high ? SpanText({*low, *high}) : "de " + IntText(*low) + " em diante";
      return Fault(at,
                   "o ensaio " + IntText(trial) + " fica fora dos ensaios esperados, " + expected);
    }
    // try_emplace leaves an existing entry alone, so on a duplicate `held` still gives the line
    // that had the trial first.
    if (const auto [held, added] = seen_.try_emplace(trial, at); !added) {
      return Fault(at, "o ensaio " + IntText(trial) + " já está " + Where(held->second, at));
    }
    merged_.Results.push_back(std::move(row.Result));
    return std::nullopt;
  }

  const std::vector<TrialsFile>& files_;
  const ExpectedTrials& expected_;
  MergedTrials merged_;
  // Empty until the first data line of the first file that has one.
  std::optional<Origin> reference_;
  // Means something only once merged_.Columns.Optimum is set.
  Origin optimumAt_;
  // Shared by all the files, so a trial repeated in another file is caught as well as one repeated
  // in its own.
  std::map<std::int64_t, Origin> seen_;
};

}  // namespace

// The string alternative is the fault, already prefixed with the program's name and without a line
// end.
std::variant<MergedTrials, std::string> MergeTrialsFiles(const std::vector<TrialsFile>& files,
                                                         const ExpectedTrials& expected) {
  return Merger(files, expected).Merge();
}

std::string MissingTrialsText(const std::vector<TrialSpan>& missing) {
  if (missing.empty()) return {};
  if (missing.size() == 1 && missing[0].First == missing[0].Last) {
    return "falta o ensaio " + IntText(missing[0].First);
  }
  std::string text = "faltam os ensaios ";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    // Missing spans 3–3 and 6–10 give "faltam os ensaios 3, 6–10".
    text += (i > 0 ? ", " : "") + SpanText(missing[i]);
  }
  return text;
}

std::string SummaryOutput(const MergedTrials& merged) {
  std::string out;
  if (!merged.Columns.Engine.empty()) out = "motor: " + merged.Columns.Engine + "\n";
  out += AlgorithmLine(merged.Columns.Algorithm) + "\n";
  // Each engine's own trial lines, as its run printed them.
  const bool escala = IsEscalaEngine(merged.Columns.Engine);
  for (const TrialResult& result : merged.Results) {
    out += (escala && result.Error.empty() ? EscalaTrialLine(result, merged.Columns.Optimum)
                                           : TrialLine(result)) +
           "\n";
  }
  out += "\n" + SummaryTable(merged.Results, merged.Columns.Optimum);
  // Gaps are only reported: RunSummary still returns 0 when trials are missing.
  const std::string missing = MissingTrialsText(merged.Missing);
  if (!missing.empty()) out += missing + "\n";
  return out;
}

int RunSummary(const CliOptions& options) {
  std::vector<TrialsFile> files;
  for (const std::string& name : options.SummaryFiles) {
    try {
      DiskFileSource source;
      files.push_back({name, source.ReadAll(name, kTrialsFileLimit)});
    } catch (const FileTooLargeError&) {
      std::cerr << "vorel-cli: " << name << ": o arquivo passa do limite de "
                << (kTrialsFileLimit >> 20U) << " MB\n";
      return 1;
    } catch (const ProgramError& error) {
      std::cerr << "vorel-cli: " << name << ": " << error.what() << "\n";
      return 1;
    }
  }
  // Only limits given on the command line restrict the merge; without them any trial numbers are
  // taken.
  ExpectedTrials expected;
  if (options.SummaryFirstGiven) expected.First = options.FirstTrial;
  if (options.SummaryTrialsGiven) expected.Count = options.Trials;
  const auto merged = MergeTrialsFiles(files, expected);
  if (const auto* fault = std::get_if<std::string>(&merged)) {
    std::cerr << *fault << "\n";
    return 1;
  }
  const MergedTrials& trials = std::get<MergedTrials>(merged);
  std::cout << SummaryOutput(trials);
  // The summary is already on standard output by now, so a failed write changes the exit status
  // but not what was printed.
  if (!options.CsvPrefix.empty() &&
      !WriteFile(options.CsvPrefix + "-trials.csv", TrialsCsv(trials.Results, trials.Columns))) {
    return 1;
  }
  return 0;
}
