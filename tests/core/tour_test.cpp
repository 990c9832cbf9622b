// The shared nearest-neighbour tour and closed tour length.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/search/tour.h"

namespace {

TEST(NearestNeighbourTour, TakesTheNearestAndTiesToTheSmallerNumber) {
  // Cities on a line at 0, 2, 3, 5 and -1: from 0 the nearest is -1 (city 4) at 1.
  const std::vector<double> at = {0, 2, 3, 5, -1};
  const auto distance = [&at](int a, int b) {
    return std::abs(at[static_cast<std::size_t>(a)] - at[static_cast<std::size_t>(b)]);
  };
  std::vector<int> order;
  NearestNeighbourTour(5, 0, distance, order);
  EXPECT_EQ(order, (std::vector<int>{0, 4, 1, 2, 3}));
  // Two cities at one place: the smaller number first.
  const std::vector<double> twins = {0, 4, 4, 9};
  const auto twinDistance = [&twins](int a, int b) {
    return std::abs(twins[static_cast<std::size_t>(a)] - twins[static_cast<std::size_t>(b)]);
  };
  NearestNeighbourTour(4, 3, twinDistance, order);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
  NearestNeighbourTour(0, 0, twinDistance, order);
  EXPECT_TRUE(order.empty());
}

// The closing edge comes first: from 1e16 each added 1 rounds away, while the two 1s summed first
// stay.
TEST(ClosedLength, SumsTheClosingEdgeFirstRoundingEachAddition) {
  const double edges[3][3] = {{0, 1, 1e16}, {1, 0, 1}, {1e16, 1, 0}};
  const auto distance = [&edges](int a, int b) {
    return edges[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
  };
  const auto plain = [](long double sum) { return static_cast<double>(sum); };
  const int tour[] = {0, 1, 2};  // edges 0-1, 1-2, and the closing 2-0 of 1e16
  EXPECT_EQ(ClosedLength(tour, 3, distance, plain), 1e16);
  const int rotated[] = {1, 2, 0};  // the closing edge 0-1 first: 1 + 1, then 1e16
  EXPECT_EQ(ClosedLength(rotated, 3, distance, plain), 1e16 + 2);
  EXPECT_EQ(ClosedLength(tour, 0, distance, plain), 0);
  const int one[] = {1};
  EXPECT_EQ(ClosedLength(one, 1, distance, plain), 0);

  const double huge = std::numeric_limits<double>::max();
  const auto far = [huge](int a, int b) { return a == b ? 0.0 : huge; };
  EXPECT_EQ(ClosedLength(tour, 3, far, plain), std::numeric_limits<double>::infinity());
}

}  // namespace
