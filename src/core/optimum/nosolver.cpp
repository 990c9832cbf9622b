// The optimum in a build without GLPK (VOREL_OPTIMUM off): every solve answers at once that there
// is no solver, so that a run's worker ends as soon as it starts and the run goes on without it.
#include "src/core/optimum/optimum.h"

#include "toolkit/plain/errors.h"

bool OptimumAvailable() {
  return false;
}

OptimumResult SolveOptimum(const DistanceTable& table, std::chrono::milliseconds /*limit*/,
                           std::stop_token /*stop*/) {
  CheckCount(table.Count);
  OptimumResult result;
  result.status = OptimumResult::Status::Unavailable;
  return result;
}

OptimumResult SolveOptimum(const EdgeTable& table, std::chrono::milliseconds /*limit*/,
                           std::stop_token /*stop*/) {
  if (table.Count < 0 || table.Count > OptimumCapacity) throw RangeError();
  OptimumResult result;
  result.status = OptimumResult::Status::Unavailable;
  return result;
}
