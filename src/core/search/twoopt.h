// A 2-opt local search for the ants' tours: first improvement over each city's nearest
// neighbours, with don't-look bits. Deterministic: it draws nothing from the random source.
#pragma once

#include <cstdint>

#include "src/core/problem/setup.h"

// How many nearest neighbours each city tries as the other end of a new edge; a city has
// min(TwoOptNeighbours, N - 1) of them. With ten, shuffled tours on random maps of 42 cities come
// out within 0.05 % of the length that lists of all other cities give; the lists bound the work
// only where a tour edge is long, so fewer neighbours save little time.
inline constexpr int TwoOptNeighbours = 10;

// The 2-opt search's working arrays: plain, fixed and owned by the caller, so that a search never
// allocates and never checks an index in its inner loop. Index 0 of the city-indexed arrays is
// unused.
struct TwoOptWorkspace {
  // --- Kept for a run, by BuildNeighbourLists ---
  // [city][0..neighbourCount-1]: the nearest other cities, nearest first, ties to the smaller
  // number.
  std::int32_t neighbours[ColonySlots][TwoOptNeighbours] = {};
  std::int32_t neighbourCount = 0;
  // The city count the lists were built for; a search refuses a state with another count.
  std::int32_t listCityCount = 0;

  // --- One search ---
  // [1..N]: the tour being improved; [0] and [N + 1] repeat its last and first city.
  std::int32_t tour[ColonySlots + 1] = {};
  std::int32_t position[ColonySlots] = {};  // [city]: its index in `tour`
  // [city]: waiting in the queue; a city out of it has its don't-look bit set.
  bool queued[ColonySlots] = {};
  std::int32_t queue[ColonySlots] = {};  // ring of the cities still to look at
};

// Once per run, as the distances stay the same for a whole run: each city's nearest neighbours.
// Raises RangeError when N lies outside 0..CityCapacity.
void BuildNeighbourLists(const ProblemState& state, TwoOptWorkspace& work);

// Improves ant `ant`'s closed tour AntTour[ant][1..N] in place by 2-opt moves until no move that
// makes an edge from a city to one of its neighbours is improving. The result is the same set of
// cities, never longer, with the same city at position 1; it may run either way round. Below four
// cities there is no move. Raises RangeError, changing nothing, when N lies outside
// 0..CityCapacity, the lists were built for another N, or the tour is not a permutation of 1..N.
void ImproveTour(ProblemState& state, TwoOptWorkspace& work, int ant);

// ImproveTour for every ant 1..AntCount in ant order. Every tour is checked before the first one
// changes, so a refusal changes nothing; RangeError also when AntCount lies outside
// 0..CityCapacity.
void ImproveTours(ProblemState& state, TwoOptWorkspace& work);
