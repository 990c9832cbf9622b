// What the colony tests share: the random source's arithmetic, tour checks, and a fixture with a
// fresh context per test.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/colony.h"
#include "src/core/problem/setup.h"
#include "tests/support/builders.h"

namespace colony_test {

constexpr std::uint32_t kMultiplier = 134775813U;

inline std::uint32_t Advanced(std::uint32_t state, int draws) {
  for (int i = 0; i < draws; ++i) state = state * kMultiplier + 1U;
  return state;
}

// The state `draws` draws earlier: a generator set to it makes its draws-th draw come out as
// state / 2^32, which lets a test choose the value of a particular draw.
inline std::uint32_t Earlier(std::uint32_t state, int draws = 1) {
  std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2U - kMultiplier * inverse;
  for (int i = 0; i < draws; ++i) state = (state - 1U) * inverse;
  return state;
}

inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool IsPermutation(const Slots<std::int32_t>& tour, int n) {
  std::array<bool, CityCapacity + 1> seen{};
  for (int p = 1; p <= n; ++p) {
    const int city = tour[p];
    if (city < 1 || city > n || seen[static_cast<std::size_t>(city)]) return false;
    seen[static_cast<std::size_t>(city)] = true;
  }
  return true;
}

inline std::vector<int> TourOf(const Slots<std::int32_t>& tour, int n) {
  std::vector<int> cities;
  for (int p = 1; p <= n; ++p) cities.push_back(tour[p]);
  return cities;
}

inline void SetTour(Slots<std::int32_t>& tour, std::initializer_list<int> cities) {
  int p = 1;
  for (const int city : cities) tour[p++] = city;
}

class ColonyTest : public ::testing::Test {
 protected:
  ProblemState& State() { return made_->context.Problem; }
  RandomSource& Rng() { return made_->context.Random; }
  Context& TheContext() { return made_->context; }
  void Start(const std::vector<Point>& cities, const ColonyParameters& with) {
    Configure(State(), cities, with);
    StartRun(State());
  }
  void Construct() { ConstructTours(State(), made_->context.Colony, Rng()); }
  void Tick() { ::Tick(made_->context); }

  std::unique_ptr<TestContext> made_ = MakeContext();
};

}  // namespace colony_test
