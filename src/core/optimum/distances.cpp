// The copy of the distances a solve works on, and the length of a tour over it: the same in a
// build with the solver and in one without.
#include "src/core/optimum/optimum.h"

#include <cstddef>
#include <vector>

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
  const std::size_t n = tour.size();
  double length = d(tour[n - 1], tour[0]);
  for (std::size_t p = 0; p + 1 < n; ++p) {
    length = static_cast<double>(static_cast<long double>(length) + d(tour[p], tour[p + 1]));
  }
  return length;
}
