// The tick allocates nothing, as this test program's allocation functions count.
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_count.h"
#include "tests/support/builders.h"
#include "tests/support/colony_helpers.h"

namespace {

using namespace colony_test;

// Starts a run of 42 cities and 42 ants for each case, lets it tick ten times and expects the
// allocation count to be zero.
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
    // Counting begins after the run has started and stops before the check, so what those two
    // allocate stays out of it.
    allocation_count::Start();
    for (int tick = 0; tick < 10; ++tick) Tick();
    allocation_count::Stop();
    EXPECT_EQ(allocation_count::Count(), 0) << c.name;
  }
}

}  // namespace
