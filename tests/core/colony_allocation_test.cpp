// The tick allocates nothing: this test program's allocation functions count while asked to.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"

// --- Allocation counter ------------------------------------------------------------------------
// Replaces the global allocation functions of this test program; they only count while asked to.

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free, which GCC cannot see through once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (countingAllocations.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using namespace colony_test;

TEST_F(ColonyTest, TickAllocatesNothing) {
  const struct {
    const char* name;
    std::vector<Point> cities;
    ColonyParameters with;
  } cases[] = {
      {"defaults", ScatteredCities(42, 1), {.AntCount = 42}},
      {"no trail",
       ScatteredCities(42, 2),
       {.Alfa = 1.5, .Beta = 2.5, .P = 0, .AntCount = 42, .C = 0}},
      {"coincident", std::vector<Point>(42, Point{1, 1}), {.AntCount = 42}},
  };
  for (const auto& c : cases) {
    Start(c.cities, c.with);
    allocations = 0;
    countingAllocations = true;
    for (int tick = 0; tick < 10; ++tick) Tick();
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 0) << c.name;
  }
}

}  // namespace
