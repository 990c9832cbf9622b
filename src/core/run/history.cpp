/*
 * Takes a run's record past the entries kept one by one. Summarise folds each later iteration into
 * the block at closed_, and once the blocks fill their array it halves them in place. Both steps
 * go through MergedSummary, which leaves the weighing of the means to CombinedMean.
 */
#include "src/core/run/history.h"

#include <algorithm>
#include <cmath>

IterationHistory::IterationHistory()
    : records_(std::make_unique_for_overwrite<IterationRecord[]>(Capacity)),
      summaries_(std::make_unique_for_overwrite<IterationSummary[]>(SummaryCapacity)) {}

// The arrays keep their old contents; the zeroed counters alone put them out of reach.
void IterationHistory::Clear() {
  size_ = 0;
  iterations_ = 0;
  closed_ = 0;
  filling_ = 0;
  blockLength_ = 1;
  ++generation_;
}

void IterationHistory::Summarise(const IterationRecord& record) {
  IterationSummary& block = summaries_[closed_];
  // The slot may hold stale or unwritten data, so a block's first iteration overwrites it.
  if (filling_ == 0) {
    block = {iterations_,    iterations_, record.IterationBest, record.IterationBest,
             record.RunBest, record.Mean, record.Branching};
  } else {
    block =
        MergedSummary(block, {iterations_, iterations_, record.IterationBest, record.IterationBest,
                              record.RunBest, record.Mean, record.Branching});
  }
  if (++filling_ < blockLength_) return;
  filling_ = 0;
  if (++closed_ < SummaryCapacity) return;
  // Safe in place, as slot i is written only after 2i and 2i + 1 are read: 65,536 blocks of 1
  // become 32,768 of 2.
  for (std::size_t i = 0; i < closed_ / 2; ++i) {
    summaries_[i] = MergedSummary(summaries_[2 * i], summaries_[2 * i + 1]);
  }
  closed_ /= 2;
  blockLength_ *= 2;
}

IterationSummary MergedSummary(const IterationSummary& first, const IterationSummary& second) {
  return {first.First,
          second.Last,
          std::min(first.Best, second.Best),
          std::max(first.Worst, second.Worst),
          second.RunBest,
          CombinedMean(first.Mean, first.Count(), second.Mean, second.Count()),
          second.Branching};
}

double CombinedMean(double a, std::int64_t countA, double b, std::int64_t countB) {
  // Equal means, infinite ones among them, need no arithmetic; an infinite one is the result.
  if (a == b || std::isinf(a)) return a;
  if (std::isinf(b)) return b;
  // A step from a towards b: no sum of the two that could leave the double range.
  const double share = static_cast<double>(countB) / static_cast<double>(countA + countB);
  // Means 10 of 3 values and 20 of 1 give a share of 0.25, hence 12.5.
  return a + (b - a) * share;
}
