// Each ant's own random stream, made from the trial, the iteration and the ant, so that a run never
// depends on how its ants are spread over threads.
#pragma once

#include <cstdint>

class AntRandom {
 public:
  AntRandom(std::uint64_t trial, std::uint64_t iteration, std::uint64_t ant)
      : state_(Mix(Mix(Mix(trial + kGolden) ^ iteration) ^ (ant + kGolden))) {}

  // SplitMix64: one add and a mix per draw; its 2^64 period is far beyond what an ant draws.
  std::uint64_t NextBits() {
    state_ += kGolden;
    return Mix(state_);
  }
  // A real in [0, 1) with 53 random bits.
  double Next() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
  // An integer in [0, n), n > 0, by multiplying rather than taking a remainder: its bias, below
  // n / 2^32, is far beneath anything a run can show.
  std::uint32_t Below(std::uint32_t n) {
    const std::uint64_t product = (NextBits() >> 32) * std::uint64_t{n};
    return static_cast<std::uint32_t>(product >> 32);
  }

 private:
  static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
  static std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};
