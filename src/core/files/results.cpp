// The report of a run, the route bitmap, and the clearing of a problem.
#include "src/core/files/results.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"
#include "src/core/support/utf8.h"
#include "toolkit/plain/bitmap.h"
#include "toolkit/plain/errors.h"

namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char kUnmapped = '?';

char Windows1252Byte(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(static_cast<unsigned char>(codePoint));
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return kUnmapped;
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t codePoint = 0;
    bytes.push_back(NextCodePoint(utf8, at, codePoint) ? Windows1252Byte(codePoint) : kUnmapped);
  }
  return bytes;
}

bool IsPlainAntSystem(const ProblemState& state) {
  return state.Algorithm == AlgorithmKind::AS && state.Search == LocalSearch::None;
}

std::vector<std::string> ReportLines(const ProblemState& state, const RuleRunState& rules,
                                     const std::string& globalRouteCaption, char separator) {
  // The boxes a rule does not read still hold whatever was typed there, or nothing that parses;
  // the report gives what the run itself went by.
  const RuleTraits& rule = RuleOf(state.Algorithm);
  const double startTrail = rule.ReadsC ? state.C : rules.TrailStart;
  const double deposit = rule.ReadsQ ? state.Q : 1;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(16 + state.CityCount));
  lines.emplace_back("-------- RELATORIO DA OTIMIZAÇÃO --------");
  lines.emplace_back("");
  // Before the first iteration of a run the best length is still the previous run's (or zero),
  // which would pass for a result of this one.
  lines.push_back("Menor Viagem : " + (state.IterationCount == 0
                                           ? std::string("--")
                                           : TwoDecimalText(state.BestLengthGlobal, separator)));
  lines.push_back(globalRouteCaption);
  lines.push_back("Quantidade de Iterações : " + IntText(state.IterationCount));
  lines.push_back("Quantidade de Cidades  : " + IntText(state.CityCount));
  lines.push_back("Quantidade de Formigas : " + IntText(state.AntCount));
  lines.push_back("ALFA : " + FloatText(state.Alfa, separator));
  lines.push_back("BETA : " + FloatText(state.Beta, separator));
  lines.push_back("C    : " + FloatText(startTrail, separator));
  lines.push_back("Q    : " + FloatText(deposit, separator));
  lines.emplace_back("");
  lines.emplace_back("LOCALIZAÇÃO DAS CIDADES");
  lines.emplace_back("CIDADE     COORDENADA_X    COORDENADA_Y");
  for (int i = 1; i <= state.CityCount; ++i) {
    lines.push_back(IntText(i) + "          :" + FloatText(state.CityX[i], separator) +
                    "           :" + FloatText(state.CityY[i], separator));
  }
  lines.emplace_back("");
  // After the blank line that ends the city table, where a reader of the table has stopped.
  if (!IsPlainAntSystem(state)) lines.push_back("Algoritmo : " + AlgorithmName(state));
  return lines;
}

void WriteReport(FileSink& sink, const std::string& path, const ProblemState& state,
                 const RuleRunState& rules, const std::string& globalRouteCaption, char separator) {
  std::vector<std::string> lines = ReportLines(state, rules, globalRouteCaption, separator);
  for (std::string& line : lines) line = ToWindows1252(line);
  WriteTextFile(sink, path, lines);
}

void SaveRouteMap(FileSink& sink, const std::string& path, const Canvas& map) {
  // The bitmap is the second file of a save; its message says which file failed.
  try {
    WriteBinaryFile(sink, path, EncodeBitmap(map));
  } catch (const InOutError& error) {
    throw FileCreateError(path, error);
  }
}
