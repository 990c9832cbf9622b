// The city list as a value: filling, equality, and its way into and out of the problem state.
#include <gtest/gtest.h>

#include "src/core/problem/citylist.h"

namespace {

// Both lists are filled in step, so after a's Add they differ by one city and after b's they match
// again. Indices run from 1 to CityCapacity; index 0 throws RangeError.
TEST(CityList, AddsUpToTheCapacityAndComparesByValue) {
  CityList a;
  CityList b;
  EXPECT_EQ(a, b);
  for (int i = 1; i <= CityCapacity; ++i) {
    EXPECT_TRUE(a.Add({i * 1.5, -i * 0.25}));
    EXPECT_NE(a, b);
    b.Add({i * 1.5, -i * 0.25});
    EXPECT_EQ(a, b);
  }
  EXPECT_TRUE(a.Full());
  EXPECT_FALSE(a.Add({1, 1}));
  EXPECT_EQ(a, b) << "a refused city changes nothing";
  EXPECT_EQ(a[CityCapacity], (City{CityCapacity * 1.5, -CityCapacity * 0.25}));
  EXPECT_THROW(static_cast<void>(a[0]), RangeError);

  CityList c;
  c.Add({1, 2});
  CityList d;
  // Same length and same x as c, so the y value alone has to make the lists unequal.
  d.Add({1, 3});
  EXPECT_NE(c, d);
}

TEST(CityList, IntoAndOutOfTheStateWithNothingLeftBehind) {
  ProblemState state;
  CityList many;
  for (int i = 1; i <= 6; ++i) many.Add({10.0 * i, 5.0 * i});
  SetCities(state, many);
  EXPECT_EQ(state.CityCount, 6);
  EXPECT_EQ(state.CityX[6], 60);
  EXPECT_EQ(CitiesOf(state), many);

  CityList few;
  few.Add({0.5, 0.25});
  // The shorter list goes into the same state that still holds six cities, so x slot 2 (was 20)
  // and y slot 6 (was 30) show whether old values survive.
  SetCities(state, few);
  EXPECT_EQ(state.CityCount, 1);
  EXPECT_EQ(state.CityX[2], 0) << "places beyond the list are cleared";
  EXPECT_EQ(state.CityY[6], 0);
  EXPECT_EQ(CitiesOf(state), few);
}

}  // namespace
