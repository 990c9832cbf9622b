// A list of cities as a value: what the problem state holds of its cities, and what a file gives
// or takes, compared with ==.
#pragma once

#include <array>
#include <cstddef>

#include "src/core/problem/setup.h"

struct City {
  double X = 0;  // world units, x rightwards
  double Y = 0;  // world units, y upwards
  bool operator==(const City&) const = default;
};

class CityList {
 public:
  int Count() const { return count_; }
  bool Full() const { return count_ >= CityCapacity; }
  // Appends a city; false, with nothing changed, when the list is full.
  bool Add(City city) {
    if (Full()) return false;
    cities_[static_cast<std::size_t>(count_++)] = city;
    return true;
  }
  // City 1..Count(), numbered as the problem state numbers them.
  const City& operator[](int city) const {
    if (city < 1 || city > count_) throw RangeError();
    return cities_[static_cast<std::size_t>(city - 1)];
  }
  // Unused places always hold the zero city, so whole arrays compare.
  bool operator==(const CityList&) const = default;

 private:
  std::array<City, CityCapacity> cities_{};
  int count_ = 0;
};

// The state's cities 1..CityCount.
CityList CitiesOf(const ProblemState& state);
// The list becomes the state's cities; places beyond it are zeroed, as a cleared problem has them.
void SetCities(ProblemState& state, const CityList& cities);
