// The copy of the distances a solve works on, and the length of a tour over it: the same in a
// build with the solver and in one without.
#include "src/core/optimum/optimum.h"

#include <cstddef>
#include <vector>

#include "src/core/search/tour.h"
#include "toolkit/plain/errors.h"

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

EdgeTable EdgeTableOf(const Instance& instance) {
  const int n = instance.Count();
  if (n < 0 || n > OptimumCapacity) throw RangeError();
  EdgeTable table;
  table.Count = n;
  table.D.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      table.D[static_cast<std::size_t>(a * n + b)] = a == b ? 0 : EdgeLength(instance, a, b);
    }
  }
  return table;
}

double ClosedTourLength(const EdgeTable& table, const std::vector<int>& tour) {
  const std::size_t n = tour.size();
  double sum = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const int a = tour[p] - 1, b = tour[(p + 1) % n] - 1;
    sum += table.D[static_cast<std::size_t>(a * table.Count + b)];
  }
  return sum;
}
