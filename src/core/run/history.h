// The record of a run: every iteration up to a million, one entry each, and after that one summary
// per block of iterations, in storage allocated once, so that a run of any length is all there in
// bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Trivial, so that the storage is not touched before an iteration is written to it.
struct IterationRecord {
  double IterationBest;  // shortest tour of the iteration
  double RunBest;        // shortest tour of the run so far
  double Mean;           // mean tour length of the iteration's ants
  double Branching;      // mean lambda-branching factor of the trail after the iteration
  // Mean and Branching are 0 in a run whose controller was told not to measure them.
  bool operator==(const IterationRecord&) const = default;
};

// Iterations First..Last, every one of them after the iterations kept one by one.
struct IterationSummary {
  std::int64_t First;  // from 1, as the iterations are counted
  std::int64_t Last;
  double Best;       // the shortest of the iterations' best tours
  double Worst;      // the longest of them
  double RunBest;    // the run best after Last
  double Mean;       // the mean of the iterations' means
  double Branching;  // the branching factor after Last
  bool operator==(const IterationSummary&) const = default;
  std::int64_t Count() const { return Last - First + 1; }
};

class IterationHistory {
 public:
  // Room for a million iterations; pages that no iteration has reached take no memory.
  static constexpr std::size_t Capacity = 1'000'000;
  // The blocks after them. A power of two: when the blocks fill it, neighbours merge pairwise into
  // blocks twice as long, and half of it is free again.
  static constexpr std::size_t SummaryCapacity = 65'536;

  IterationHistory();

  void Clear();
  void Record(const IterationRecord& record) {
    latest_ = record;
    ++iterations_;
    if (size_ < Capacity) {
      records_[size_++] = record;
    } else {
      Summarise(record);
    }
  }

  // Every iteration recorded since the last Clear.
  std::int64_t Iterations() const { return iterations_; }
  // Whether some iterations are kept in blocks only.
  bool Summarised() const { return iterations_ > static_cast<std::int64_t>(Capacity); }
  // Iterations kept one by one: 1 .. Size().
  std::size_t Size() const { return size_; }
  std::span<const IterationRecord> Records() const { return {records_.get(), size_}; }
  const IterationRecord& operator[](std::size_t index) const { return records_[index]; }
  // The latest iteration's own entry, kept or summarised; only after a first Record.
  const IterationRecord& Latest() const { return latest_; }
  // The blocks from iteration Capacity + 1 on, in order and without a gap; the last one is still
  // filling while its length is below BlockLength(), and always ends at the latest iteration.
  std::span<const IterationSummary> Summaries() const {
    return {summaries_.get(), closed_ + (filling_ > 0 ? 1 : 0)};
  }
  // The length of a full block now: 1, doubling with every merge.
  std::int64_t BlockLength() const { return blockLength_; }
  // Counts the calls of Clear: a reader that follows the history sees a new run by it even when
  // the new run has already passed the old one's length.
  std::uint64_t Generation() const { return generation_; }

 private:
  void Summarise(const IterationRecord& record);

  std::unique_ptr<IterationRecord[]> records_;
  std::unique_ptr<IterationSummary[]> summaries_;
  IterationRecord latest_{};
  std::size_t size_ = 0;
  std::int64_t iterations_ = 0;
  std::size_t closed_ = 0;    // full blocks
  std::int64_t filling_ = 0;  // iterations in the block after them
  std::int64_t blockLength_ = 1;
  std::uint64_t generation_ = 0;
};

// The summary of two neighbouring blocks, `first` before `second`.
IterationSummary MergedSummary(const IterationSummary& first, const IterationSummary& second);
// The mean of `countA` values of mean `a` and `countB` of mean `b`: finite for finite means of one
// sign (lengths) however large, and infinite when either is.
double CombinedMean(double a, std::int64_t countA, double b, std::int64_t countB);
