// Any bytes into the city file reader: it refuses with a CityFileError only, and what it accepts
// is 1..42 cities with finite coordinates that are not negative. What it accepts also survives a
// TSPLIB round trip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "src/core/files/cityfiles.h"
#include "src/core/problem/setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CityFile file;
  try {
    file = ReadCityFile(bytes);
  } catch (const CityFileError&) {
    return 0;
  } catch (...) {
    Check(false, "an exception other than CityFileError");
  }
  const CityList& cities = file.Cities;
  Check(cities.Count() >= 1 && cities.Count() <= CityCapacity, "city count out of 1..42");
  for (int i = 1; i <= cities.Count(); ++i) {
    Check(std::isfinite(cities[i].X) && std::isfinite(cities[i].Y), "a coordinate not finite");
    Check(cities[i].X >= 0 && cities[i].Y >= 0, "a negative coordinate");
  }
  try {
    Check(ReadCityFile(TsplibText(cities, "fuzz")).Cities == cities, "TSPLIB round trip differs");
  } catch (...) {
    Check(false, "own TSPLIB text refused");
  }
  return 0;
}
