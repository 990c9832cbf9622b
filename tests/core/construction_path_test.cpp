// Which of the construction's two paths a tick takes: the quick path only where the core has it
// and the map allows it, the exact path otherwise. VOREL_EXPECT_QUICK_PATH tells the test which
// core it is linked with, so that the exact-only core's comparisons are known to compare the exact
// path and nothing else.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/exact/colony.h"
#include "src/core/exact/colonyworkspace.h"
#include "tests/support/builders.h"

#if !defined(VOREL_EXPECT_QUICK_PATH)
#error "VOREL_EXPECT_QUICK_PATH must say whether the core under test has the quick path"
#endif

namespace {

constexpr bool kCoreHasQuickPath = VOREL_EXPECT_QUICK_PATH != 0;

// Whether the quick path's single-precision rows were ever filled.
bool QuickRowsFilled(const ColonyWorkspace& work) {
  for (const auto& row : work.floatWeight) {
    for (const float weight : row) {
      if (weight != 0) return true;
    }
  }
  return false;
}

struct PathCase {
  const char* name;
  std::vector<Point> cities;
  ColonyParameters with;
  bool quickWhereBuilt;  // the map and parameters allow the quick path
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name;
}

class ConstructionPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConstructionPathTest, ATickTakesTheQuickPathOnlyWhereTheCoreHasIt) {
  const PathCase& c = GetParam();
  const auto made = StartedRun(c.cities, c.with);
  // The first tick weighs the visibilities the lazy way; the quick path can serve from the second.
  for (int tick = 1; tick <= 3; ++tick) Tick(made->context);
  const ColonyWorkspace& work = made->context.Colony;
  const bool quick = kCoreHasQuickPath && c.quickWhereBuilt;
  // The quick path remembers the distances it checked; every exact construction forgets them.
  EXPECT_EQ(work.distancesChecked, quick);
  EXPECT_EQ(QuickRowsFilled(work), quick);
}

INSTANTIATE_TEST_SUITE_P(
    Colony, ConstructionPathTest,
    ::testing::Values(PathCase{"Defaults", ScatteredCities(20, 7), {.AntCount = 20}, true},
                      PathCase{"TrailExponentZero", ScatteredCities(42, 3), {.Alfa = 0}, true},
                      PathCase{"FractionalTrailExponent",
                               ScatteredCities(20, 7),
                               {.Alfa = 1.5, .AntCount = 20},
                               false},
                      PathCase{"CoincidentCities",
                               {{10, 10}, {50, 50}, {10, 10}, {80, 20}, {30, 90}, {60, 40}},
                               {.AntCount = 6},
                               false}),
    [](const ::testing::TestParamInfo<PathCase>& row) { return row.param.name; });

}  // namespace
