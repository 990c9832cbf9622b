// The one record of problem and colony state.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "src/core/problem/parameters.h"
#include "toolkit/plain/errors.h"

inline constexpr int CityCapacity = 42;
// Start value of every best-length comparison: no tour measured yet. Every finite length is
// shorter, so the first iteration of a run always sets both best tours, however long its tours.
inline constexpr double LengthSentinel = std::numeric_limits<double>::infinity();

// A fixed array indexed 1..CityCapacity. Index 0 does not exist; any other index raises
// RangeError rather than touching memory outside the storage.
template <typename T>
class Slots {
 public:
  T& operator[](int index) { return data_[Checked(index)]; }
  const T& operator[](int index) const { return data_[Checked(index)]; }
  bool operator==(const Slots&) const = default;

 private:
  static std::size_t Checked(int index) {
    if (index < 1 || index > CityCapacity) throw RangeError();
    return static_cast<std::size_t>(index - 1);
  }
  std::array<T, CityCapacity> data_{};
};

template <typename T>
using SlotMatrix = Slots<Slots<T>>;

// Index 0 is left unused so that city and ant numbers index the working arrays directly.
inline constexpr int ColonySlots = CityCapacity + 1;
// The working arrays hold CityCapacity cities and ants; a larger count must not reach them.
inline void CheckCount(int count) {
  if (count < 0 || count > CityCapacity) throw RangeError();
}

struct ProblemState {
  // Parameters, written only by the parameter panel.
  double Alfa = 0;            // exponent of the trail in the choice weight
  double Beta = 0;            // exponent of the visibility 1/distance
  double Q = 0;               // deposit constant: an ant lays Q / its tour length on each edge
  double P = 0;               // trail persistence: the fraction that survives one iteration
  double C = 0;               // trail on every edge at the start of a run
  std::int32_t AntCount = 0;  // ants M, 1..CityCapacity once accepted
  double XMax = 0;            // world width of the map, > 0
  double YMax = 0;            // world height of the map, > 0
  // The rule's own parameters.
  AlgorithmKind Algorithm = AlgorithmKind::AS;
  LocalSearch Search = LocalSearch::None;  // what improves each ant's tour before it is measured
  double Q0 = 0.9;                         // ACS: the chance of taking the heaviest edge outright
  // EAS: the weight e of the run-best tour's deposit; below 0, N.
  double Elitists = ElitistsAsCities;
  std::int32_t RankWeight = 6;  // RAS: w, the ranks that lay

  // Cities, in list order.
  std::int32_t CityCount = 0;  // N, 0..CityCapacity
  Slots<double> CityX;         // world units, x rightwards
  Slots<double> CityY;         // world units, y upwards

  // Last mouse position over a map; after a city is added, its clamped marker position.
  std::int32_t MousePixelX = 0;
  std::int32_t MousePixelY = 0;
  double MouseWorldX = 0;
  double MouseWorldY = 0;

  // Colony.
  SlotMatrix<double> Distance;       // Euclidean distance between cities i and j
  SlotMatrix<double> Trail;          // trail intensity on edge i-j, symmetric
  SlotMatrix<double> TrailDeposit;   // trail laid on edge i-j by all ants this iteration
  SlotMatrix<double> ChoiceWeight;   // [ant][city]: -1 unweighed, 0 visited, else normalised
  SlotMatrix<std::int32_t> AntTour;  // [ant][position]: city, 0 while unfilled
  Slots<double> TourLength;          // closed tour length of each ant this iteration
  std::int32_t CurrentCity = 0;      // city of the ant being advanced
  std::int32_t BestAnt = 0;          // ant whose tour is being copied into a best tour

  // Results.
  Slots<std::int32_t> BestTourIteration;  // shortest tour of the latest iteration
  double BestLengthIteration = 0;
  Slots<std::int32_t> BestTourGlobal;  // shortest tour since the run started
  double BestLengthGlobal = 0;
  std::int32_t IterationCount = 0;  // iterations completed in the current run

  bool operator==(const ProblemState&) const = default;
};

// The colony's parameters from the state, and into it in one step; the cities, the map's extent and
// everything else stay as they are.
ColonyParameters ParametersOf(const ProblemState& state);
void SetParameters(ProblemState& state, const ColonyParameters& parameters);

// Zeroes the cities, matrices and tours of 1..N, then the city count.
void ClearProblemState(ProblemState& state);
