// vorel-cli --resumo: the trials files of an experiment's blocks read back into the trials of one
// run; the files that are not blocks of one experiment refused, naming the file; and the real
// program's merged table and file against one run of all the trials.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "cli/merge.h"
#include "cli/options.h"
#include "cli/report.h"
#include "tests/support/builders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds trials files in memory, hands them to MergeTrialsFiles and compares the merged trials, or
// the one-line refusal, with what each case lists. The result is a variant of the two, so the
// tests find out which one it holds before they read it. SummaryOutput then turns merged trials
// into the printed text. These columns are the ones blocks share unless With or WithOptimum
// changes one. The fixture near the end does the same with the real program: RunBlock leaves files
// in a temporary folder, and a later --resumo run reads them, so the blocks have to run first.
const TrialsColumns kAs{"AS", "30:00000000000000aa", "alfa=1 beta=5 iteracoes=100", std::nullopt};

TrialResult Done(std::int64_t trial, double best, std::int64_t bestIteration = 10) {
  TrialResult r;
  r.Trial = trial;
  r.Completed = true;
  r.Best = best;
  r.BestIteration = bestIteration;
  r.Iterations = 100;
  r.Seconds = 0.125 * static_cast<double>(trial);
  return r;
}

// A block's file: trials first .. first + count - 1, with bests that differ from trial to trial.
std::string Block(std::int64_t first, std::int64_t count, const TrialsColumns& columns = kAs) {
  std::vector<TrialResult> results;
  for (std::int64_t t = first; t < first + count; ++t) {
    // The trial number is also the iteration of the best, so trial 4 has best 420.4 at iteration
    // 4. A trial that lands in the wrong place shows up in both values.
    results.push_back(Done(t, 420 + 0.1 * static_cast<double>(t), t));
  }
  return TrialsCsv(results, columns);
}

// The pointer to member lets a case change one text column while the others stay those of kAs, so
// a refusal can come from that column alone. The optimum is not a string, hence the separate
// WithOptimum.
TrialsColumns With(std::string TrialsColumns::*field, const std::string& value) {
  TrialsColumns columns = kAs;
  columns.*field = value;
  return columns;
}

TrialsColumns WithOptimum(double optimum) {
  TrialsColumns columns = kAs;
  columns.Optimum = optimum;
  return columns;
}

// The line end is part of it, so its size is also the offset at which a block's first trial
// begins; one case below cuts the header off that way.
const std::string kHeader = std::string(TrialsCsvHeader) + "\n";

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The start of an executable: bytes, a NUL, and by chance a comma and a line end.
const char kElf[] =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0,\n";

// The numbers keep the order of the merged results, so comparing them with a list checks the
// sorting as well as the contents.
std::vector<std::int64_t> TrialNumbers(const MergedTrials& merged) {
  std::vector<std::int64_t> numbers;
  for (const TrialResult& r : merged.Results) numbers.push_back(r.Trial);
  return numbers;
}

// Both ends belong to the list: Span(6, 8) gives 6, 7, 8. A last number below the first gives an
// empty list.
std::vector<std::int64_t> Span(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t t = first; t <= last; ++t) numbers.push_back(t);
  return numbers;
}

TEST(CliSummary, GoodFileSetsMergeIntoOneRunsTrials) {
  // The text in the error column is what marks trial 3 as failed. It still counts as a trial that
  // was run: the case expects it among the results and nothing missing.
  const std::string failed = kHeader + "3,0,0,4,0.5,Floating point overflow," + kAs.Algorithm +
                             "," + kAs.Instance + "," + kAs.Parameters + ",,\n";
  const struct {
    const char* what;
    std::vector<TrialsFile> files;
    // An end left empty is taken from the files. Blocks 1–5 and 11–15 without expectations miss
    // 6–10 and nothing after 15, while blocks 1–10 with 20 as the second value miss 11–20.
    ExpectedTrials expected;
    std::vector<std::int64_t> trials;
    // Neighbouring numbers are joined into a range, and a single missing trial takes the singular
    // form. The text is empty when there is no gap.
    std::string missing;
    std::optional<double> optimum;
  } cases[] = {
      {"blocks in any order", {{"b", Block(6, 5)}, {"a", Block(1, 5)}}, {}, Span(1, 10), "", {}},
      {"uneven blocks",
       {{"a", Block(1, 5)}, {"c", Block(11, 10)}, {"b", Block(6, 5)}},
       {},
       Span(1, 20),
       "",
       {}},
      {"a lost block",
       {{"a", Block(1, 5)}, {"c", Block(11, 5)}},
       {},
       {1, 2, 3, 4, 5, 11, 12, 13, 14, 15},
       "faltam os ensaios 6–10",
       {}},
      {"a lost last block, told by --ensaios",
       {{"a", Block(1, 5)}, {"b", Block(6, 5)}},
       ExpectedTrials{std::nullopt, 20},
       Span(1, 10),
       "faltam os ensaios 11–20",
       {}},
      {"gaps everywhere",
       {{"a", Block(3, 2)}, {"b", Block(8, 1)}},
       ExpectedTrials{1, 10},
       {3, 4, 8},
       "faltam os ensaios 1–2, 5–7, 9–10",
       {}},
      {"one trial missing",
       {{"a", Block(1, 2)}, {"b", Block(4, 2)}},
       {},
       {1, 2, 4, 5},
       "falta o "
       "ensaio 3",
       {}},
      {"from --primeiro-ensaio on",
       {{"a", Block(12, 3)}},
       ExpectedTrials{11, std::nullopt},
       Span(12, 14),
       "falta o ensaio 11",
       {}},
      {"a block that ran no trial", {{"a", Block(1, 3)}, {"b", kHeader}}, {}, Span(1, 3), "", {}},
      {"the optimum from the blocks that have it",
       {{"a", Block(1, 2)}, {"b", Block(3, 2, WithOptimum(423.74))}},
       {},
       Span(1, 4),
       "",
       423.74},
      {"files joined end to end, headers and CR LF kept",
       {{"a", WithCrLf(Block(1, 2) + Block(3, 2) + "\n")}},
       {},
       Span(1, 4),
       "",
       {}},
      {"a failed trial", {{"a", Block(1, 2)}, {"b", failed}}, {}, Span(1, 3), "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto merged = MergeTrialsFiles(c.files, c.expected);
    // A refusal is recorded with its message and the loop goes on, so one bad case does not hide
    // the rest, and the std::get below is reached only when the variant holds merged trials.
    if (const auto* fault = std::get_if<std::string>(&merged)) {
      ADD_FAILURE() << *fault;
      continue;
    }
    const MergedTrials& m = std::get<MergedTrials>(merged);
    EXPECT_EQ(TrialNumbers(m), c.trials);
    EXPECT_EQ(MissingTrialsText(m.Missing), c.missing);
    EXPECT_EQ(m.Columns.Algorithm, kAs.Algorithm);
    EXPECT_EQ(m.Columns.Instance, kAs.Instance);
    EXPECT_EQ(m.Columns.Parameters, kAs.Parameters);
    // Both sides are optionals: the blocks without an optimum must give none, and one block that
    // has it is enough to give it to the whole merge.
    EXPECT_EQ(m.Columns.Optimum, c.optimum);
  }
}

TEST(CliSummary, EveryBadFileSetGetsOneLineNamingTheFile) {
  // A good line for trial 1, without its line end. The cases below cut it at fixed offsets: 5
  // drops "1,420", 7 drops "1,420,1", 11 drops "1,420,1,100" and 15 drops the seconds too.
  // Changing the width of a leading value here means changing those offsets. The three commas at
  // the end leave the last three columns empty, and cutting two of them off lets "4x" land in the
  // optimum column.
  const std::string row = "1,420,1,100,0.5,,AS," + kAs.Instance + "," + kAs.Parameters + ",,,";
  const struct {
    const char* what;
    std::vector<TrialsFile> files;
    ExpectedTrials expected;
    std::string message;
  } cases[] = {
      {"another algorithm",
       {{"a.csv", Block(1, 5)}, {"b.csv", Block(6, 5, With(&TrialsColumns::Algorithm, "MMAS"))}},
       {},
       "vorel-cli: b.csv: linha 2: algoritmo MMAS, mas AS em a.csv"},
      {"other cities",
       {{"a.csv", Block(1, 5)},
        {"b.csv", Block(6, 5, With(&TrialsColumns::Instance, "30:00000000000000bb"))}},
       {},
       "vorel-cli: b.csv: linha 2: instância 30:00000000000000bb, mas 30:00000000000000aa em "
       "a.csv"},
      {"other parameters: only those that differ",
       {{"a.csv", Block(1, 5)},
        {"b.csv", Block(6, 5, With(&TrialsColumns::Parameters, "alfa=1 beta=2 iteracoes=100"))}},
       {},
       "vorel-cli: b.csv: linha 2: parâmetros beta=2, mas beta=5 em a.csv"},
      {"parameters of another rule",
       {{"a.csv", Block(1, 5)}, {"b.csv", Block(6, 5, With(&TrialsColumns::Parameters, "x=1"))}},
       {},
       "vorel-cli: b.csv: linha 2: parâmetros x=1, mas alfa=1 beta=5 iteracoes=100 em a.csv"},
      {"another optimum",
       {{"a.csv", Block(1, 5, WithOptimum(423.74))}, {"b.csv", Block(6, 5, WithOptimum(500))}},
       {},
       "vorel-cli: b.csv: linha 2: ótimo 500, mas 423.74 em a.csv"},
      {"a trial twice: a requeued block merged with its first run",
       {{"a.csv", Block(1, 5)}, {"b.csv", Block(6, 5)}, {"c.csv", Block(5, 2)}},
       {},
       "vorel-cli: c.csv: linha 2: o ensaio 5 já está em a.csv"},
      {"a trial twice in one file",
       {{"a.csv", kHeader + row + "\n" + row + "\n"}},
       {},
       "vorel-cli: a.csv: linha 3: o ensaio 1 já está na linha 2"},
      {"a file given twice",
       {{"a.csv", Block(1, 5)}, {"a.csv", Block(1, 5)}},
       {},
       "vorel-cli: a.csv: linha 2: o ensaio 1 já está em a.csv (dado duas vezes)"},
      {"a trial beyond --ensaios",
       {{"a.csv", Block(1, 5)}, {"b.csv", Block(6, 5)}},
       ExpectedTrials{std::nullopt, 8},
       "vorel-cli: b.csv: linha 5: o ensaio 9 fica fora dos ensaios esperados, 1–8"},
      {"a trial before --primeiro-ensaio",
       {{"a.csv", Block(1, 5)}},
       ExpectedTrials{3, std::nullopt},
       "vorel-cli: a.csv: linha 2: o ensaio 1 fica fora dos ensaios esperados, de 3 em diante"},
      {"no header: blocks joined without it",
       {{"a.csv", Block(1, 5)}, {"b.csv", Block(6, 5).substr(kHeader.size())}},
       {},
       "vorel-cli: b.csv: falta o cabeçalho do arquivo de ensaios"},
      {"the history file",
       {{"a-history.csv",
         "ensaio,iteracao,melhor_iteracao,melhor_global,media_iteracao,"
         "fator_ramificacao,algoritmo\n1,1,12,12,12,2,AS\n"}},
       {},
       "vorel-cli: a-history.csv: não é um arquivo de ensaios do vorel-cli"},
      {"a city file",
       {{"a.tsp", "NAME : a\nTYPE : TSP\n"}},
       {},
       "vorel-cli: a.tsp: não é um arquivo de ensaios do vorel-cli"},
      {"bytes that are no text",
       {{"a.bin", std::string(kElf, sizeof kElf - 1)}},
       {},
       "vorel-cli: a.bin: não é um arquivo de ensaios do vorel-cli"},
      {"a trials file without the experiment's columns",
       {{"old.csv",
         "ensaio,melhor,iteracao_do_melhor,iteracoes,segundos,erro,algoritmo\n"
         "1,420,1,100,0.5,,AS\n"}},
       {},
       "vorel-cli: old.csv: arquivo de ensaios de uma versão anterior do vorel-cli, sem a "
       "instância e os parâmetros"},
      {"an empty file", {{"a.csv", ""}}, {}, "vorel-cli: a.csv: arquivo vazio"},
      {"headers alone",
       {{"a.csv", kHeader}, {"b.csv", kHeader}},
       {},
       "vorel-cli: nenhum ensaio nos arquivos"},
      {"a column too few",
       {{"a.csv", kHeader + "1,420,1,100,0.5,,AS,x,y\n"}},
       {},
       "vorel-cli: a.csv: linha 2: 9 colunas em vez de 12"},
      {"a comma too many",
       {{"a.csv", kHeader + row + ",\n"}},
       {},
       "vorel-cli: a.csv: linha 2: 13 colunas em vez de 12"},
      {"trial 0",
       {{"a.csv", kHeader + "0" + row.substr(1) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: ensaio \"0\" não é um número de ensaio"},
      {"a best that is no number",
       {{"a.csv", kHeader + "1,nan" + row.substr(5) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: melhor \"nan\" não é um número"},
      {"a negative iteration",
       {{"a.csv", kHeader + "1,420,-1" + row.substr(7) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: iteracao_do_melhor \"-1\" não é um número inteiro"},
      {"a decimal count of iterations",
       {{"a.csv", kHeader + "1,420,1,1e2" + row.substr(11) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: iteracoes \"1e2\" não é um número inteiro"},
      {"seconds with a space",
       {{"a.csv", kHeader + "1,420,1,100, 0.5" + row.substr(15) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: segundos \" 0.5\" não é um número"},
      {"no algorithm",
       {{"a.csv", kHeader + "1,420,1,100,0.5,,,x,y,,\n"}},
       {},
       "vorel-cli: a.csv: linha 2: algoritmo vazio"},
      {"a damaged line, its text cut short",
       {{"a.csv", kHeader + "1,4" + std::string(200, 'x') + row.substr(5) + "\n"}},
       {},
       "vorel-cli: a.csv: linha 2: melhor \"4" + std::string(119, 'x') + "…\" não é um número"},
      {"an optimum that is no number",
       {{"a.csv", kHeader + row.substr(0, row.size() - 2) + "4x,,\n"}},
       {},
       "vorel-cli: a.csv: linha 2: otimo \"4x\" não é um número"},
      {"a negative time of the best",
       {{"a.csv", kHeader + row + "-1\n"}},
       {},
       "vorel-cli: a.csv: linha 2: segundos_do_melhor \"-1\" não é um número"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto merged = MergeTrialsFiles(c.files, c.expected);
    const auto* fault = std::get_if<std::string>(&merged);
    // This has to stop the test, because the next line reads through the pointer, which is null
    // when the files were merged.
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(*fault, c.message);
  }
}

// The file's shortest round-trip numbers read back bit for bit: the merged file is the blocks'
// bytes, and the table is computed from the very values the trials ended with.
TEST(CliSummary, TheValuesReadBackAreThoseWritten) {
  // The bests are chosen to need many digits or a large exponent: 0.1 + 0.2 is not the double 0.3,
  // and 1e-300 would vanish in any fixed number of decimals.
  std::vector<TrialResult> results = {Done(1, 0.1 + 0.2), Done(2, 1e-300), Done(3, 4.5e15 / 7),
                                      Done(4, 423.74056313320294)};
  // The third trial becomes a failed one that stopped after 17 iterations. Its best is left in
  // place, and the loop below expects that value back too.
  results[2].Completed = false;
  results[2].Error = "Floating point overflow";
  results[2].Iterations = 17;
  results[3].Seconds = 2.2250738585072014e-308;
  const TrialsColumns columns = WithOptimum(423.7405631332029);
  const std::string bytes = TrialsCsv(results, columns);
  const auto merged = MergeTrialsFiles({{"a", bytes}}, {});
  // The text after << is evaluated only when the assertion fails, and then the variant does hold
  // the string. Evaluated at any other time, std::get would throw.
  ASSERT_TRUE(std::holds_alternative<MergedTrials>(merged)) << std::get<std::string>(merged);
  const MergedTrials& m = std::get<MergedTrials>(merged);
  // The loop runs over the size of the original list and indexes the merged one with it, so
  // different sizes must end the test here.
  ASSERT_EQ(m.Results.size(), results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(std::memcmp(&m.Results[i].Best, &results[i].Best, sizeof(double)), 0) << i;
    EXPECT_EQ(m.Results[i].Seconds, results[i].Seconds) << i;
    EXPECT_EQ(m.Results[i].Completed, results[i].Completed) << i;
    EXPECT_EQ(m.Results[i].Error, results[i].Error) << i;
    EXPECT_EQ(m.Results[i].Iterations, results[i].Iterations) << i;
    EXPECT_EQ(TrialLine(m.Results[i]), TrialLine(results[i])) << i;
  }
  // Writing the merged trials again closes the circle: a value, column or line order changed by
  // the reading would change the bytes.
  EXPECT_EQ(TrialsCsv(m.Results, m.Columns), bytes);
  // The expected table is computed from the trials in memory, not from those read back. These
  // columns name no engine, so the output begins with the algorithm and has no motor line.
  EXPECT_EQ(SummaryOutput(m), "algoritmo: AS\n" + TrialLine(results[0]) + "\n" +
                                  TrialLine(results[1]) + "\n" + TrialLine(results[2]) + "\n" +
                                  TrialLine(results[3]) + "\n\n" +
                                  SummaryTable(results, 423.7405631332029));
}

// The escala engine's trials print as its run printed them, with the gap and the time of the best;
// a file written before that time had its column still merges, its lines without it.
TEST(CliSummary, EscalaTrialsPrintAsTheirRunPrintedThem) {
  std::vector<TrialResult> results = {Done(1, 430.5, 7), Done(2, 426, 12)};
  results[0].BestSeconds = 0.25;
  results[1].BestSeconds = 1.5;
  const TrialsColumns columns{"MMAS + 2-opt + Or-opt", "51:00000000000000bb", "alfa=1", 426,
                              "escala; distâncias: EUC_2D (TSPLIB)"};
  const std::string bytes = TrialsCsv(results, columns);
  const std::string lead =
      "motor: escala; distâncias: EUC_2D (TSPLIB)\nalgoritmo: MMAS + 2-opt + Or-opt\n";
  const auto merged = MergeTrialsFiles({{"a", bytes}}, {});
  ASSERT_TRUE(std::holds_alternative<MergedTrials>(merged)) << std::get<std::string>(merged);
  const MergedTrials& m = std::get<MergedTrials>(merged);
  // The percentage is the distance from the optimum: (430.5 - 426) / 426 is 0.01056, shown as 1.06
  // %, and a best of 426 gives 0.00 %. The 0.125 s of trial 1 lies halfway between two texts and
  // prints as 0.12.
  EXPECT_EQ(SummaryOutput(m), lead +
                                  "ensaio 1: melhor 430.50 (1.06 %) na iteração 7 aos 0.25 s, "
                                  "0.12 s\n"
                                  "ensaio 2: melhor 426.00 (0.00 %) na iteração 12 aos 1.50 s, "
                                  "0.25 s\n\n" +
                                  SummaryTable(results, 426));
  EXPECT_EQ(TrialsCsv(m.Results, m.Columns), bytes);

  // The previous header and lines without their last column.
  std::string previous = std::string(PreviousTrialsCsvHeader) + "\n";
  // The walk starts behind the current header and cuts each line at its last comma, which removes
  // the time of the best. It relies on that value containing no comma and on the text ending with
  // a line end, since the next start is taken from the position of the one just found.
  for (std::size_t at = bytes.find('\n') + 1; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end - at);
    previous += line.substr(0, line.rfind(',')) + "\n";
    at = end + 1;
  }
  const auto older = MergeTrialsFiles({{"old", previous}}, {});
  ASSERT_TRUE(std::holds_alternative<MergedTrials>(older)) << std::get<std::string>(older);
  // The optimum column is still there in the older form, so the gap stays in the line and only the
  // "aos 0.25 s" part is gone.
  EXPECT_TRUE(SummaryOutput(std::get<MergedTrials>(older))
                  .starts_with(lead + "ensaio 1: melhor 430.50 (1.06 %) na iteração 7, 0.12 s\n"));
}

TEST(CliSummary, TheOutputIsTheRunsWithTheMissingTrialsLast) {
  const auto merged = MergeTrialsFiles({{"b", Block(4, 1)}, {"a", Block(1, 2)}}, {});
  ASSERT_TRUE(std::holds_alternative<MergedTrials>(merged)) << std::get<std::string>(merged);
  // The mean is (420.1 + 420.2 + 420.4) / 3 = 420.23. The squared deviations add up to 0.0467, and
  // dividing by n - 1 = 2 before the root gives 0.15; dividing by 3 would print 0.12. The mean
  // iteration is (1 + 2 + 4) / 3 = 2.33.
  EXPECT_EQ(SummaryOutput(std::get<MergedTrials>(merged)),
            "algoritmo: AS\n"
            "ensaio 1: melhor 420.10 na iteração 1, 0.12 s\n"
            "ensaio 2: melhor 420.20 na iteração 2, 0.25 s\n"
            "ensaio 4: melhor 420.40 na iteração 4, 0.50 s\n"
            "\n"
            "ensaios             3\n"
            "melhor              420.10\n"
            "média               420.23\n"
            "desvio padrão       0.15\n"
            "pior                420.40\n"
            "iteração média      2.33\n"
            "falta o ensaio 3\n");
}

TEST(CliSummary, TheCommandLine) {
  // The files stand before --resumo, behind it and after other options. All three must be
  // collected in the order given, and the values of --csv, --ensaios and --primeiro-ensaio must
  // not be taken for files.
  const auto parsed =
      ParseCliOptions({"a-trials.csv", "--resumo", "b-trials.csv", "--csv", "m", "--ensaios", "20",
                       "--primeiro-ensaio", "11", "c-trials.csv"},
                      4);
  ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed))
      << std::get<CliUsageError>(parsed).Message;
  const CliOptions& options = std::get<CliOptions>(parsed);
  EXPECT_TRUE(options.Summary);
  EXPECT_EQ(options.SummaryFiles,
            (std::vector<std::string>{"a-trials.csv", "b-trials.csv", "c-trials.csv"}));
  EXPECT_EQ(options.CsvPrefix, "m");
  EXPECT_TRUE(options.SummaryTrialsGiven);
  EXPECT_EQ(options.Trials, 20);
  EXPECT_TRUE(options.SummaryFirstGiven);
  EXPECT_EQ(options.FirstTrial, 11);
  // The two flags tell a number that was typed from one that was not, which the numbers themselves
  // cannot show.
  const CliOptions alone = std::get<CliOptions>(ParseCliOptions({"--resumo", "a"}, 4));
  EXPECT_FALSE(alone.SummaryTrialsGiven);
  EXPECT_FALSE(alone.SummaryFirstGiven);
  // Asking for help lifts the need for files; without --help the same command line is refused
  // below.
  EXPECT_TRUE(std::get<CliOptions>(ParseCliOptions({"--resumo", "--help"}, 4)).Help);

  // An option that exists but has no place beside --resumo gets another message than an unknown
  // one. In the second case "m" belongs to --csv, so no file is left.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } refused[] = {
      {{"--resumo"}, "vorel-cli: --resumo sem arquivos"},
      {{"--resumo", "--csv", "m"}, "vorel-cli: --resumo sem arquivos"},
      {{"--resumo", "a", "--beta", "2"}, "vorel-cli: --beta não vale com --resumo"},
      {{"--resumo", "a", "--otimo"}, "vorel-cli: --otimo não vale com --resumo"},
      {{"--resumo", "a", "--tarefas", "2"}, "vorel-cli: --tarefas não vale com --resumo"},
      {{"--resumo", "a", "--gama"}, "vorel-cli: opção desconhecida --gama"},
      {{"--resumo", "a", "--resumo"}, "vorel-cli: --resumo dado duas vezes"},
      {{"--resumo", "a", "--csv"}, "vorel-cli: --csv sem valor"},
      {{"--resumo", "a", "--csv", ""}, "vorel-cli: --csv sem PREFIXO"},
      {{"--resumo", "a", "--ensaios", "0"},
       "vorel-cli: --ensaios 0: deve estar entre 1 e 10000000"},
      {{"--resumo", "a", "--primeiro-ensaio", "x"},
       "vorel-cli: --primeiro-ensaio x: não é um número inteiro"},
  };
  for (const auto& c : refused) {
    const auto result = ParseCliOptions(c.arguments, 4);
    const auto* error = std::get_if<CliUsageError>(&result);
    ASSERT_NE(error, nullptr) << c.message;
    EXPECT_EQ(error->Message, c.message);
  }
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty text, not an error.
std::string TextOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The output without its clocks: the tempo row, and each trial's seconds.
std::string WithoutTimes(const std::string& output) {
  std::istringstream in(output);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("tempo ")) continue;
    // The last comma and space stand before the seconds, so "ensaio 1: melhor 420.10 na iteração
    // 1, 0.12 s" ends at "iteração 1". The space in the prefix keeps the "ensaios" row of the
    // table out of this.
    if (line.starts_with("ensaio ") && line.ends_with(" s")) line.erase(line.rfind(", "));
    out += line + "\n";
  }
  return out;
}

// The trials file without its segundos column.
std::string WithoutSeconds(const std::string& csv) {
  std::istringstream in(csv);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::size_t at = 0;
    // After four steps this is the comma in front of segundos, and the next comma ends the column:
    // "1,420,1,100,0.5,,AS" becomes "1,420,1,100,,,AS". The search must stop at npos, because npos
    // + 1 wraps to 0 and would start the line again.
    for (int comma = 0; comma < 4 && at != std::string::npos; ++comma) at = line.find(',', at + 1);
    const std::size_t end = line.find(',', at + 1);
    if (at != std::string::npos && end != std::string::npos) line.erase(at + 1, end - at - 1);
    out += line + "\n";
  }
  return out;
}

class CliSummaryProgram : public TempFolderTest {
 protected:
  CliSummaryProgram() : TempFolderTest("vorel-resumo") {}

  Ended Run(const std::vector<std::string>& arguments) const {
    return RunToEnd(VOREL_CLI_PATH, arguments, folder_);
  }

  // Trials first .. first + count - 1 of the experiment, written to PREFIX-trials.csv.
  Ended RunBlock(const std::string& prefix, int first, int count) const {
    std::vector<std::string> arguments = kExperiment;
    // The range and the prefix are added to a copy of the shared arguments, so blocks made here
    // differ in their trials and not in their parameters.
    arguments.insert(arguments.end(), {"--ensaios", std::to_string(count), "--primeiro-ensaio",
                                       std::to_string(first), "--csv", In(prefix)});
    return Run(arguments);
  }

  // The order matters: the refusal test below replaces element 2, the value of --beta.
  const std::vector<std::string> kExperiment = {std::string(VOREL_INSTANCES_DIR) + "/oliver30.tsp",
                                                "--beta",
                                                "5",
                                                "--iteracoes",
                                                "150",
                                                "--otimo",
                                                "--tarefas",
                                                "2"};
};

TEST_F(CliSummaryProgram, BlocksMergedEqualOneRun) {
  const Ended one = RunBlock("one", 1, 20);
  ASSERT_EQ(one.status, 0) << one.err;
  for (const auto& [prefix, first, count] :
       {std::tuple{"b1", 1, 5}, std::tuple{"b2", 6, 5}, std::tuple{"b3", 11, 10}}) {
    const Ended block = RunBlock(prefix, first, count);
    ASSERT_EQ(block.status, 0) << block.err;
  }
  // The blocks are given out of order. With --ensaios 20 a block that got lost would add a line
  // about missing trials, and the comparison with the single run would fail.
  const Ended merged = Run({"--resumo", In("b3-trials.csv"), In("b1-trials.csv"),
                            In("b2-trials.csv"), "--csv", In("m"), "--ensaios", "20"});
  EXPECT_EQ(merged.status, 0);
  EXPECT_EQ(merged.err, "");
  // The row shows that --otimo took effect in the single run, so the comparison below covers the
  // optimum as well.
  EXPECT_NE(one.out.find("\nno ótimo            "), std::string::npos) << one.out;
  EXPECT_EQ(WithoutTimes(merged.out), WithoutTimes(one.out));
  EXPECT_EQ(WithoutSeconds(TextOf(In("m-trials.csv"))),
            WithoutSeconds(TextOf(In("one-trials.csv"))));
  // Makes sure that the comparison above had something to leave out. It also fails on an empty
  // file, whose text is the same with and without seconds.
  EXPECT_NE(WithoutSeconds(TextOf(In("one-trials.csv"))), TextOf(In("one-trials.csv")))
      << "the seconds are left out";

  // A lost block: the rest of the table, and which trials are missing.
  const Ended lost = Run({"--resumo", In("b1-trials.csv"), In("b3-trials.csv"), "--ensaios", "20"});
  // Missing trials are a remark in the output, not a failure: the status stays 0 and the table
  // counts the 5 + 10 = 15 trials found.
  EXPECT_EQ(lost.status, 0) << lost.err;
  EXPECT_NE(lost.out.find("\nensaios             15\n"), std::string::npos) << lost.out;
  EXPECT_TRUE(lost.out.ends_with("\nfaltam os ensaios 6–10\n")) << lost.out;
}

TEST_F(CliSummaryProgram, ARefusedFileSetIsOneLineAndStatusOne) {
  ASSERT_EQ(RunBlock("b1", 1, 3).status, 0);
  std::vector<std::string> other = kExperiment;
  // Beta goes from 5 to 4. The block runs trials 4 to 6, which do not overlap 1 to 3, so the
  // refusal comes from the parameters and not from a repeated trial.
  other[2] = "4";
  other.insert(other.end(), {"--ensaios", "3", "--primeiro-ensaio", "4", "--csv", In("b2")});
  ASSERT_EQ(Run(other).status, 0);
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--resumo", In("b1-trials.csv"), In("b2-trials.csv")},
       "vorel-cli: " + In("b2-trials.csv") + ": linha 2: parâmetros beta=4, mas beta=5 em " +
           In("b1-trials.csv")},
      {{"--resumo", In("b1-trials.csv"), In("none.csv")},
       "vorel-cli: " + In("none.csv") + ": File not found"},
      {{"--resumo", In("b1-history.csv")},
       "vorel-cli: " + In("b1-history.csv") + ": não é um arquivo de ensaios do vorel-cli"},
      {{"--resumo", folder_}, "vorel-cli: " + folder_ + ": File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Ended ended = Run(c.arguments);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, c.message + "\n");
    // A refused set prints no part of the table, so whatever reads the standard output gets
    // nothing.
    EXPECT_EQ(ended.out, "");
  }
  const Ended usage = Run({"--resumo", In("b1-trials.csv"), "--beta", "5"});
  // A wrong command line ends with 2 and shows the synopsis behind its message; files that cannot
  // be merged end with 1 and the message alone.
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "vorel-cli: --beta não vale com --resumo\n" + CliSynopsis());

  // The table is shown; the merged file that cannot be written is said in one line.
  const Ended unwritable = Run({"--resumo", In("b1-trials.csv"), "--csv", In("no-such-folder/m")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.out.find("\nensaios             3\n"), std::string::npos);
  // The line is compared up to the file's name and the colon, leaving the reason behind it open.
  // Counting the line ends below then shows that nothing else was written.
  EXPECT_EQ(unwritable.err.rfind("vorel-cli: " + In("no-such-folder/m-trials.csv") + ": ", 0), 0U)
      << unwritable.err;
  EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1);
}

}  // namespace
