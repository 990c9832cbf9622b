// The copy of the distances a solve works on, and the length of a tour over it: the same in a
// build with the solver and in one without.
#include "src/core/optimum/optimum.h"

#include <cstddef>
#include <vector>

#include "src/core/search/tour.h"

DistanceTable DistancesOf(const ProblemState& state) {
  CheckCount(state.CityCount);
  DistanceTable table;
  table.Count = state.CityCount;
  for (int i = 1; i <= table.Count; ++i) {
    for (int j = 1; j <= table.Count; ++j) {
      table.D[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] =
          state.Distance[i][j];
    }
  }
  return table;
}

double ClosedTourLength(const DistanceTable& table, const std::vector<int>& tour) {
  if (tour.empty()) return 0;
  auto d = [&table](int a, int b) {
    return table.D[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
  };
  // Beyond the double range the length is infinite, not an error: the caller reports it.
  return ClosedLength(tour.data(), static_cast<int>(tour.size()), d,
                      [](long double sum) { return static_cast<double>(sum); });
}
