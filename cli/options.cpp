#include "cli/options.h"

#include <functional>
#include <map>
#include <set>

#include "src/core/exact/algorithms.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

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

std::string CliHelp() {
  return std::string(CliSynopsis) +
         "\n"
         "Executa R ensaios independentes sobre as cidades de ARQUIVO (o que \"Abrir…\" lê)\n"
         "e mostra uma linha por ensaio e a tabela do experimento.\n"
         "\n"
         "  --algoritmo NOME     as (Ant System), eas (AS elitista), mmas (MAX-MIN AS) ou\n"
         "                       acs (Ant Colony System), em maiúsculas ou minúsculas;\n"
         "                       padrão as\n"
         "  --2opt               melhora o percurso de cada formiga com 2-opt\n"
         "  --alfa A             expoente da trilha; padrão 1\n"
         "  --beta B             expoente da visibilidade 1/distância; padrão 1\n"
         "  --q Q                constante de depósito (as, eas); padrão 100\n"
         "  --p P                persistência da trilha, de 0 a 1, abaixo de 1 em mmas;\n"
         "                       padrão 0.5\n"
         "  --formigas M         formigas, de 1 a 42; padrão 10\n"
         "  --c C                trilha inicial (as, eas); padrão 1e-6\n"
         "  --q0 Q0              acs: chance de seguir a aresta mais forte, de 0 a 1;\n"
         "                       padrão 0.9\n"
         "  --e E                eas: peso do depósito do melhor percurso, 0 ou mais;\n"
         "                       padrão o número de cidades\n"
         "  --iteracoes K        iterações por ensaio; padrão 1000\n"
         "  --ensaios R          ensaios; padrão 1\n"
         "  --primeiro-ensaio R0 número do primeiro ensaio; o ensaio r parte do estado\n"
         "                       aleatório r - 1; padrão 1\n"
         "  --tarefas J          ensaios ao mesmo tempo; padrão o número de núcleos\n"
         "  --csv PREFIXO        grava PREFIXO-trials.csv e PREFIXO-history.csv\n"
         "  --otimo              calcula o ótimo provado e compara os ensaios com ele\n"
         "\n"
         "As opções que o algoritmo escolhido não usa são aceitas e ignoradas: --q e --c\n"
         "em mmas e acs, --q0 fora de acs, --e fora de eas. Seus valores são verificados\n"
         "mesmo assim.\n";
}

std::variant<CliOptions, CliUsageError> ParseCliOptions(const std::vector<std::string>& arguments,
                                                        std::int64_t cores) {
  CliOptions options;
  options.Jobs = cores < 1 ? 1 : cores;
  std::set<std::string> seen;
  // P as typed, for the refusal that can only be made once the algorithm is known.
  std::string persistence = "0.5";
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
    if (argument == "--2opt") {
      options.TwoOpt = true;
      continue;
    }
    const bool known = argument == "--algoritmo" || argument == "--alfa" || argument == "--beta" ||
                       argument == "--q" || argument == "--p" || argument == "--formigas" ||
                       argument == "--c" || argument == "--q0" || argument == "--e" ||
                       argument == "--iteracoes" || argument == "--ensaios" ||
                       argument == "--primeiro-ensaio" || argument == "--tarefas" ||
                       argument == "--csv";
    if (!known) return CliUsageError{"vorel-cli: opção desconhecida " + argument};
    if (i + 1 >= arguments.size()) return CliUsageError{"vorel-cli: " + argument + " sem valor"};
    const std::string& value = arguments[++i];
    std::optional<CliUsageError> refused;
    if (argument == "--algoritmo") {
      const std::optional<AlgorithmKind> kind = AlgorithmKindNamed(value);
      if (kind) {
        options.Algorithm = *kind;
      } else {
        refused = Refusal(argument, value, "algoritmo desconhecido (as, eas, mmas, acs)");
      }
    } else if (argument == "--alfa") {
      refused = ReadReal(argument, value, options.Alfa, notNegative);
    } else if (argument == "--beta") {
      refused = ReadReal(argument, value, options.Beta, notNegative);
    } else if (argument == "--q") {
      refused = ReadReal(argument, value, options.Q, notNegative);
    } else if (argument == "--c") {
      refused = ReadReal(argument, value, options.C, notNegative);
    } else if (argument == "--p") {
      refused = ReadReal(argument, value, options.P, [](double v) { return v >= 0 && v <= 1; });
      persistence = value;
    } else if (argument == "--q0") {
      refused = ReadReal(argument, value, options.Q0, [](double v) { return v >= 0 && v <= 1; });
    } else if (argument == "--e") {
      refused = ReadReal(argument, value, options.Elitists, notNegative);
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
  // MMAS's upper bound 1 / ((1 - P) L) needs some evaporation; --p may come before --algoritmo.
  if (options.Algorithm == AlgorithmKind::MMAS && !(options.P < 1)) {
    return Refusal("--p", persistence, IncorrectValueText);
  }
  return options;
}
