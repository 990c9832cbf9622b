// Each city's K nearest cities under the instance's metric, the candidates an ant tries first:
// built through the city index in O(n log n), on as many threads as asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "src/core/escala/nearest.h"
#include "src/core/problem/instance.h"

struct CandidateLists {
  std::int32_t K = 0;
  // Count() rows of K cities; row i holds city i's nearest other cities, nearest first, ties to
  // the smaller number.
  std::vector<std::int32_t> Cities;

  int Count() const { return K == 0 ? 0 : static_cast<int>(Cities.size() / std::size_t(K)); }
  std::span<const std::int32_t> Row(int city) const {
    return {Cities.data() + static_cast<std::size_t>(city) * std::size_t(K), std::size_t(K)};
  }
};

// The lists under the instance's own metric, k in 1..n - 1 (else RangeError). The rows are split
// over `threads` threads (1 or less: the calling thread alone); the lists never depend on it.
// GEO raises RangeError for now: metric::Geo's length is not in the core yet.
CandidateLists BuildCandidateLists(const Instance& instance, int k, int threads = 1);

// The same under `length(a, b)`, the metric of the index's instance as the caller holds it: the
// index bounds how far to look by that metric's rounding, so no other length will do.
template <typename Length>
CandidateLists BuildCandidateLists(const CityIndex& index, const Length& length, int k,
                                   int threads = 1);

// --- Implementation ---

// Checks k against the city count and gives lists of the right size, all zero.
CandidateLists EmptyCandidateLists(int count, int k);

// Calls rows(begin, end, scratch) on blocks of 0..count-1 over `threads` threads, each thread with
// scratch of its own.
void ForEachRowBlock(int count, int threads,
                     const std::function<void(int, int, std::vector<Neighbour>&)>& rows);

template <typename Length>
CandidateLists BuildCandidateLists(const CityIndex& index, const Length& length, int k,
                                   int threads) {
  CandidateLists lists = EmptyCandidateLists(index.Count(), k);
  const std::span<const std::uint32_t> order = index.Order();
  ForEachRowBlock(index.Count(), threads, [&](int begin, int end, std::vector<Neighbour>& scratch) {
    for (int row = begin; row < end; ++row) {
      const int city = order.empty() ? row : static_cast<int>(order[static_cast<std::size_t>(row)]);
      NearestCities(
          index, length, city, k, scratch,
          lists.Cities.data() + static_cast<std::size_t>(city) * static_cast<std::size_t>(k));
    }
  });
  return lists;
}
