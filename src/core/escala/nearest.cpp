#include "src/core/escala/nearest.h"

#include <cmath>
#include <numbers>

#include "toolkit/plain/errors.h"

namespace {

// Leaves of 6, 16 or 24 cities built the lists of 100,000 cities no faster.
constexpr std::size_t LeafSize = 10;

// TSPLIB's earth radius for GEO, in km.
constexpr double EarthRadius = 6378.388;

}  // namespace

CityIndex::Plane::Plane(Points<2> at)
    : points(at), tree(2, points, nanoflann::KDTreeSingleIndexAdaptorParams(LeafSize)) {}

CityIndex::Sphere::Sphere(const Instance& instance)
    : unit(3 * static_cast<std::size_t>(instance.Count())),
      points{{unit.data(), unit.data() + instance.Count(), unit.data() + 2 * instance.Count()},
             static_cast<std::size_t>(instance.Count())},
      tree(3, points,
           // The points are filled in below, before the tree is built.
           nanoflann::KDTreeSingleIndexAdaptorParams(
               LeafSize, nanoflann::KDTreeSingleIndexAdaptorFlags::SkipInitialBuildIndex)) {
  const std::size_t n = points.count;
  for (std::size_t i = 0; i < n; ++i) {
    const double latitude = instance.Latitude[i];
    const double longitude = instance.Longitude[i];
    unit[i] = std::cos(latitude) * std::cos(longitude);
    unit[n + i] = std::cos(latitude) * std::sin(longitude);
    unit[2 * n + i] = std::sin(latitude);
  }
  tree.buildIndex();
}

CityIndex::CityIndex(const Instance& instance) : type_(instance.Type), count_(instance.Count()) {
  if (count_ < 0) throw RangeError();
  const auto n = static_cast<std::size_t>(count_);
  switch (type_) {
    case EdgeWeightType::Explicit:
      if (instance.Matrix.size() != n * n) throw RangeError();
      break;
    case EdgeWeightType::Geo:
      if (instance.Latitude.size() != n || instance.Longitude.size() != n) throw RangeError();
      sphere_ = std::make_unique<Sphere>(instance);
      break;
    default:
      if (instance.X.size() != n || instance.Y.size() != n) throw RangeError();
      plane_ = std::make_unique<Plane>(Points<2>{{instance.X.data(), instance.Y.data()}, n});
      break;
  }
}

double CityIndex::ReachSquared(double length) const {
  // The farthest a city of that length can lie, in the plane or along a chord of the unit sphere.
  double reach = length;
  switch (type_) {
    case EdgeWeightType::Euclidean:
    case EdgeWeightType::Ceil2d:
      break;
    case EdgeWeightType::Euc2d:  // nint(d) <= D means d < D + 0.5
    case EdgeWeightType::Man2d:  // and the same for |dx| + |dy|, which d never exceeds
      reach = length + 0.5;
      break;
    case EdgeWeightType::Max2d:  // |dx| and |dy| below D + 0.5
      reach = std::numbers::sqrt2 * (length + 0.5);
      break;
    case EdgeWeightType::Att:  // the length is never below sqrt(d^2 / 10)
      reach = std::sqrt(10.0) * length;
      break;
    case EdgeWeightType::Geo: {
      // (int)(R * angle + 1) <= D means angle < D / R. acos near 1 loses half the digits, so
      // the angle TSPLIB's formula finds may exceed the true one by some 1e-8.
      const double angle = length / EarthRadius + 1e-7;
      reach = angle >= std::numbers::pi ? 2.0 : 2.0 * std::sin(angle / 2);
      break;
    }
    case EdgeWeightType::Explicit:
      return std::numeric_limits<double>::infinity();
  }
  // The tree and the metric round their distances apart; a relative margin far above their
  // rounding keeps every tied city inside, and the smallest positive term keeps a city at the
  // very same place inside when the reach is 0.
  reach *= 1 + 1e-9;
  return reach * reach + std::numeric_limits<double>::min();
}
