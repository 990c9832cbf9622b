// A 2-opt local search for the ants' tours: first improvement over each city's nearest
// neighbours, with don't-look bits. Deterministic: it draws nothing from the random source.
#pragma once

#include <cstdint>

#include "src/core/colonyworkspace.h"
#include "src/core/setup.h"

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
