// The metrics as TSPLIB defines them: a table of city pairs and their lengths under each type,
// worked out by hand from TSPLIB's formulas, and the names of the types.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/problem/instance.h"

namespace {

// One row of the metric table. The coordinates stand as a file would give them, so under Geo ax
// and bx are latitudes and ay and by longitudes, in degrees with the minutes after the point.
struct Pair {
  const char* name;
  EdgeWeightType type;
  double ax, ay, bx, by;
  double length;
};

// Fills the instance by hand, without the reader. The radian arrays are built for Geo alone, so a
// metric that measures by them must find them here.
Instance TwoCities(const Pair& pair) {
  Instance instance;
  instance.Type = pair.type;
  instance.Cities = 2;
  instance.X = {pair.ax, pair.bx};
  instance.Y = {pair.ay, pair.by};
  if (pair.type == EdgeWeightType::Geo) {
    for (const double x : instance.X) instance.Latitude.push_back(GeoRadians(x));
    for (const double y : instance.Y) instance.Longitude.push_back(GeoRadians(y));
  }
  return instance;
}

TEST(Metrics, LengthsOfCityPairs) {
  using enum EdgeWeightType;
  // The halves are exact in binary, so the rounding rule alone decides: 1.5 and 2 give sqrt(6.25)
  // = 2.5, hence 3. Under GEO the 1 is added before the truncation, so a city lies 1 from itself,
  // not 0.
  const Pair cases[] = {
      {"real distance", Euclidean, 0, 0, 1, 1, std::sqrt(2.0)},
      {"EUC_2D 3-4-5", Euc2d, 0, 0, 3, 4, 5},
      {"EUC_2D rounds 1.41 down", Euc2d, 0, 0, 1, 1, 1},
      {"EUC_2D rounds 2.83 up", Euc2d, 0, 0, 2, 2, 3},
      {"EUC_2D rounds a half up", Euc2d, 0, 0, 1.5, 2, 3},
      {"EUC_2D negative coordinates", Euc2d, -3, -4, 0, 0, 5},
      {"CEIL_2D exact", Ceil2d, 0, 0, 3, 4, 5},
      {"CEIL_2D 1.41 up", Ceil2d, 0, 0, 1, 1, 2},
      {"CEIL_2D 0.1 up", Ceil2d, 0, 0, 0.1, 0, 1},
      // r = sqrt((dx^2 + dy^2) / 10); t = nint(r); t < r gives t + 1.
      {"ATT r 1.58, t 2", Att, 0, 0, 3, 4, 2},
      {"ATT r 3.16, t 3 below r", Att, 0, 0, 10, 0, 4},
      {"ATT r exactly 10", Att, 0, 0, 10, 30, 10},
      {"ATT att48's cities 1 and 2: r 1494.70", Att, 6734, 1453, 2233, 10, 1495},
      {"MAN_2D", Man2d, 0, 0, 3, 4, 7},
      {"MAN_2D 2.4 down", Man2d, 0, 0, 1.2, 1.2, 2},
      {"MAN_2D 2.5 up", Man2d, 0, 0, 1.25, 1.25, 3},
      {"MAX_2D", Max2d, 0, 0, 3, 4, 4},
      {"MAX_2D each rounded first", Max2d, 0, 0, 2.4, 2.6, 3},
      {"MAX_2D a half up", Max2d, 0, 0, 1.5, 0.4, 2},
      // Degrees, then minutes after the point; (int)(RRR acos(...) + 1).
      {"GEO burma14's cities 1 and 2", Geo, 16.47, 96.10, 16.47, 94.44, 153},
      {"GEO burma14's cities 1 and 3", Geo, 16.47, 96.10, 20.09, 92.54, 510},
      {"GEO gr96's cities 1 and 2, west", Geo, 14.55, -23.31, 28.06, -15.24, 1690},
      {"GEO gr96's cities 95 and 96, south", Geo, -20.10, 57.30, -4.38, 55.27, 1744},
      // 16 degrees 57 minutes, not 17 degrees less 43 minutes: 10 minutes of latitude.
      {"GEO minutes of truncated degrees", Geo, 16.57, 96.10, 16.47, 96.10, 19},
      {"GEO half the earth", Geo, 0, 0, 0, 180, 20039},
      {"GEO one city to itself", Geo, 16.47, 96.10, 16.47, 96.10, 1},
  };
  for (const Pair& c : cases) {
    const Instance instance = TwoCities(c);
    // Exact comparison is right here: the TSPLIB metrics give whole numbers, and the real distance
    // is expected to be the very double that sqrt(2.0) gives.
    EXPECT_EQ(EdgeLength(instance, 0, 1), c.length) << c.name;
    EXPECT_EQ(EdgeLength(instance, 1, 0), c.length) << c.name << ", the other way";
  }
}

TEST(Metrics, GeoRadiansAsTsplibConverts) {
  // The full pi differs from this by about 2 parts in 10 million, far more than the 4 units in the
  // last place that EXPECT_DOUBLE_EQ allows.
  constexpr double kPi = 3.141592;
  // 47 minutes are 47/60 of a degree, written as 5 * 0.47 / 3 = 0.7833, so the angle is 16.7833
  // degrees.
  EXPECT_DOUBLE_EQ(GeoRadians(16.47), kPi * (16 + 5 * 0.47 / 3) / 180);
  // The minus covers degrees and minutes together: -(23 + 0.5167), not -23 + 0.5167.
  EXPECT_DOUBLE_EQ(GeoRadians(-23.31), -kPi * (23 + 5 * 0.31 / 3) / 180);
  EXPECT_EQ(GeoRadians(0), 0);
}

TEST(Metrics, ExplicitReadsTheMatrixRowByRow) {
  Instance instance;
  instance.Type = EdgeWeightType::Explicit;
  instance.Cities = 3;
  // Nine cells for three cities, without X or Y. By rows, cell (2, 1) is at 2 * 3 + 1 = 7, which
  // holds 5.
  instance.Matrix = {0, 1, 2, 1, 0, 5, 2, 5, 0};
  EXPECT_EQ(EdgeLength(instance, 0, 2), 2);
  EXPECT_EQ(EdgeLength(instance, 2, 1), 5);
}

TEST(Metrics, TypeNames) {
  using enum EdgeWeightType;
  // "euclidiana" is the program's own name for unrounded distances, not a TSPLIB keyword; the
  // table of known lengths refuses it as a type.
  const std::vector<std::pair<EdgeWeightType, std::string>> names = {
      {Euclidean, "euclidiana"},
      {Euc2d, "EUC_2D"},
      {Ceil2d, "CEIL_2D"},
      {Att, "ATT"},
      {Geo, "GEO"},
      {Man2d, "MAN_2D"},
      {Max2d, "MAX_2D"},
      {Explicit, "EXPLICIT"},
  };
  for (const auto& [type, name] : names) EXPECT_EQ(EdgeWeightTypeName(type), name);
}

}  // namespace
