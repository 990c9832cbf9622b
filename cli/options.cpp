#include "cli/options.h"

#include <functional>
#include <map>
#include <set>

#include "src/core/setup.h"
#include "src/core/support.h"

namespace {

constexpr std::int64_t kCountLimit = 10'000'000;

CliUsageError Refusal(const std::string& option, const std::string& value,
                      const std::string& message) {
  return {"vorel-cli: " + option + " " + value + ": " + message};
}

// A real with the parameter panel's reading and its condition.
std::optional<CliUsageError> ReadReal(const std::string& option, const std::string& value,
                                      double& target, const std::function<bool(double)>& valid) {
  double read = 0;
  try {
    read = ParseReal(value, '.');
  } catch (const ProgramError&) {
    return Refusal(option, value, MissingValueText);
  }
  if (!valid(read)) return Refusal(option, value, IncorrectValueText);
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

}  // namespace

std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores) {
  CliOptions options;
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  const auto notNegative = [](double v) { return v >= 0; };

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
    const bool known = argument == "--alfa" || argument == "--beta" || argument == "--q" ||
                       argument == "--p" || argument == "--formigas" || argument == "--c" ||
                       argument == "--iteracoes" || argument == "--ensaios" ||
                       argument == "--primeiro-ensaio" || argument == "--tarefas" ||
                       argument == "--csv";
    if (!known) return CliUsageError{"vorel-cli: opção desconhecida " + argument};
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (argument == "--alfa") {
      refused = ReadReal(argument, value, options.Alfa, notNegative);
    } else if (argument == "--beta") {
      refused = ReadReal(argument, value, options.Beta, notNegative);
    } else if (argument == "--q") {
      refused = ReadReal(argument, value, options.Q, notNegative);
    } else if (argument == "--c") {
      refused = ReadReal(argument, value, options.C, notNegative);
    } else if (argument == "--p") {
      refused = ReadReal(argument, value, options.P, [](double v) { return v >= 0 && v <= 1; });
    } else if (argument == "--formigas") {
      try {
        options.Ants = ParseInteger(value);
      } catch (const ProgramError&) {
        refused = Refusal(argument, value, MissingValueText);
      }
      if (!refused && (options.Ants < 1 || options.Ants > CityCapacity)) {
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
  return options;
}
