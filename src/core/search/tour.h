// The nearest-neighbour tour and the closed length of a tour, in one summation order, for the
// engines and the optimum's first tour alike. Cities are 0..n-1 here; `distance(a, b)` gives the
// distance between two of them.
#pragma once

#include <vector>

// From `start`, always on to the nearest city not yet in the tour, ties to the smaller number;
// `order` receives the n cities.
template <typename Distance>
void NearestNeighbourTour(int n, int start, const Distance& distance, std::vector<int>& order) {
  order.clear();
  if (n < 1) return;
  std::vector<char> visited(static_cast<std::size_t>(n), 0);
  int city = start;
  visited[static_cast<std::size_t>(city)] = 1;
  order.push_back(city);
  for (int step = 1; step < n; ++step) {
    int nearest = -1;
    for (int j = 0; j < n; ++j) {
      if (!visited[static_cast<std::size_t>(j)] &&
          (nearest < 0 || distance(city, j) < distance(city, nearest))) {
        nearest = j;
      }
    }
    visited[static_cast<std::size_t>(nearest)] = 1;
    order.push_back(nearest);
    city = nearest;
  }
}

// The closed length of tour[0..n-1]: the closing edge first, then the edges in order, each
// addition in long double and rounded to a double by `store` (which may raise for a sum beyond the
// double range, or let it be infinite). 0 for no city.
template <typename Distance, typename Store>
double ClosedLength(const int* tour, int n, const Distance& distance, const Store& store) {
  if (n < 1) return 0;
  double length = distance(tour[n - 1], tour[0]);
  for (int p = 0; p + 1 < n; ++p) {
    length = store(static_cast<long double>(length) + distance(tour[p], tour[p + 1]));
  }
  return length;
}
