// The candidate lists and the nearest unvisited city against a scan of every city, on maps of
// few places so that lengths tie often, under each metric.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/escala/candidates.h"
#include "src/core/escala/nearest.h"
#include "tests/support/allocation_count.h"
#include "toolkit/plain/errors.h"

namespace {

// TSPLIB's GEO length as TSPLIB writes it, for as long as metric::Geo's is not in the core.
struct GeoLength {
  const double* latitude;
  const double* longitude;
  double operator()(int a, int b) const {
    const double q1 = std::cos(longitude[a] - longitude[b]);
    const double q2 = std::cos(latitude[a] - latitude[b]);
    const double q3 = std::cos(latitude[a] + latitude[b]);
    return static_cast<int>(6378.388 * std::acos(0.5 * ((1.0 + q1) * q2 - (1.0 - q1) * q3)) + 1.0);
  }
};

// The instance's metric, GEO's as above.
template <typename F>
decltype(auto) WithLength(const Instance& instance, F&& f) {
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
      return f(GeoLength{instance.Latitude.data(), instance.Longitude.data()});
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

// n cities on the points (i * step, j * step), i and j in 0..places - 1; for GEO the same in
// whole degrees around latitude 0 and longitude 180, where the longitudes wrap; for EXPLICIT a
// symmetric matrix of lengths 0..places - 1.
Instance RandomInstance(EdgeWeightType type, int n, int places, double step, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> place(0, places - 1);
  Instance instance;
  instance.Name = "random";
  instance.Type = type;
  instance.Cities = n;
  const auto count = static_cast<std::size_t>(n);
  if (type == EdgeWeightType::Explicit) {
    instance.Matrix.assign(count * count, 0);
    for (std::size_t a = 0; a < count; ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        instance.Matrix[a * count + b] = instance.Matrix[b * count + a] = place(random);
      }
    }
    return instance;
  }
  for (int i = 0; i < n; ++i) {
    const double x = place(random) * step;
    const double y = place(random) * step;
    if (type == EdgeWeightType::Geo) {
      const double longitude = 180 - places * step / 2 + x;
      instance.Latitude.push_back((y - places * step / 2) * std::numbers::pi / 180);
      instance.Longitude.push_back((longitude > 180 ? longitude - 360 : longitude) *
                                   std::numbers::pi / 180);
    } else {
      instance.X.push_back(x);
      instance.Y.push_back(y);
    }
  }
  return instance;
}

// The lists through the instance's own metric, or for GEO through the copy above.
CandidateLists Build(const Instance& instance, int k, int threads = 1) {
  if (instance.Type != EdgeWeightType::Geo) return BuildCandidateLists(instance, k, threads);
  const CityIndex index(instance);
  return WithLength(
      instance, [&](const auto& length) { return BuildCandidateLists(index, length, k, threads); });
}

bool Before(const Neighbour& a, const Neighbour& b) {
  return std::pair(a.Length, a.City) < std::pair(b.Length, b.City);
}

// Every city's `count` nearest other cities, sorted by length and city number.
std::vector<std::vector<std::int32_t>> ScannedRows(const Instance& instance, int count) {
  return WithLength(instance, [&](const auto& length) {
    std::vector<std::vector<std::int32_t>> rows;
    std::vector<Neighbour> row;
    for (int a = 0; a < instance.Count(); ++a) {
      row.clear();
      for (int b = 0; b < instance.Count(); ++b) {
        if (b != a) row.push_back({length(a, b), b});
      }
      std::partial_sort(row.begin(), row.begin() + count, row.end(), Before);
      rows.emplace_back();
      for (int i = 0; i < count; ++i) rows.back().push_back(row[static_cast<std::size_t>(i)].City);
    }
    return rows;
  });
}

// The types' names for the messages, until EdgeWeightTypeName is in the core.
const char* Named(EdgeWeightType type) {
  const char* names[] = {"euclidean", "EUC_2D", "CEIL_2D", "ATT",
                         "GEO",       "MAN_2D", "MAX_2D",  "EXPLICIT"};
  return names[static_cast<int>(type)];
}

const EdgeWeightType AllTypes[] = {
    EdgeWeightType::Euclidean, EdgeWeightType::Euc2d,    EdgeWeightType::Ceil2d,
    EdgeWeightType::Att,       EdgeWeightType::Geo,      EdgeWeightType::Man2d,
    EdgeWeightType::Max2d,     EdgeWeightType::Explicit,
};

struct MapCase {
  int n;
  int places;
  double step;
  std::vector<int> k;  // for the candidate lists
};
// Few places, so that many cities share one and many lengths tie, down to all cities at one
// place; half steps for lengths that land on nint's halves; one map of many places, where the
// lists come from the tree's depths. Lists of a quarter of the cities or more come from a scan of
// the row.
const MapCase Maps[] = {
    {5, 2, 1, {1, 2, 4}},           {60, 1, 1, {1, 5, 15, 59}},
    {60, 2, 1, {1, 2, 7, 15, 59}},  {30, 6, 0.5, {1, 2, 7, 20, 29}},
    {30, 10, 1, {1, 7, 15, 29}},    {400, 100000, 0.01, {1, 20, 100, 200, 399}},
    {2000, 60, 1, {1, 2, 20, 100}},
};

TEST(CandidateLists, EqualAScanOfEveryCityTiesIncluded) {
  unsigned seed = 1;
  for (const EdgeWeightType type : AllTypes) {
    for (const MapCase& map : Maps) {
      const Instance instance = RandomInstance(type, map.n, map.places, map.step, seed++);
      const auto rows = ScannedRows(instance, map.k.back());
      for (const int k : map.k) {
        const CandidateLists lists = Build(instance, k);
        ASSERT_EQ(lists.K, k);
        ASSERT_EQ(lists.Count(), map.n);
        int wrong = 0;
        for (int city = 0; city < map.n && wrong < 3; ++city) {
          const auto row = lists.Row(city);
          const std::vector<std::int32_t> listed(row.begin(), row.end());
          const auto& all = rows[static_cast<std::size_t>(city)];
          const std::vector<std::int32_t> scanned(all.begin(), all.begin() + k);
          if (listed != scanned) ++wrong;
          EXPECT_EQ(listed, scanned) << Named(type) << " n " << map.n << " places " << map.places
                                     << " k " << k << " city " << city;
        }
      }
    }
  }
}

TEST(CandidateLists, TheSameOnAnyNumberOfThreads) {
  for (const EdgeWeightType type :
       {EdgeWeightType::Euc2d, EdgeWeightType::Geo, EdgeWeightType::Explicit}) {
    const Instance instance = RandomInstance(type, 3000, 80, 1, 7);
    const CandidateLists alone = Build(instance, 20);
    for (const int threads : {3, 8}) {
      EXPECT_EQ(Build(instance, 20, threads).Cities, alone.Cities)
          << Named(type) << " on " << threads << " threads";
    }
  }
}

TEST(CandidateLists, RefuseAKOutsideOneToTheOtherCities) {
  const Instance instance = RandomInstance(EdgeWeightType::Euc2d, 10, 5, 1, 3);
  EXPECT_THROW(BuildCandidateLists(instance, 0), RangeError);
  EXPECT_THROW(BuildCandidateLists(instance, 10), RangeError);
  EXPECT_THROW(BuildCandidateLists(RandomInstance(EdgeWeightType::Euc2d, 1, 5, 1, 3), 1),
               RangeError);
}

// The lists of 100,000 cities: no block larger than the lists' own.
TEST(CandidateLists, LinearMemoryForAHundredThousandCities) {
  constexpr int n = 100000;
  constexpr int k = 20;
  const Instance instance = RandomInstance(EdgeWeightType::Euc2d, n, 1000000, 1, 11);
  allocation_count::Start();
  const CandidateLists lists = BuildCandidateLists(instance, k, 4);
  allocation_count::Stop();
  EXPECT_EQ(lists.Count(), n);
  EXPECT_LE(allocation_count::Largest(), std::size_t{n} * k * sizeof(std::int32_t));
}

TEST(NearestUnvisited, EqualsAScanOfTheUnvisitedCities) {
  unsigned seed = 100;
  for (const EdgeWeightType type : AllTypes) {
    for (const MapCase& map : Maps) {
      const Instance instance = RandomInstance(type, map.n, map.places, map.step, seed++);
      const CityIndex index(instance);
      std::mt19937 random(seed);
      WithLength(instance, [&](const auto& length) {
        const NearestUnvisited nearest(index, length);
        // From none visited to all, and all but one.
        for (const double share : {0.0, 0.5, 0.9, 0.99, 1.0, -1.0}) {
          std::vector<char> visited(static_cast<std::size_t>(map.n));
          std::bernoulli_distribution drawn(std::max(share, 0.0));
          for (char& flag : visited) flag = share < 0 ? 1 : drawn(random);
          if (share < 0) visited[random() % visited.size()] = 0;
          const auto isVisited = [&](int city) {
            return visited[static_cast<std::size_t>(city)] != 0;
          };
          for (int query = 0; query < std::min(map.n, 300); ++query) {
            const int city = static_cast<int>(random() % static_cast<unsigned>(map.n));
            Neighbour best{0, -1};
            for (int other = 0; other < map.n; ++other) {
              const Neighbour candidate{length(city, other), other};
              if (other != city && !isVisited(other) &&
                  (best.City < 0 || Before(candidate, best))) {
                best = candidate;
              }
            }
            ASSERT_EQ(nearest(city, isVisited), best.City)
                << Named(type) << " n " << map.n << " places " << map.places << " visited " << share
                << " city " << city;
          }
        }
      });
    }
  }
}

}  // namespace
