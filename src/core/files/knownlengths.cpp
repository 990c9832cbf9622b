// Reading the table of best known tour lengths.
#include "src/core/files/knownlengths.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/core/files/filetext.h"
#include "src/core/support/support.h"

namespace {

using filetext::Quoted;
using filetext::Refuse;
using filetext::RefuseAt;

// A line must equal this text exactly once trimmed, so reordered columns or different letter case
// are refused.
constexpr std::string_view kHeader = "instance,cities,edge_weight_type,length,status";
constexpr std::size_t kLineLimit = 1000;

// The types a row may name. An enumerator absent from this list is refused even though
// EdgeWeightTypeName can be asked for its name.
constexpr EdgeWeightType kTsplibTypes[] = {
    EdgeWeightType::Euc2d, EdgeWeightType::Ceil2d, EdgeWeightType::Att,      EdgeWeightType::Geo,
    EdgeWeightType::Man2d, EdgeWeightType::Max2d,  EdgeWeightType::Explicit,
};

}  // namespace

std::vector<KnownLength> ReadKnownLengths(std::string_view csv) {
  // A leading UTF-8 byte order mark would otherwise stand in front of the header's first name and
  // spoil the comparison with kHeader.
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  // The whole text is checked before any row is read. The flag only tells Quoted how to show a
  // refused value.
  const bool utf8 = filetext::CheckedText(csv, kLineLimit);
  filetext::Lines lines(csv);
  std::string_view raw;
  bool header = false;
  std::vector<KnownLength> rows;
  while (lines.Next(raw)) {
    const std::string_view line = filetext::Trimmed(raw);
    const int number = lines.Number();
    if (line.empty()) continue;
    if (!header) {
      if (line != kHeader) {
        RefuseAt(number, "cabeçalho inválido " + Quoted(line, utf8) + "; esperado \"" +
                             std::string(kHeader) + "\"");
      }
      header = true;
      continue;
    }
    const std::vector<std::string_view> fields = filetext::Fields(line, ',');
    if (fields.size() != 5) {
      RefuseAt(number, IntText(static_cast<std::int64_t>(fields.size())) +
                           " campos; esperados 5 (" + std::string(kHeader) + ")");
    }
    KnownLength row;
    if (fields[0].empty()) RefuseAt(number, "falta o nome da instância");
    row.Instance = std::string(fields[0]);
    // Names are compared byte for byte, so "kroA100" and "kroA100.tsp" may both have a row.
    for (const KnownLength& earlier : rows) {
      if (earlier.Instance == row.Instance) {
        RefuseAt(number, "a instância " + Quoted(fields[0], utf8) + " se repete");
      }
    }
    const long long cities = filetext::Count(fields[1]);
    // The range is tested in the wider type, before the cast: 2147483648 is refused here instead
    // of being narrowed to a wrong count.
    if (cities < 1 || cities > INT32_MAX) {
      RefuseAt(number, "número de cidades inválido " + Quoted(fields[1], utf8));
    }
    row.Cities = static_cast<std::int32_t>(cities);
    bool known = false;
    for (const EdgeWeightType type : kTsplibTypes) {
      if (fields[2] == EdgeWeightTypeName(type)) {
        row.Type = type;
        known = true;
      }
    }
    if (!known) RefuseAt(number, "EDGE_WEIGHT_TYPE não suportado " + Quoted(fields[2], utf8));
    // Whole digits only: TSPLIB's lengths are sums of whole edges, and 15 digits stay exact.
    const long long length = fields[3].size() <= 15 ? filetext::Count(fields[3]) : -1;
    // A field of 16 characters arrives here as -1 and gets the same refusal as a malformed one; a
    // length of 0 passes.
    if (length < 0) RefuseAt(number, "comprimento inválido " + Quoted(fields[3], utf8));
    row.Length = static_cast<double>(length);
    if (fields[4] == "optimal") {
      row.Proved = true;
    } else if (fields[4] != "best known") {
      RefuseAt(number, "situação inválida " + Quoted(fields[4], utf8) +
                           "; esperada \"optimal\" ou \"best known\"");
    }
    rows.push_back(std::move(row));
  }
  // Only a table without a single non-blank line ends here. A header with no rows below it is
  // valid and gives an empty vector.
  if (!header) Refuse(filetext::kEmpty);
  return rows;
}

// Parses the whole table on each call, so a bad row raises even when the wanted name stands above
// it.
std::optional<double> KnownOptimum(std::string_view csv, std::string_view name) {
  const std::vector<KnownLength> rows = ReadKnownLengths(csv);
  std::string_view bare = name;
  if (bare.ends_with(".tsp")) bare.remove_suffix(4);
  // The name as given is tried against every row before the shortened one. "kroA100.tsp" first
  // looks for a row of that very name, then for "kroA100"; without the suffix both passes look for
  // the same name.
  for (const std::string_view wanted : {name, bare}) {
    for (const KnownLength& row : rows) {
      if (row.Instance == wanted) return row.Length;
    }
  }
  return std::nullopt;
}
