// The best known tour lengths of the TSPLIB instances, as the table data/instances/best-known.csv
// holds them, for measuring a run against the optimum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/problem/instance.h"

// One row: "instance,cities,edge_weight_type,length,status".
struct KnownLength {
  std::string Instance;  // TSPLIB's NAME, "kroA100"
  std::int32_t Cities = 0;
  EdgeWeightType Type = EdgeWeightType::Euc2d;
  double Length = 0;    // TSPLIB's length: each edge rounded by the type, summed
  bool Proved = false;  // status "optimal"; "best known" when no proof is known
};

// The table's rows in order: a header of those five names, then rows of a name, a count of
// cities, a TSPLIB EDGE_WEIGHT_TYPE, a whole length that is not negative and "optimal" or
// "best known", each name once. Raises CityFileError, naming the line and the value, for a table
// that is not.
std::vector<KnownLength> ReadKnownLengths(std::string_view csv);

// The length to measure an instance's tours against: its optimum, or the best known length where
// the table marks none proved. Nothing for an instance the table does not hold. A name ending in
// ".tsp" (some files' NAME) is looked up without it too. Raises CityFileError as
// ReadKnownLengths does.
std::optional<double> KnownOptimum(std::string_view csv, std::string_view name);
