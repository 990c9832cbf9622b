// The record of a run, one entry per completed iteration, in storage allocated once.
#pragma once

#include <cstddef>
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

class IterationHistory {
 public:
  // Room for a million iterations; pages that no iteration has reached take no memory.
  static constexpr std::size_t Capacity = 1'000'000;

  IterationHistory() : records_(std::make_unique_for_overwrite<IterationRecord[]>(Capacity)) {}

  void Clear() {
    size_ = 0;
    dropped_ = 0;
  }
  // Beyond the capacity an iteration is counted, not kept.
  void Record(const IterationRecord& record) {
    if (size_ < Capacity) {
      records_[size_++] = record;
    } else {
      ++dropped_;
    }
  }
  std::size_t Size() const { return size_; }
  // Iterations that came after the storage was full.
  std::size_t Dropped() const { return dropped_; }
  std::span<const IterationRecord> Records() const { return {records_.get(), size_}; }
  const IterationRecord& operator[](std::size_t index) const { return records_[index]; }

 private:
  std::unique_ptr<IterationRecord[]> records_;
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
};
