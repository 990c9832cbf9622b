// The colony's working arrays: what one construction needs besides the problem state, and the
// visibility cache that lasts across ticks and runs. A context owns one, so that a tick never
// allocates and two colonies never share anything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/core/problem/setup.h"
#include "src/core/search/tourimprover.h"
#include "src/core/search/twoopt.h"

// The state's distances as the search for tours of any size reads them, cities 0..N-1.
struct SlotDistance {
  const SlotMatrix<double>* distance = nullptr;
  double operator()(std::int32_t a, std::int32_t b) const { return (*distance)[a + 1][b + 1]; }
};

// A weight row holds whole blocks of eight cities, 0 to 47, so that a step reads it in blocks
// without a tail; the entries of city 0 and past the last city are never candidates.
inline constexpr int ColonyRowSpan = 8 * ((ColonySlots + 7) / 8);

// Plain arrays keep the inner loops free of calls.
struct ColonyWorkspace {
  // --- One construction ---
  // Trail and distance do not change while the ants build their tours, so the weight of an edge
  // is the same at every step of one construction. Each edge is weighed on its first use in the
  // tick, never before: an edge that no ant looks at must not raise a floating-point error that
  // the step-by-step arithmetic would not raise, and an error arises at the same point of the
  // tick. Trail and distance are symmetric, so one evaluation serves both directions.
  std::uint8_t known[ColonySlots][ColonySlots] = {};
  // power(trail, Alfa) * power(1 / distance, Beta)
  alignas(16) double weight[ColonySlots][ColonyRowSpan] = {};
  long double visibility[ColonySlots][ColonySlots] = {};  // power(1 / distance, Beta), unstored
  // The same visibility split in two doubles whose extended sum is exactly the visibility, where
  // it fits a double.
  double visibilityHigh[ColonySlots][ColonySlots] = {};
  double visibilityLow[ColonySlots][ColonySlots] = {};
  double storedVisibility[ColonySlots][ColonySlots] = {};  // as a double, NaN where it won't fit
  bool hasTwin[ColonySlots] = {};                          // another city stands at the same place
  // [ant]: bit c is set while city c is not in the ant's tour, on the lazy path; the quick path
  // keeps the same in floatKeep below.
  std::uint64_t unvisited[ColonySlots] = {};
  // The cities of the step being taken, ascending: the candidate list.
  std::int32_t candidates[ColonySlots] = {};
  // The step being taken, in candidate order: the weights before normalisation, and their plain
  // running sums.
  double raw[ColonySlots] = {};
  double running[ColonySlots] = {};
  // [ant]: the draw of the step being taken, on the quick path.
  double draws[ColonySlots] = {};
  // On the quick path: [from] the weight row scaled by a power of two to a largest weight in
  // [1, 2) and rounded to floats, or +0 where no such scale lets the steps use it; [ant][city]
  // all ones while the city is not in the ant's tour. A step AND-s the two, so that it reads the
  // row whole, without a branch or a list.
  alignas(16) float floatWeight[ColonySlots][ColonyRowSpan] = {};
  alignas(16) std::uint32_t floatKeep[ColonySlots][ColonyRowSpan] = {};

  // --- 2-opt, when it is on ---
  TwoOptWorkspace twoOpt;
  // --- Or-opt, alone or with 2-opt: the search for tours of any size over the same neighbour
  // lists, built with them for a run; vorel-cli's choices only, so the window's tick never
  // reaches them ---
  std::int32_t anySizeNeighbours[CityCapacity * TwoOptNeighbours] = {};
  std::unique_ptr<TourImprover<SlotDistance>> anySize;
  const SlotMatrix<double>* anySizeDistance = nullptr;  // the distances it was built on
  std::vector<std::int32_t> anySizeTour;                // one ant's tour, cities 0..N-1

  // --- Kept across ticks and runs ---
  // The visibility depends on the distance and BETA only, which stay the same for a whole run;
  // it is kept together with the distance it was computed from, and only a value that was
  // computed without error is kept. A change of BETA forgets it all.
  bool seen[ColonySlots][ColonySlots] = {};
  double seenDistance[ColonySlots][ColonySlots] = {};
  double seenBeta = 0;
  // The distances of the map whose edges all passed the quick path's checks of distance and
  // visibility, with its city count; cleared whenever an edge is weighed the lazy way.
  double checkedDistance[ColonySlots][ColonySlots] = {};
  std::int32_t checkedCityCount = 0;
  bool distancesChecked = false;
};
