/*
 * Copies cities between the problem state's 1-based arrays and a list value, keeping their order.
 */
#include "src/core/problem/citylist.h"

CityList CitiesOf(const ProblemState& state) {
  CityList cities;
  for (int i = 1; i <= state.CityCount; ++i) cities.Add({state.CityX[i], state.CityY[i]});
  return cities;
}

void SetCities(ProblemState& state, const CityList& cities) {
  for (int i = 1; i <= CityCapacity; ++i) {
    // Indexing the list past Count() throws RangeError, so this test must guard both reads.
    const bool listed = i <= cities.Count();
    state.CityX[i] = listed ? cities[i].X : 0;
    state.CityY[i] = listed ? cities[i].Y : 0;
  }
  state.CityCount = cities.Count();
}
