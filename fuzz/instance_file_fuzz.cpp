// Any bytes into the instance reader, and the same bytes as a tour and as the table of best known
// lengths: each refuses with a CityFileError only. What the instance reader accepts has at least
// four cities, arrays of its count, finite coordinates, a symmetric matrix that is not negative
// for EXPLICIT and finite lengths under its metric, also as plain Euclidean distances.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "src/core/files/instancefile.h"
#include "src/core/files/knownlengths.h"
#include "src/core/files/tourfile.h"

namespace {

// The reader allocates no more than its input warrants; beyond this the fuzzer learns nothing new
// and only slows down.
constexpr std::size_t kInputLimit = std::size_t{1} << 20U;

bool AllFinite(const std::vector<double>& values) {
  for (const double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

void CheckInstance(const Instance& instance) {
  const auto n = static_cast<std::size_t>(instance.Count());
  Check(instance.Count() >= InstanceCityMinimum && instance.Count() <= InstanceCityLimit,
        "city count out of range");
  Check(instance.X.size() == instance.Y.size(), "X and Y of different sizes");
  Check(instance.X.empty() || instance.X.size() == n, "coordinates of another count");
  Check(AllFinite(instance.X) && AllFinite(instance.Y), "a coordinate not finite");
  if (instance.Type == EdgeWeightType::Explicit) {
    Check(instance.Matrix.size() == n * n, "a matrix of another size");
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        const double value = instance.Matrix[i * n + j];
        Check(std::isfinite(value) && value >= 0, "a matrix value not finite or negative");
        Check(value == instance.Matrix[j * n + i], "a matrix not symmetric");
      }
    }
  } else {
    Check(instance.X.size() == n, "a coordinate type without coordinates");
    Check(instance.Matrix.empty(), "a matrix beside coordinates");
  }
  const bool geo = instance.Type == EdgeWeightType::Geo;
  Check(instance.Latitude.size() == (geo ? n : 0) && instance.Longitude.size() == (geo ? n : 0),
        "radians of another count");
  // Lengths of coordinates near the double range may overflow to infinity, but are never NaN.
  const int cities = instance.Count();
  for (int a = 0; a < cities && a < 8; ++a) {
    Check(!std::isnan(EdgeLength(instance, a, (a + 1) % cities)), "a length not a number");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    Instance instance = ReadInstance(bytes);
    CheckInstance(instance);
    if (!instance.X.empty()) {
      UseEuclideanDistances(instance);
      Check(instance.Type == EdgeWeightType::Euclidean && instance.Matrix.empty(),
            "not Euclidean after the switch");
      CheckInstance(instance);
    }
  } catch (const CityFileError&) {
  } catch (...) {
    Check(false, "an instance refused by something other than a CityFileError");
  }
  try {
    const std::vector<std::int32_t> tour = ReadTour(bytes, 16);
    Check(tour.size() == 16, "a tour of another count");
  } catch (const CityFileError&) {
  } catch (...) {
    Check(false, "a tour refused by something other than a CityFileError");
  }
  try {
    for (const KnownLength& row : ReadKnownLengths(bytes)) {
      Check(!row.Instance.empty() && row.Cities >= 1 && row.Length >= 0, "a row out of range");
    }
  } catch (const CityFileError&) {
  } catch (...) {
    Check(false, "a table refused by something other than a CityFileError");
  }
  return 0;
}
