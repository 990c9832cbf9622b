// The optimum's line in the analysis window, kept beside the solver's result rather than in the
// window so that a build without the windows or without the solver says the same.
#include "src/core/optimum/optimum.h"

#include <cmath>
#include <string>

#include "src/core/support/support.h"

std::string OptimumLine(const OptimumStatus& optimum, char separator) {
  if (!OptimumAvailable()) return OptimumUnavailableText;
  const OptimumResult& result = optimum.result;
  if (optimum.phase == OptimumStatus::Phase::Solving) return "Ótimo : calculando…";
  if (optimum.phase != OptimumStatus::Phase::Known) return "Ótimo : --";
  switch (result.status) {
    case OptimumResult::Status::Proved:
      if (!std::isfinite(result.Length)) return std::string("Ótimo : ") + OptimumOutOfRangeText;
      return "Ótimo : " + TwoDecimalText(result.Length, separator) + " (provado em " +
             HundredthsText(result.Seconds, separator) + " s)";
    case OptimumResult::Status::TimeLimit:
      return "Ótimo : não provado (limite inferior " +
             TwoDecimalText(result.LowerBound, separator) + ")";
    case OptimumResult::Status::Cancelled:
    case OptimumResult::Status::Unavailable:
      break;
  }
  return "Ótimo : --";
}
