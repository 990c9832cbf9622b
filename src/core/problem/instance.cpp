// The names of the edge weight types, the great-circle metric, and one edge's length.
#include "src/core/problem/instance.h"

#include <cmath>

const char* EdgeWeightTypeName(EdgeWeightType type) {
  switch (type) {
    case EdgeWeightType::Euc2d:
      return "EUC_2D";
    case EdgeWeightType::Ceil2d:
      return "CEIL_2D";
    case EdgeWeightType::Att:
      return "ATT";
    case EdgeWeightType::Geo:
      return "GEO";
    case EdgeWeightType::Man2d:
      return "MAN_2D";
    case EdgeWeightType::Max2d:
      return "MAX_2D";
    case EdgeWeightType::Explicit:
      return "EXPLICIT";
    case EdgeWeightType::Euclidean:
      break;
  }
  return "euclidiana";
}

// TSPLIB's own constant, not M_PI: the published GEO optima were measured with it.
namespace {
constexpr double kTsplibPi = 3.141592;
constexpr double kEarthRadius = 6378.388;
}  // namespace

double GeoRadians(double coordinate) {
  const double degrees = std::trunc(coordinate);
  const double minutes = coordinate - degrees;
  return kTsplibPi * (degrees + 5.0 * minutes / 3.0) / 180.0;
}

double metric::Geo::operator()(int a, int b) const {
  const double q1 = std::cos(longitude[a] - longitude[b]);
  const double q2 = std::cos(latitude[a] - latitude[b]);
  const double q3 = std::cos(latitude[a] + latitude[b]);
  double cosine = 0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3);
  // Rounding can carry the cosine of two close points just past 1, where acos has no value.
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  // (int)(x + 1.0) of TSPLIB's code, for a length that is never negative.
  return std::floor(kEarthRadius * std::acos(cosine) + 1.0);
}

double EdgeLength(const Instance& instance, int a, int b) {
  return WithMetric(instance, [a, b](auto length) { return length(a, b); });
}
