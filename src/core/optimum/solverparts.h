// What both branch-and-cut solvers share: how a proved tour is written, and a deadline that a
// huge limit cannot overflow.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <vector>

namespace optimum_parts {

using Clock = std::chrono::steady_clock;

// City numbers from city 1 towards its lower-numbered neighbour, so that equal tours read alike.
inline std::vector<int> Numbered(const std::vector<int>& order) {
  const auto n = order.size();
  const auto first = static_cast<std::size_t>(
      std::distance(order.begin(), std::find(order.begin(), order.end(), 0)));
  const bool backwards = n > 2 && order[(first + n - 1) % n] < order[(first + 1) % n];
  std::vector<int> tour;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t p = backwards ? (first + n - k) % n : (first + k) % n;
    tour.push_back(order[p] + 1);
  }
  return tour;
}

inline Clock::time_point DeadlineAfter(Clock::time_point start, std::chrono::milliseconds limit) {
  const auto room =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - start);
  return limit >= room ? Clock::time_point::max() : start + limit;
}

}  // namespace optimum_parts
