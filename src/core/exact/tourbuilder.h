// One construction's builder, shared by the construction's two paths: the exact steps
// (exactsteps.cpp) and the SIMD quick path (quicksteps.cpp), which must choose as they do.
#pragma once

#include <cstdint>

#include "src/core/exact/colonyworkspace.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

// The state's ants build their tours with the context's working arrays and random source.
struct TourBuilder {
  ProblemState& state;
  ColonyWorkspace& work;
  RandomSource& random;

  // Totals within which the plain sums are close enough to the stored ones; far from the
  // subnormal range and from overflow.
  static constexpr double kSmallTotal = 0x1p-900;
  static constexpr double kLargeTotal = 0x1p1000;

  [[gnu::always_inline]] static double Stored(long double value) { return StoreRealInline(value); }

  // --- The exact steps that the quick path falls back on (exactsteps.cpp) ---

  // Lists the candidates (the cities of `unvisited`, ascending), fills their raw weights and
  // returns their total, weighing the edges not yet weighed in this construction.
  double WeighCandidates(int from, std::uint64_t unvisited, int& count);
  // The candidate (from 0) that owns the wheel position, on the bounds as stored.
  int ChooseOnBounds(double wheel, int count) const;
  // The same choice from the plain running sums, wherever they decide it.
  int ChooseCandidate(double draw, double wheel, double total, int count) const;

  // --- Shared by both paths, inline ---

  // The weight sum as stored, candidate by candidate, from the raw weights of this step.
  double StoredWeightSum(int count) const {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum = Stored(static_cast<long double>(sum) + work.raw[i]);
    return sum;
  }

  double NormalisedWeight(int candidate, double sum) const {
    return Stored(static_cast<long double>(work.raw[candidate]) / sum);
  }

  // The two-candidate step, from the raw weights of candidates 0 and 1: their normalised weights
  // stay in ChoiceWeight, and both last positions are placed.
  void PlaceLastTwo(int ant, int step, double wheel) {
    Slots<std::int32_t>& tour = state.AntTour[ant];
    double* const weights = &state.ChoiceWeight[ant][1];
    const std::int32_t* const candidates = work.candidates;
    const double sum = StoredWeightSum(2);
    weights[candidates[0] - 1] = NormalisedWeight(0, sum);
    weights[candidates[1] - 1] = NormalisedWeight(1, sum);
    const double bound1 = Stored(360.0L * weights[candidates[0] - 1]);
    const double bound2 = Stored(360.0L * weights[candidates[1] - 1] + bound1);
    const bool second = bound1 < wheel && wheel < bound2;
    tour[step] = candidates[second ? 1 : 0];
    tour[step + 1] = candidates[second ? 0 : 1];
  }
};

// --- The quick path (quicksteps.cpp), where the build has it ---

// Fills the weight table for the whole construction, or returns false where the quick path would
// not be the same as the exact one.
bool WeighAllEdges(TourBuilder& builder);
// Every ant's tour, once WeighAllEdges said yes and the ants stand at their start cities.
void QuickConstruction(TourBuilder& builder);
