#include "src/core/escala/candidates.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "toolkit/plain/errors.h"

namespace {

// Rows a thread takes at a time: enough that taking them costs nothing, few enough that the
// threads end together.
constexpr int BlockRows = 512;

}  // namespace

CandidateLists EmptyCandidateLists(int count, int k) {
  if (k < 1 || k > count - 1) throw RangeError();
  CandidateLists lists;
  lists.K = k;
  lists.Cities.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(k), 0);
  return lists;
}

void ForEachRowBlock(int count, int threads,
                     const std::function<void(int, int, std::vector<Neighbour>&)>& rows) {
  const int blocks = (count + BlockRows - 1) / BlockRows;
  const int workers = std::clamp(threads, 1, std::max(blocks, 1));
  std::atomic<int> next{0};
  const auto work = [&] {
    std::vector<Neighbour> scratch;
    for (int block = next++; block < blocks; block = next++) {
      rows(block * BlockRows, std::min(count, (block + 1) * BlockRows), scratch);
    }
  };
  if (workers == 1) {
    work();
    return;
  }
  std::vector<std::jthread> helpers;
  helpers.reserve(static_cast<std::size_t>(workers - 1));
  for (int i = 1; i < workers; ++i) helpers.emplace_back(work);
  work();
}

CandidateLists BuildCandidateLists(const Instance& instance, int k, int threads) {
  const CityIndex index(instance);
  const auto build = [&](const auto& length) {
    return BuildCandidateLists(index, length, k, threads);
  };
  const double* x = instance.X.data();
  const double* y = instance.Y.data();
  switch (instance.Type) {
    case EdgeWeightType::Euclidean:
      return build(metric::Euclidean{x, y});
    case EdgeWeightType::Euc2d:
      return build(metric::Euc2d{x, y});
    case EdgeWeightType::Ceil2d:
      return build(metric::Ceil2d{x, y});
    case EdgeWeightType::Att:
      return build(metric::Att{x, y});
    case EdgeWeightType::Man2d:
      return build(metric::Man2d{x, y});
    case EdgeWeightType::Max2d:
      return build(metric::Max2d{x, y});
    case EdgeWeightType::Explicit:
      return build(metric::Explicit{instance.Matrix.data(), instance.Count()});
    case EdgeWeightType::Geo:
      break;
  }
  // metric::Geo's length comes with the instance reader, not yet in the core, so that naming it
  // here would leave the program unlinked; until it is (and WithMetric can replace this switch),
  // GEO lists come from the template with the caller's length.
  throw RangeError();
}
