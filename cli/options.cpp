#include "cli/options.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "src/core/problem/setup.h"
#include "src/core/rules/parametercheck.h"
#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"

namespace {

constexpr std::int64_t kCountLimit = 10'000'000;
// The help's lines end before this column; the descriptions start at the next one.
constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpIndent = 23;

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

// A real read as the parameter panel reads it, with the field's range.
std::optional<CliUsageError> ReadReal(const std::string& option, const std::string& value,
                                      ParameterField field, double& target) {
  double read = 0;
  try {
    read = ParseReal(value, '.');
  } catch (const ProgramError&) {
    return Refusal(option, value, MissingValueText);
  }
  if (!InRange(field, read)) return Refusal(option, value, IncorrectValueText);
  target = read;
  return std::nullopt;
}

// A count of our own: decimal digits only, from 1 (or 0 where allowed) up to the limit.
std::optional<CliUsageError> ReadCount(const std::string& option, const std::string& value,
                                       std::int64_t& target, std::int64_t low, std::int64_t high) {
  std::int32_t read = 0;
  try {
    read = ParseInteger(value);
  } catch (const ProgramError&) {
    return Refusal(option, value, "não é um número inteiro");
  }
  if (read < low || read > high) {
    return Refusal(option, value, "deve estar entre " + IntText(low) + " e " + IntText(high));
  }
  target = read;
  return std::nullopt;
}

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
  std::vector<std::string> names;
  for (const RuleTraits& rule : Rules()) {
    if (keep(rule)) names.push_back(name(rule));
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : between;
    text += names[i];
  }
  return text;
}

std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  return count;
}

// One option of the help: its name in the first column, its description wrapped by words under
// the second.
std::string HelpEntry(const std::string& option, const std::string& description) {
  std::string out = "  " + option;
  std::size_t column = Characters(out);
  if (column + 1 > kHelpIndent) {
    out += ' ';
    ++column;
  } else {
    out.append(kHelpIndent - column, ' ');
    column = kHelpIndent;
  }
  bool lineStart = true;
  std::size_t start = 0;
  while (start < description.size()) {
    std::size_t end = description.find(' ', start);
    if (end == std::string::npos) end = description.size();
    const std::string word = description.substr(start, end - start);
    const std::size_t width = Characters(word);
    if (!lineStart && column + 1 + width >= kHelpWidth + 1) {
      out += "\n";
      out.append(kHelpIndent, ' ');
      column = kHelpIndent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    lineStart = false;
    start = end + 1;
  }
  return out + "\n";
}

// The options of a run, which --resumo refuses as meaningless rather than unknown.
const std::set<std::string> kRunOptions = {
    "--algoritmo", "--2opt",     "--alfa",    "--beta",  "--q",
    "--p",         "--formigas", "--c",       "--q0",    "--e",
    "--iteracoes", "--ensaios",  "--tarefas", "--otimo", "--primeiro-ensaio",
    "--csv"};

// --resumo: files, and the few options that mean something for files already written.
std::variant<CliOptions, CliUsageError> ParseSummaryOptions(
    const std::vector<std::string>& arguments, std::int64_t cores) {
  CliOptions options;
  options.Summary = true;
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      options.Help = true;
      return options;
    }
    if (argument.rfind("--", 0) != 0 || argument == "--") {
      options.SummaryFiles.push_back(argument);
      continue;
    }
    if (!seen.insert(argument).second) {
      return CliUsageError{"vorel-cli: " + argument + " dado duas vezes"};
    }
    if (argument == "--resumo") continue;
    if (argument != "--csv" && argument != "--ensaios" && argument != "--primeiro-ensaio") {
      if (!kRunOptions.contains(argument)) {
        return CliUsageError{"vorel-cli: opção desconhecida " + argument};
      }
      return CliUsageError{"vorel-cli: " + argument + " não vale com --resumo"};
    }
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (argument == "--ensaios") {
      refused = ReadCount(argument, value, options.Trials, 1, kCountLimit);
      options.SummaryTrialsGiven = true;
    } else if (argument == "--primeiro-ensaio") {
      refused = ReadCount(argument, value, options.FirstTrial, 1, kCountLimit);
      options.SummaryFirstGiven = true;
    } else {
      if (value.empty()) refused = CliUsageError{"vorel-cli: --csv sem PREFIXO"};
      options.CsvPrefix = value;
    }
    if (refused) return *refused;
  }
  if (options.SummaryFiles.empty()) return CliUsageError{"vorel-cli: --resumo sem arquivos"};
  return options;
}

}  // namespace

std::string CliSynopsis() {
  const auto all = [](const RuleTraits&) { return true; };
  return "uso: vorel-cli ARQUIVO [--algoritmo " + RuleList(all, "|", "|") +
         "] [--2opt] [--alfa A] [--beta B]\n"
         "                 [--q Q] [--p P] [--formigas M] [--c C] [--q0 Q0] [--e E]\n"
         "                 [--iteracoes K] [--ensaios R] [--primeiro-ensaio R0] [--tarefas J]\n"
         "                 [--csv PREFIXO] [--otimo]\n"
         "     vorel-cli --resumo ARQ-trials.csv... [--primeiro-ensaio R0] [--ensaios R]\n"
         "                 [--csv PREFIXO]\n";
}

std::string CliHelp() {
  const auto all = [](const RuleTraits&) { return true; };
  const auto readsQ = [](const RuleTraits& rule) { return rule.ReadsQ; };
  const auto readsC = [](const RuleTraits& rule) { return rule.ReadsC; };
  const auto readsQ0 = [](const RuleTraits& rule) { return rule.ReadsQ0; };
  const auto readsE = [](const RuleTraits& rule) { return rule.ReadsElitists; };
  const auto ignoresQ = [](const RuleTraits& rule) { return !rule.ReadsQ && !rule.ReadsC; };
  const auto belowOne = [](const RuleTraits& rule) { return rule.PersistenceBelowOne; };
  const auto described = [](const RuleTraits& rule) {
    return Lower(rule.Name) + " (" + rule.Description + ")";
  };
  const std::string defaultRule = Lower(RuleOf(ColonyParameters{}.Algorithm).Name);
  const std::string maximumAnts = IntText(CityCapacity);
  return CliSynopsis() +
         "\n"
         "Executa R ensaios independentes sobre as cidades de ARQUIVO (o que \"Abrir…\" lê)\n"
         "e mostra uma linha por ensaio e a tabela do experimento.\n"
         "\n" +
         HelpEntry("--algoritmo NOME", RuleList(all, ", ", " ou ", described) +
                                           ", em maiúsculas ou minúsculas; padrão " + defaultRule) +
         HelpEntry("--2opt", "melhora o percurso de cada formiga com 2-opt") +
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
         HelpEntry("--iteracoes K", "iterações por ensaio; padrão 1000") +
         HelpEntry("--ensaios R", "ensaios; padrão 1") +
         HelpEntry("--primeiro-ensaio R0",
                   "número do primeiro ensaio; o ensaio r parte do estado aleatório r - 1; "
                   "padrão 1") +
         HelpEntry("--tarefas J", "ensaios ao mesmo tempo; padrão o número de núcleos") +
         HelpEntry("--csv PREFIXO", "grava PREFIXO-trials.csv e PREFIXO-history.csv") +
         HelpEntry("--otimo", "calcula o ótimo provado e compara os ensaios com ele") +
         HelpEntry("--resumo ARQ...",
                   "lê os PREFIXO-trials.csv de blocos de um mesmo experimento (feitos com "
                   "--primeiro-ensaio) e mostra o que uma só execução de todos os seus ensaios "
                   "mostraria, com o ótimo quando os blocos o calcularam; --csv grava "
                   "PREFIXO-trials.csv com todos eles; --ensaios e --primeiro-ensaio dizem que "
                   "ensaios esperar, para apontar os que faltam") +
         "\n"
         "As opções que o algoritmo escolhido não usa são aceitas e ignoradas: --q e --c\n"
         "em " +
         RuleList(ignoresQ, ", ", " e ") + ", --q0 fora de " + RuleList(readsQ0, ", ", " e ") +
         ", --e fora de " + RuleList(readsE, ", ", " e ") +
         ". Seus valores são verificados\n"
         "mesmo assim.\n";
}

std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores) {
  if (std::find(arguments.begin(), arguments.end(), "--resumo") != arguments.end()) {
    return ParseSummaryOptions(arguments, cores);
  }
  CliOptions options;
  ColonyParameters& colony = options.Colony;
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  // The values as typed, for the refusals that can only be made once the rule is known.
  std::map<ParameterField, std::string> typed = {{ParameterField::P, "0.5"}};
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
      if (!options.File.empty()) return CliUsageError{"vorel-cli: um só ARQUIVO: " + argument};
      options.File = argument;
      continue;
    }
    if (!seen.insert(argument).second) {
      return CliUsageError{"vorel-cli: " + argument + " dado duas vezes"};
    }
    if (argument == "--otimo") {
      options.Optimum = true;
      continue;
    }
    if (argument == "--2opt") {
      colony.Search = LocalSearch::TwoOpt;
      continue;
    }
    const bool known = reals.contains(argument) || argument == "--algoritmo" ||
                       argument == "--formigas" || argument == "--iteracoes" ||
                       argument == "--ensaios" || argument == "--primeiro-ensaio" ||
                       argument == "--tarefas" || argument == "--csv";
    if (!known) return CliUsageError{"vorel-cli: opção desconhecida " + argument};
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (const auto real = reals.find(argument); real != reals.end()) {
      refused = ReadReal(argument, value, real->second.first, *real->second.second);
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
      if (!refused && !InRange(ParameterField::AntCount, colony.AntCount)) {
        refused = Refusal(argument, value, IncorrectValueText);
      }
    } else if (argument == "--iteracoes") {
      refused = ReadCount(argument, value, options.Iterations, 1, kCountLimit);
    } else if (argument == "--ensaios") {
      refused = ReadCount(argument, value, options.Trials, 1, kCountLimit);
    } else if (argument == "--primeiro-ensaio") {
      refused = ReadCount(argument, value, options.FirstTrial, 1, kCountLimit);
    } else if (argument == "--tarefas") {
      refused = ReadCount(argument, value, options.Jobs, 1, 4096);
    } else if (argument == "--csv") {
      if (value.empty()) refused = CliUsageError{"vorel-cli: --csv sem PREFIXO"};
      options.CsvPrefix = value;
    }
    if (refused) return *refused;
  }
  if (options.File.empty()) return CliUsageError{"vorel-cli: falta o ARQUIVO"};
  // Each value passed its own range as it was read; what is left are the rule's conditions, which
  // need the rule, and --algoritmo may come after the value.
  const ParameterCheck check = CheckParameters(colony);
  if (check.Verdict != ParameterVerdict::Accepted) {
    const auto typedText = typed.find(check.Field);
    return Refusal(kFieldOptions.at(check.Field),
                   typedText != typed.end() ? typedText->second : std::string(),
                   IncorrectValueText);
  }
  return options;
}
