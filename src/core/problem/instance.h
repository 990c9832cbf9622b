// An instance of any size as its file defines it: the cities' coordinates, or the matrix of an
// EXPLICIT file, and the metric that turns them into edge lengths. Cities are numbered 0..n-1
// here, the file's city i + 1 being city i.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// How the length of an edge is measured: TSPLIB's EDGE_WEIGHT_TYPEs, each rounded to an integer
// as TSPLIB defines it, or the plain real Euclidean distance the window measures.
enum class EdgeWeightType : std::int32_t {
  Euclidean,  // plain real distances, unrounded
  Euc2d,      // nint(sqrt(dx^2 + dy^2))
  Ceil2d,     // ceil(sqrt(dx^2 + dy^2))
  Att,        // the pseudo-Euclidean distance of att48 and att532
  Geo,        // the great-circle distance in km of coordinates given as DDD.MM
  Man2d,      // nint(|dx| + |dy|)
  Max2d,      // max(nint(|dx|), nint(|dy|))
  Explicit,   // the file's own matrix
};

struct Instance {
  std::string Name;  // NAME, or the file's name
  EdgeWeightType Type = EdgeWeightType::Euclidean;
  // The cities' coordinates; for EXPLICIT the display coordinates where the file has them, else
  // empty.
  std::vector<double> X, Y;
  // GEO only: the coordinates as latitudes and longitudes in radians, as TSPLIB converts them.
  std::vector<double> Latitude, Longitude;
  // EXPLICIT only: the full symmetric matrix, row by row, Count() x Count().
  std::vector<double> Matrix;
  std::int32_t Cities = 0;
  // What the user must be told about how the file is read, e.g. a part of it the program leaves
  // aside; empty when nothing.
  std::string Notice;

  int Count() const { return Cities; }
};

// The TSPLIB keyword of a type ("EUC_2D"), and "euclidiana" for the plain real distances.
const char* EdgeWeightTypeName(EdgeWeightType type);

// A GEO coordinate given as DDD.MM (degrees, then minutes after the point) in radians, as TSPLIB
// converts it: the whole degrees truncated towards zero, the rest minutes, and PI as 3.141592.
double GeoRadians(double coordinate);

// The length of edge a-b under the instance's type: TSPLIB's integer lengths, held exactly in a
// double, or the plain real distance.
double EdgeLength(const Instance& instance, int a, int b);

// --- The metrics, one function object each ---

namespace metric {

// TSPLIB's nint: the nearest integer, halves up, as (int)(x + 0.5) for the non-negative lengths.
inline double Nint(double x) {
  return std::floor(x + 0.5);
}

struct Euclidean {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    const double dx = x[a] - x[b];
    const double dy = y[a] - y[b];
    return std::sqrt(dx * dx + dy * dy);
  }
};

struct Euc2d {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    const double dx = x[a] - x[b];
    const double dy = y[a] - y[b];
    return Nint(std::sqrt(dx * dx + dy * dy));
  }
};

struct Ceil2d {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    const double dx = x[a] - x[b];
    const double dy = y[a] - y[b];
    return std::ceil(std::sqrt(dx * dx + dy * dy));
  }
};

struct Att {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    const double dx = x[a] - x[b];
    const double dy = y[a] - y[b];
    const double r = std::sqrt((dx * dx + dy * dy) / 10.0);
    const double t = Nint(r);
    return t < r ? t + 1 : t;
  }
};

// Latitudes and longitudes in radians, worked out once from the file's DDD.MM coordinates.
struct Geo {
  const double* latitude;
  const double* longitude;
  double operator()(int a, int b) const;
};

struct Man2d {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    return Nint(std::abs(x[a] - x[b]) + std::abs(y[a] - y[b]));
  }
};

struct Max2d {
  const double* x;
  const double* y;
  double operator()(int a, int b) const {
    const double dx = Nint(std::abs(x[a] - x[b]));
    const double dy = Nint(std::abs(y[a] - y[b]));
    return dx > dy ? dx : dy;
  }
};

struct Explicit {
  const double* matrix;
  std::int64_t n;
  double operator()(int a, int b) const { return matrix[a * n + b]; }
};

}  // namespace metric

// Calls f with a small function object `length(a, b)` for the instance's type, so that the hot
// loops of the engine and the local search inline the metric instead of switching on every edge.
template <typename F>
decltype(auto) WithMetric(const Instance& instance, F&& f) {
  const double* x = instance.X.data();
  const double* y = instance.Y.data();
  switch (instance.Type) {
    case EdgeWeightType::Euc2d:
      return f(metric::Euc2d{x, y});
    case EdgeWeightType::Ceil2d:
      return f(metric::Ceil2d{x, y});
    case EdgeWeightType::Att:
      return f(metric::Att{x, y});
    case EdgeWeightType::Geo:
      return f(metric::Geo{instance.Latitude.data(), instance.Longitude.data()});
    case EdgeWeightType::Man2d:
      return f(metric::Man2d{x, y});
    case EdgeWeightType::Max2d:
      return f(metric::Max2d{x, y});
    case EdgeWeightType::Explicit:
      return f(metric::Explicit{instance.Matrix.data(), instance.Count()});
    case EdgeWeightType::Euclidean:
      break;
  }
  return f(metric::Euclidean{x, y});
}
