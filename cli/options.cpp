/*
 * Turns the command line into a CliOptions, or into a one-line refusal in Portuguese, and builds
 * the usage and help texts. Parsing walks the arguments once, and a line that holds --resumo
 * anywhere goes to a separate reader with its own short list of options. Whatever depends on the
 * number of cities waits for ResolveEngine, which must run after parsing and completes the same
 * options in place. The two stages share Given, the options the user wrote, and Typed, the texts
 * quoted in later refusals. The small readers return an empty optional on success and turn a
 * ProgramError into a refusal.
 */
#include "cli/options.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "src/core/exact/algorithms.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/setup.h"
#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/search/twoopt.h"
#include "src/core/support/support.h"

namespace {

// Bounds the counts that ReadCount reads, except --tarefas. It must stay below the largest 32-bit
// integer, because ReadCount parses into an int32 before it compares.
constexpr std::int64_t kCountLimit = 10'000'000;
constexpr std::int64_t kJobLimit = 1024;
// The widest range of --formigas, tested while parsing. The exact engine's own limit is tested in
// ResolveEngine, when the engine is settled.
constexpr std::int32_t kAntLimit = 100000;
// The help's lines end before this column; the descriptions start at the next one.
constexpr std::size_t kHelpWidth = 80;
// The width of the option column. HelpEntry pads up to it, and Wrapped starts the continuation
// lines there, so both must use the same value.
constexpr std::size_t kHelpIndent = 23;

// The shared shape of a refusal that quotes a value: "vorel-cli: --q0 2: message". Refusals
// without a value to quote build their text themselves.
CliUsageError Refusal(const std::string& option, const std::string& value,
                      const std::string& message) {
  return {"vorel-cli: " + option + " " + value + ": " + message};
}

// The option of each field the check may refuse, for its message.
const std::map<ParameterField, std::string> kFieldOptions = {
    {ParameterField::Alfa, "--alfa"},
    {ParameterField::Beta, "--beta"},
    {ParameterField::Q, "--q"},
    {ParameterField::P, "--p"},
    {ParameterField::AntCount, "--formigas"},
    {ParameterField::C, "--c"},
    {ParameterField::Q0, "--q0"},
    {ParameterField::Elitists, "--e"}};

// Shown in place of the general message when the text would be a valid number with a comma, so the
// user learns what to change.
constexpr const char* kUseDotText = "use . como separador decimal";

// A number written with the regional comma, which vorel-cli does not read: "0,5".
bool CommaDecimal(const std::string& value) {
  // A text without a comma is turned away first: "5" could also parse with ',' as separator, and
  // the advice about the separator would then be wrong for it.
  if (value.find(',') == std::string::npos) return false;
  try {
    // The number itself is dropped; what counts is whether the parse throws. "0,5" gives true,
    // while "a,b" gives false and keeps the general message.
    ParseReal(value, ',');
    return true;
  } catch (const ProgramError&) {
    return false;
  }
}

// Decimal digits after an optional sign, however many.
bool AllDigits(const std::string& value) {
  // The conditional covers both sign tests, so i starts at 1 after either sign and at 0 otherwise.
  std::size_t i = value.starts_with('+') || value.starts_with('-') ? 1 : 0;
  // Refuses the empty text and a lone sign, which the loop below would accept because it would
  // find no wrong character.
  if (i == value.size()) return false;
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return true;
}

// A real read as the parameter panel reads it, with the field's range.
std::optional<CliUsageError> ReadReal(const std::string& option, const std::string& value,
                                      ParameterField field, double& target) {
  // Parsing goes into a local, and target is written after both tests, so a refused value leaves
  // the field as it was.
  double read = 0;
  try {
    read = ParseReal(value, '.');
  } catch (const ProgramError&) {
    return Refusal(option, value, CommaDecimal(value) ? kUseDotText : MissingValueText);
  }
  if (!InRange(field, read)) return Refusal(option, value, IncorrectValueText);
  target = read;
  return std::nullopt;
}

// A count of our own: decimal digits only, from 1 (or 0 where allowed) up to the limit.
std::optional<CliUsageError> ReadCount(const std::string& option, const std::string& value,
                                       std::int64_t& target, std::int64_t low, std::int64_t high) {
  // The value is read as 32 bits and widened on assignment. With limits 1 and 1024, "2000" parses
  // and fails the range test, while a text of digits too long for an int32 fails the parse and
  // gets the same range message through AllDigits. On a refusal target keeps its old value.
  std::int32_t read = 0;
  try {
    read = ParseInteger(value);
  } catch (const ProgramError&) {
    // Too many digits for any count is a count out of range, not a text that is none.
    if (AllDigits(value)) {
      return Refusal(option, value, "deve estar entre " + IntText(low) + " e " + IntText(high));
    }
    return Refusal(option, value, "não é um número inteiro");
  }
  // Both bounds are accepted values. The comparison is made in 64 bits, since low and high are
  // int64.
  if (read < low || read > high) {
    return Refusal(option, value, "deve estar entre " + IntText(low) + " e " + IntText(high));
  }
  target = read;
  return std::nullopt;
}

// Changes ASCII letters and no other byte, so the bytes of an accented UTF-8 letter pass through
// intact and the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The rules' names as vorel-cli takes them, those that `keep` chooses, joined: "as, eas", or
// with `last` before the last one, "mmas e acs".
std::string RuleList(
    const std::function<bool(const RuleTraits&)>& keep, const std::string& between,
    const std::string& last,
    const std::function<std::string(const RuleTraits&)>& name = [](const RuleTraits& rule) {
      return Lower(rule.Name);
    }) {
  // The names are collected before joining, because the last separator can be placed only when the
  // number of chosen rules is known. If keep chooses none, the result is empty.
  std::vector<std::string> names;
  for (const RuleTraits& rule : Rules()) {
    if (keep(rule)) names.push_back(name(rule));
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // For three names a, b, c with between ", " and last " e ", i = 1 adds ", " and i = 2 adds " e
    // ", which gives "a, b e c". Two names get just the last separator, and one name gets none.
    if (i > 0) text += i + 1 == names.size() ? last : between;
    text += names[i];
  }
  return text;
}

// Counts UTF-8 characters by skipping continuation bytes, those whose top two bits are 10. "não"
// has 4 bytes and counts as 3, so accented text wraps and aligns by what is seen rather than by
// its size in bytes.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  return count;
}

// `text` wrapped by words after `lead`, the lines after the first indented by `indent`.
std::string Wrapped(const std::string& lead, std::size_t indent, const std::string& text) {
  // The lead is copied as it stands and is not wrapped. Its width is where the first line starts
  // counting, so the first word is placed directly after it with no extra space.
  std::string out = lead;
  std::size_t column = Characters(out);
  bool lineStart = true;
  std::size_t start = 0;
  while (start < text.size()) {
    // Words are split at spaces alone. The end of the text closes the last word.
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::size_t width = Characters(word);
    // The 1 is the space before the word. At column 70 a word of 9 characters reaches 80 and
    // stays; one of 10 would reach 81 and goes to the next line. A word wider than the whole line
    // is not cut: it stands on its own line and runs over.
    if (!lineStart && column + 1 + width > kHelpWidth) {
      out += "\n";
      out.append(indent, ' ');
      column = indent;
      // Marks that nothing follows the indent yet, so the word goes right at the indent; a space
      // here would push the line one column out.
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    lineStart = false;
    // Steps over the space that ended the word. After the last word this passes the end of the
    // text and stops the loop.
    start = end + 1;
  }
  return out + "\n";
}

// One option of the help: its name in the first column, its description wrapped by words under
// the second.
std::string HelpEntry(const std::string& option, const std::string& description) {
  std::string lead = "  " + option;
  const std::size_t column = Characters(lead);
  // Pads to the description column: "  --alfa A" is 10 characters wide and gets 13 spaces. A lead
  // of 23 or more gets a single space. The test must come before the subtraction, which is
  // unsigned and would wrap to a huge number for a lead wider than the column.
  lead.append(column + 1 > kHelpIndent ? 1 : kHelpIndent - column, ' ');
  return Wrapped(lead, kHelpIndent, description);
}

// A choice among named values: the value's index, or a refusal that lists the names.
std::optional<CliUsageError> ReadChoice(const std::string& option, const std::string& value,
                                        const std::vector<std::string>& names, int& chosen) {
  // The match is exact, case included. The index is the position in names, so callers that map it
  // to an enum must keep both in the same order. On a refusal chosen is left alone.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (value == names[i]) {
      chosen = static_cast<int>(i);
      return std::nullopt;
    }
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return Refusal(option, value, "escolha entre " + list);
}

// A real of our own, read with "." and held to `valid`; `range` says what is accepted.
std::optional<CliUsageError> ReadMeasure(const std::string& option, const std::string& value,
                                         const std::function<bool(double)>& valid,
                                         const std::string& range, double& target) {
  // Follows ReadReal, but the range comes from the caller as a predicate, for values that are not
  // colony parameters. The text in range is shown as given, so it has to agree with what valid
  // accepts.
  double read = 0;
  try {
    read = ParseReal(value, '.');
  } catch (const ProgramError&) {
    return Refusal(option, value, CommaDecimal(value) ? kUseDotText : "não é um número");
  }
  if (!valid(read)) return Refusal(option, value, range);
  target = read;
  return std::nullopt;
}

// The check's refusal of the parameters, in the words of the option that holds the refused value.
std::optional<CliUsageError> CheckRefusal(const CliOptions& options,
                                          const ColonyParameters& parameters) {
  // Runs the check over the parameters as a whole, after the readers have tested the values one by
  // one. The parameters come apart from the options so that a caller can pass an altered copy,
  // while the quoted text still comes from options.Typed, which must be filled before the call.
  const ParameterCheck check = CheckParameters(parameters);
  if (check.Verdict == ParameterVerdict::Accepted) return std::nullopt;
  const auto typedText = options.Typed.find(check.Field);
  // at() throws for a field that kFieldOptions lacks, so a field that CheckParameters starts to
  // refuse needs an entry there. A field the user did not type is quoted as an empty text, unless
  // Typed was seeded with its default, as P is.
  return Refusal(kFieldOptions.at(check.Field),
                 typedText != options.Typed.end() ? typedText->second : std::string(),
                 IncorrectValueText);
}

// The options of a run, which --resumo refuses as meaningless rather than unknown.
const std::set<std::string> kRunOptions = {"--algoritmo",   "--2opt",
                                           "--alfa",        "--beta",
                                           "--q",           "--p",
                                           "--formigas",    "--c",
                                           "--q0",          "--e",
                                           "--w",           "--iteracoes",
                                           "--ensaios",     "--tarefas",
                                           "--otimo",       "--primeiro-ensaio",
                                           "--csv",         "--motor",
                                           "--distancias",  "--construcao",
                                           "--busca-local", "--candidatos",
                                           "--vizinhos",    "--tempo",
                                           "--alvo",        "--otimo-conhecido",
                                           "--rota",        "--svg"};

// --resumo: files, and the few options that mean something for files already written.
std::variant<CliOptions, CliUsageError> ParseSummaryOptions(
    const std::vector<std::string>& arguments, std::int64_t cores) {
  CliOptions options;
  options.Summary = true;
  // A core count below 1, such as a 0 for unknown, becomes one job.
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Help ends the reading at once: later arguments are not looked at, but a mistake placed
    // before -h is still reported first.
    if (argument == "-h" || argument == "--help") {
      options.Help = true;
      return options;
    }
    // rfind with position 0 tests for the prefix alone. A lone "--" and names with a single dash
    // count as files, and any number of files may be given here.
    if (argument.rfind("--", 0) != 0 || argument == "--") {
      options.SummaryFiles.push_back(argument);
      continue;
    }
    if (!seen.insert(argument).second) {
      return CliUsageError{"vorel-cli: " + argument + " dado duas vezes"};
    }
    if (argument == "--resumo") continue;
    if (argument != "--csv" && argument != "--ensaios" && argument != "--primeiro-ensaio") {
      // Both cases are refused; the set just decides whether the message says the option is
      // unknown or has no meaning with --resumo. A new run option should be added to it as well as
      // to ParseCliOptions.
      if (!kRunOptions.contains(argument)) {
        return CliUsageError{"vorel-cli: opção desconhecida " + argument};
      }
      return CliUsageError{"vorel-cli: " + argument + " não vale com --resumo"};
    }
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    // Takes the next argument as the value whatever it looks like, and moves i past it so that the
    // loop does not read it again as a file or an option.
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (argument == "--ensaios") {
      refused = ReadCount(argument, value, options.Trials, 1, kCountLimit);
      // Records that the user asked for this number of trials, because Trials alone cannot tell a
      // typed value from its default. The same holds for SummaryFirstGiven below.
      options.SummaryTrialsGiven = true;
    } else if (argument == "--primeiro-ensaio") {
      refused = ReadCount(argument, value, options.FirstTrial, 1, kCountLimit);
      options.SummaryFirstGiven = true;
    } else {
      if (value.empty()) refused = CliUsageError{"vorel-cli: --csv sem PREFIXO"};
      options.CsvPrefix = value;
    }
    // The branches above may already have stored something, but a refusal returns in place of the
    // options, so nothing half read reaches the caller.
    if (refused) return *refused;
  }
  if (options.SummaryFiles.empty()) return CliUsageError{"vorel-cli: --resumo sem arquivos"};
  return options;
}

}  // namespace

// Looks for the option exactly as it was typed. ParseCliOptions fills Given, while the --resumo
// reader does not, so the answer has meaning for a normal run.
bool CliOptions::WasGiven(const std::string& option) const {
  return std::find(Given.begin(), Given.end(), option) != Given.end();
}

// Builds the usage text, with the algorithm names taken from the rule table. The summary form at
// the end is laid out by hand and does not pass through Wrapped.
std::string CliSynopsis() {
  const auto all = [](const RuleTraits&) { return true; };
  std::string options =
      "[--motor exato|escala] [--distancias arquivo|euclidiana] [--algoritmo " +
      RuleList(all, "|", "|") +
      "] [--2opt] [--busca-local L] [--alfa A] [--beta B] [--q Q] [--p P] "
      "[--formigas M] [--c C] [--q0 Q0] [--e E] [--w W] [--construcao "
      "completa|focada] [--candidatos K] [--vizinhos K] [--iteracoes K] [--tempo S] "
      "[--alvo L] [--ensaios R] [--primeiro-ensaio R0] [--tarefas J] "
      "[--csv PREFIXO] [--otimo] [--otimo-conhecido L] [--rota ARQ] [--svg ARQ]";
  // An option and its value stay on one line: the spaces inside brackets do not break.
  constexpr char kKeep = '\x01';
  // Depth is 1 between '[' and ']' and 0 outside. In "[--beta B] [--q Q]" the space before B is
  // replaced and the one between the brackets stays, so a line can break just between options.
  int depth = 0;
  for (char& c : options) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (c == ' ' && depth > 0) c = kKeep;
  }
  // The placeholder is a single byte that counts as one character, so widths are the same as with
  // real spaces. It must be turned back after wrapping, not before.
  std::string synopsis = Wrapped("uso: vorel-cli ARQUIVO ", 17, options);
  std::replace(synopsis.begin(), synopsis.end(), kKeep, ' ');
  return synopsis +
         "     vorel-cli --resumo ARQ-trials.csv... [--primeiro-ensaio R0] [--ensaios R]\n"
         "                 [--csv PREFIXO]\n";
}

// Lists of algorithms come from the traits in the rule table, so a new rule shows up in them
// without a change here. Most defaults, such as "padrão 1000", are plain text and must be edited
// by hand when the values they describe change. HelpEntry and Wrapped do the line breaking, so the
// texts hold no line breaks of their own.
std::string CliHelp() {
  const auto all = [](const RuleTraits&) { return true; };
  const auto readsQ = [](const RuleTraits& rule) { return rule.ReadsQ; };
  const auto readsC = [](const RuleTraits& rule) { return rule.ReadsC; };
  const auto readsQ0 = [](const RuleTraits& rule) { return rule.ReadsQ0; };
  const auto readsE = [](const RuleTraits& rule) { return rule.ReadsElitists; };
  const auto readsW = [](const RuleTraits& rule) { return rule.ReadsRankWeight; };
  // Selects the rules that read neither Q nor C, for the closing paragraph that says where --q and
  // --c are ignored.
  const auto ignoresQ = [](const RuleTraits& rule) { return !rule.ReadsQ && !rule.ReadsC; };
  const auto belowOne = [](const RuleTraits& rule) { return rule.PersistenceBelowOne; };
  const auto described = [](const RuleTraits& rule) {
    return Lower(rule.Name) + " (" + rule.Description + ")";
  };
  // Read from a default-constructed ColonyParameters, so the help names the rule that a run
  // without --algoritmo really starts with.
  const std::string defaultRule = Lower(RuleOf(ColonyParameters{}.Algorithm).Name);
  const std::string maximumAnts = IntText(CityCapacity);
  return CliSynopsis() +
         "\n"
         "Executa R ensaios independentes sobre as cidades de ARQUIVO (o que \"Abrir…\" lê)\n"
         "e mostra uma linha por ensaio e a tabela do experimento.\n"
         "\n" +
         HelpEntry("--motor NOME",
                   "exato, o motor da janela, até " + maximumAnts +
                       " cidades; escala, para instâncias de qualquer tamanho; padrão exato até " +
                       maximumAnts + " cidades e escala acima") +
         HelpEntry(
             "--distancias NOME",
             "arquivo, as distâncias que o arquivo TSPLIB define (EUC_2D, CEIL_2D, ATT, GEO, "
             "MAN_2D, MAX_2D, EXPLICIT); euclidiana, as distâncias reais da janela, as únicas "
             "do motor exato; padrão arquivo no motor escala") +
         HelpEntry("--algoritmo NOME", RuleList(all, ", ", " ou ", described) +
                                           ", em maiúsculas ou minúsculas; padrão " + defaultRule) +
         HelpEntry("--2opt",
                   "melhora o percurso de cada formiga com 2-opt; o mesmo que --busca-local "
                   "2opt") +
         HelpEntry("--busca-local L",
                   "nenhuma, 2opt, oropt, 2opt+oropt, 3opt ou 3opt+oropt, sobre os --vizinhos "
                   "de cada cidade (no motor exato, os " +
                       IntText(TwoOptNeighbours) +
                       " mais próximos, e 2opt é o da janela); padrão nenhuma no motor exato e "
                       "3opt+oropt no escala") +
         HelpEntry("--alfa A", "expoente da trilha; padrão 1") +
         HelpEntry("--beta B", "expoente da visibilidade 1/distância; padrão 1") +
         HelpEntry("--q Q",
                   "constante de depósito (" + RuleList(readsQ, ", ", ", ") + "); padrão 100") +
         HelpEntry("--p P", "persistência da trilha, de 0 a 1, abaixo de 1 em " +
                                RuleList(belowOne, ", ", " e ") + "; padrão 0.5") +
         HelpEntry("--formigas M", "formigas, de 1 a " + maximumAnts + "; padrão 10") +
         HelpEntry("--c C", "trilha inicial (" + RuleList(readsC, ", ", ", ") + "); padrão 1e-6") +
         HelpEntry("--q0 Q0", RuleList(readsQ0, ", ", " e ") +
                                  ": chance de seguir a aresta mais forte, de 0 a 1; padrão 0.9") +
         HelpEntry("--e E", RuleList(readsE, ", ", " e ") +
                                ": peso do depósito do melhor percurso, 0 ou mais; padrão o "
                                "número de cidades") +
         HelpEntry("--w W",
                   RuleList(readsW, ", ", " e ") +
                       ": as W - 1 melhores formigas depositam por classificação, de 1 a " +
                       IntText(RankWeightLimit) + "; padrão 6") +
         HelpEntry("--construcao NOME",
                   "escala: completa, cidade a cidade, ou focada, cada formiga muda poucas arestas "
                   "do melhor percurso; padrão focada") +
         HelpEntry("--candidatos K",
                   "escala: as K cidades mais próximas entre as quais as formigas escolhem, de 1 "
                   "a N - 1; padrão 20") +
         HelpEntry("--vizinhos K",
                   "escala: os vizinhos da busca local, de 1 a --candidatos; padrão 10") +
         HelpEntry("--iteracoes K", "iterações por ensaio; padrão 1000, sem limite com --tempo") +
         HelpEntry("--tempo S",
                   "segundos de cada ensaio; o resultado passa a depender da máquina") +
         HelpEntry("--alvo L", "o ensaio termina quando seu melhor chega a L") +
         HelpEntry("--ensaios R", "ensaios; padrão 1") +
         HelpEntry("--primeiro-ensaio R0",
                   "número do primeiro ensaio; o ensaio r parte do estado aleatório r - 1; "
                   "padrão 1") +
         HelpEntry("--tarefas J",
                   "linhas de execução ao todo, de 1 a " + IntText(kJobLimit) +
                       ": primeiro para ensaios ao mesmo tempo, as restantes para as "
                       "formigas de cada ensaio; padrão o número de núcleos") +
         HelpEntry("--csv PREFIXO", "grava PREFIXO-trials.csv e PREFIXO-history.csv") +
         HelpEntry("--otimo",
                   std::string("calcula o ótimo provado, até ")
                       .append(IntText(OptimumCapacity))
                       .append(" cidades, e compara os ensaios com ele; no motor escala, pela "
                               "métrica do arquivo")) +
         HelpEntry("--otimo-conhecido L",
                   "compara os ensaios com L; sem ele, o melhor conhecido da instância, quando a "
                   "lista o tem") +
         HelpEntry("--rota ARQ", "grava o melhor percurso do experimento como arquivo TSPLIB") +
         HelpEntry("--svg ARQ", "grava uma figura do melhor percurso") +
         HelpEntry("--resumo ARQ...",
                   "lê os PREFIXO-trials.csv de blocos de um mesmo experimento (feitos com "
                   "--primeiro-ensaio) e mostra o que uma só execução de todos os seus ensaios "
                   "mostraria, com o ótimo quando os blocos o calcularam; --csv grava "
                   "PREFIXO-trials.csv com todos eles; --ensaios e --primeiro-ensaio dizem que "
                   "ensaios esperar, para apontar os que faltam") +
         "\n" +
         Wrapped("", 0,
                 "As opções que o algoritmo escolhido não usa são aceitas e ignoradas: --q e --c "
                 "em " +
                     RuleList(ignoresQ, ", ", " e ") + ", --q0 fora de " +
                     RuleList(readsQ0, ", ", " e ") + ", --e fora de " +
                     RuleList(readsE, ", ", " e ") + ", --w fora de " +
                     RuleList(readsW, ", ", " e ") +
                     ". Seus valores são verificados mesmo assim.") +
         "\n" +
         Wrapped("", 0,
                 "Em bwas só o melhor percurso do ensaio deposita, Q / comprimento; as arestas do "
                 "pior percurso da iteração que o melhor não tem evaporam de novo; a cada "
                 "iteração, em média " +
                     ShortestText(BwasMutationChance) +
                     " M / 2 cidades têm uma aresta mudada para mais ou para menos em até " +
                     ShortestText(BwasMutationScale) +
                     " vezes a trilha média do melhor percurso, força que cresce ao longo de " +
                     IntText(BwasMutationRamp) +
                     " iterações; e a trilha volta à inicial (C; no motor escala, Q/((1-P)L) com "
                     "L o percurso inicial) quando o pior percurso difere do melhor em menos "
                     "de " +
                     ShortestText(BwasRestartShare * 100) +
                     " % das arestas (no motor escala com --construcao focada, das arestas que "
                     "uma formiga pode mudar). Os valores recomendados de bwas são --p 0.8, --q 1 "
                     "e --c 5/L, com L o percurso do vizinho mais próximo.");
}

// Reads the arguments of a normal run from left to right and stops at the first refusal. Single
// values are tested as they are read, and conditions that combine values are tested at the end, so
// the order of the options does not matter to them.
std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores) {
  // The whole line is searched before anything is read, because --resumo may follow the files, and
  // in that mode several files are valid and most options are not.
  if (std::find(arguments.begin(), arguments.end(), "--resumo") != arguments.end()) {
    return ParseSummaryOptions(arguments, cores);
  }
  CliOptions options;
  ColonyParameters& colony = options.Colony;
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  // The values as typed, for the refusals that can only be made once the rule is known.
  std::map<ParameterField, std::string> typed = {{ParameterField::P, "0.5"}};
  // Maps each real option to its field, for the range and the quoted text, and to the place that
  // receives the number. The pointers lead into the local options, so the map must not outlive
  // this function.
  const std::map<std::string, std::pair<ParameterField, double*>> reals = {
      {"--alfa", {ParameterField::Alfa, &colony.Alfa}},
      {"--beta", {ParameterField::Beta, &colony.Beta}},
      {"--q", {ParameterField::Q, &colony.Q}},
      {"--c", {ParameterField::C, &colony.C}},
      {"--p", {ParameterField::P, &colony.P}},
      {"--q0", {ParameterField::Q0, &colony.Q0}},
      {"--e", {ParameterField::Elitists, &colony.Elitists}}};

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      options.Help = true;
      return options;
    }
    if (argument.rfind("--", 0) != 0 || argument == "--") {
      // A second file name is refused rather than replacing the first, and the message shows the
      // extra one.
      if (!options.File.empty()) return CliUsageError{"vorel-cli: um só ARQUIVO: " + argument};
      options.File = argument;
      continue;
    }
    if (!seen.insert(argument).second) {
      return CliUsageError{"vorel-cli: " + argument + " dado duas vezes"};
    }
    // Kept for ResolveEngine, which has to tell an option the user wrote from a default of equal
    // value.
    options.Given.push_back(argument);
    // The current argument is already in seen, so testing for the other one finds the pair in
    // either order. Both write colony.Search, and without this the last one would silently win.
    if ((argument == "--2opt" && seen.contains("--busca-local")) ||
        (argument == "--busca-local" && seen.contains("--2opt"))) {
      return CliUsageError{"vorel-cli: --2opt é --busca-local 2opt: dê só um dos dois"};
    }
    // This option and --2opt take no value, so they must be handled before the code below consumes
    // the next argument.
    if (argument == "--otimo") {
      options.Optimum = true;
      continue;
    }
    if (argument == "--2opt") {
      colony.Search = LocalSearch::TwoOpt;
      continue;
    }
    // Tested before the value is taken, so a misspelt last option is reported as unknown and not
    // as lacking a value. A new option needs a place both here and in the chain below: listed here
    // alone, its value would be read and ignored.
    const bool known =
        reals.contains(argument) || argument == "--algoritmo" || argument == "--formigas" ||
        argument == "--w" || argument == "--motor" || argument == "--distancias" ||
        argument == "--construcao" || argument == "--busca-local" || argument == "--candidatos" ||
        argument == "--vizinhos" || argument == "--tempo" || argument == "--alvo" ||
        argument == "--otimo-conhecido" || argument == "--rota" || argument == "--svg" ||
        argument == "--iteracoes" || argument == "--ensaios" || argument == "--primeiro-ensaio" ||
        argument == "--tarefas" || argument == "--csv";
    if (!known) return CliUsageError{"vorel-cli: opção desconhecida " + argument};
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (const auto real = reals.find(argument); real != reals.end()) {
      refused = ReadReal(argument, value, real->second.first, *real->second.second);
      // Stored as typed so that a later refusal quotes "0.50" as the user wrote it, not as a
      // number printed again. This replaces the seeded "0.5" of --p.
      typed[real->second.first] = value;
    } else if (argument == "--algoritmo") {
      if (const RuleTraits* rule = RuleNamed(value)) {
        colony.Algorithm = rule->Kind;
      } else {
        const auto all = [](const RuleTraits&) { return true; };
        refused =
            Refusal(argument, value, "algoritmo desconhecido (" + RuleList(all, ", ", ", ") + ")");
      }
    } else if (argument == "--formigas") {
      try {
        colony.AntCount = ParseInteger(value);
      } catch (const ProgramError&) {
        refused = Refusal(argument, value, MissingValueText);
      }
      // The window's engine takes up to CityCapacity ants, the other many more: which one runs
      // is known once the file is read.
      if (!refused && (colony.AntCount < 1 || colony.AntCount > kAntLimit)) {
        refused = Refusal(argument, value, IncorrectValueText);
      }
      typed[ParameterField::AntCount] = value;
    } else if (argument == "--w") {
      try {
        colony.RankWeight = ParseInteger(value);
      } catch (const ProgramError&) {
        refused = Refusal(argument, value, MissingValueText);
      }
      // Tested here because CheckRefusal has no option name for the rank weight. It runs just when
      // the parse succeeded, so the first refusal is not overwritten.
      if (!refused && !InRange(ParameterField::RankWeight, colony.RankWeight)) {
        refused = Refusal(argument, value, IncorrectValueText);
      }
      typed[ParameterField::RankWeight] = value;
    } else if (argument == "--iteracoes") {
      refused = ReadCount(argument, value, options.Iterations, 1, kCountLimit);
    } else if (argument == "--ensaios") {
      refused = ReadCount(argument, value, options.Trials, 1, kCountLimit);
    } else if (argument == "--primeiro-ensaio") {
      refused = ReadCount(argument, value, options.FirstTrial, 1, kCountLimit);
    } else if (argument == "--tarefas") {
      refused = ReadCount(argument, value, options.Jobs, 1, kJobLimit);
    } else if (argument == "--motor") {
      // Stays 0 when the value is refused, so the line after ReadChoice still sees a valid index;
      // the refusal then returns before the choice is used. The choices below work the same way.
      int chosen = 0;
      refused = ReadChoice(argument, value, {"exato", "escala"}, chosen);
      options.Engine = chosen == 0 ? CliEngine::Exact : CliEngine::Escala;
    } else if (argument == "--distancias") {
      int chosen = 0;
      refused = ReadChoice(argument, value, {"arquivo", "euclidiana"}, chosen);
      options.Distances = chosen == 0 ? CliDistances::File : CliDistances::Euclidean;
    } else if (argument == "--construcao") {
      int chosen = 0;
      refused = ReadChoice(argument, value, {"completa", "focada"}, chosen);
      options.Construction = chosen == 0 ? CliConstruction::Complete : CliConstruction::Focused;
    } else if (argument == "--busca-local") {
      int chosen = 0;
      refused =
          ReadChoice(argument, value,
                     {"nenhuma", "2opt", "oropt", "2opt+oropt", "3opt", "3opt+oropt"}, chosen);
      // Must keep the order of the names above, since the index found there is used here: "3opt"
      // is index 4 and gives ThreeOpt.
      constexpr LocalSearch kSearches[] = {LocalSearch::None,     LocalSearch::TwoOpt,
                                           LocalSearch::OrOpt,    LocalSearch::TwoOptOrOpt,
                                           LocalSearch::ThreeOpt, LocalSearch::ThreeOptOrOpt};
      colony.Search = kSearches[chosen];
    } else if (argument == "--candidatos") {
      refused = ReadCount(argument, value, options.Candidates, 1, kCountLimit);
    } else if (argument == "--vizinhos") {
      refused = ReadCount(argument, value, options.Neighbours, 1, kCountLimit);
    } else if (argument == "--tempo") {
      // The accepted range also ends at 1e9 seconds, though the message names just the lower
      // bound.
      refused = ReadMeasure(
          argument, value, [](double v) { return v > 0 && v <= 1e9; },
          "deve ser maior que 0 (segundos)", options.Seconds);
    } else if (argument == "--alvo") {
      double target = 0;
      // A target of 0 is accepted, unlike the known optimum below, which must be above 0.
      refused = ReadMeasure(
          argument, value, [](double v) { return v >= 0; }, "não pode ser negativo", target);
      options.Target = target;
    } else if (argument == "--otimo-conhecido") {
      double length = 0;
      refused = ReadMeasure(
          argument, value, [](double v) { return v > 0; }, "deve ser maior que 0", length);
      options.KnownOptimum = length;
    } else if (argument == "--rota" || argument == "--svg") {
      // An empty value can arrive from a quoted empty argument, which counts as present and so
      // passes the test for a missing value.
      if (value.empty()) refused = CliUsageError{"vorel-cli: " + argument + " sem ARQUIVO"};
      (argument == "--rota" ? options.TourPath : options.SvgPath) = value;
    } else if (argument == "--csv") {
      if (value.empty()) refused = CliUsageError{"vorel-cli: --csv sem PREFIXO"};
      options.CsvPrefix = value;
    }
    if (refused) return *refused;
  }
  if (options.File.empty()) return CliUsageError{"vorel-cli: falta o ARQUIVO"};
  // Must come before CheckRefusal below, which takes the quoted text from here.
  options.Typed = typed;
  // Each value passed its own range as it was read; what is left are the rule's conditions, which
  // need the rule, and --algoritmo may come after the value. The ants' limit waits for the engine.
  ColonyParameters checked = colony;
  // A copy with 1 ant lets the other parameters be checked now, without refusing an ant count that
  // the scale engine might accept. The ants in options stay as typed, and ResolveEngine checks
  // them if the exact engine is the one that runs.
  if (options.Engine != CliEngine::Exact) checked.AntCount = 1;
  if (const auto refusal = CheckRefusal(options, checked)) return *refusal;
  return options;
}

// Settles the engine, the distances and the neighbour lists once the number of cities is known,
// replacing each Automatic with a definite choice. It changes options in place and may have
// changed part of them when it returns a refusal, so the options are fit for a run just when the
// result is empty.
std::optional<CliUsageError> ResolveEngine(CliOptions& options, int cities) {
  // An engine given by name is kept whatever the number of cities; the size decides in the
  // automatic case alone, where exactly CityCapacity cities still go to the exact engine.
  const bool exact = options.Engine == CliEngine::Exact ||
                     (options.Engine == CliEngine::Automatic && cities <= CityCapacity);
  options.Engine = exact ? CliEngine::Exact : CliEngine::Escala;
  if (exact) {
    // File is found here just when the user asked for it, as the automatic choice has not been
    // replaced yet. That one becomes Euclidean below without a message.
    if (options.Distances == CliDistances::File) {
      return CliUsageError{
          "vorel-cli: --distancias arquivo: o motor exato mede só as distâncias euclidianas"};
    }
    options.Distances = CliDistances::Euclidean;
    // Asks WasGiven because the fields hold defaults too, and their values cannot show whether the
    // user wrote the option.
    for (const char* option : {"--construcao", "--candidatos", "--vizinhos"}) {
      if (options.WasGiven(option)) {
        return CliUsageError{"vorel-cli: " + std::string(option) + ": só no motor escala"};
      }
    }
    // This time with the real number of ants, which parsing replaced by 1 unless the exact engine
    // was named.
    return CheckRefusal(options, options.Colony);
  }
  if (options.Distances == CliDistances::Automatic) options.Distances = CliDistances::File;
  // Reached for the scale engine alone, since the exact branch has already returned.
  if (options.Optimum && cities > OptimumCapacity) {
    std::string message = "vorel-cli: --otimo: o ótimo provado vai até ";
    message += IntText(OptimumCapacity);
    message += " cidades; use --otimo-conhecido L";
    return CliUsageError{message};
  }
  // A city has at most N - 1 others to choose among, so this caps the candidates. With 15 cities
  // the default of 20 becomes 14, while a typed 20 is refused rather than lowered.
  const std::int64_t most = cities - 1;
  if (!options.WasGiven("--candidatos")) options.Candidates = std::min<std::int64_t>(20, most);
  if (options.Candidates > most) {
    return Refusal("--candidatos", IntText(options.Candidates),
                   "deve estar entre 1 e " + IntText(most));
  }
  // Depends on Candidates being settled above. With --candidatos 5 and no --vizinhos, a default of
  // 10 drops to 5; a typed --vizinhos 10 is kept and refused by the next test, because the
  // neighbours may not outnumber the candidates.
  if (!options.WasGiven("--vizinhos")) {
    options.Neighbours = std::min(options.Neighbours, options.Candidates);
  }
  if (options.Neighbours > options.Candidates) {
    return Refusal("--vizinhos", IntText(options.Neighbours),
                   "deve estar entre 1 e " + IntText(options.Candidates) + " (--candidatos)");
  }
  return std::nullopt;
}
