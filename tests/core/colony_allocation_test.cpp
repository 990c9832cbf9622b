// The tick allocates nothing.
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocations.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"

namespace {

using namespace colony_test;

TEST_F(ColonyTest, TickAllocatesNothing) {
  const struct {
    const char* name;
    std::vector<Point> cities;
    Parameters with;
  } cases[] = {
      {"defaults", ScatteredCities(42, 1), {.ants = 42}},
      {"no trail", ScatteredCities(42, 2), {.alfa = 1.5, .beta = 2.5, .p = 0, .c = 0, .ants = 42}},
      {"coincident", std::vector<Point>(42, Point{1, 1}), {.ants = 42}},
  };
  for (const auto& c : cases) {
    Start(c.cities, c.with);
    StartCountingAllocations();
    for (int tick = 0; tick < 10; ++tick) Tick();
    EXPECT_EQ(StopCountingAllocations().Count, 0) << c.name;
  }
}

}  // namespace
