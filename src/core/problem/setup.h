// The one record of problem and colony state, and the check of the parameters typed for it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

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

// The colony's rule: the Ant System, or one of its successors.
enum class AlgorithmKind : std::int32_t {
  AS,    // the Ant System: every ant lays Q / its length
  EAS,   // elitist AS: AS, and the run-best tour lays e * Q / its length besides
  MMAS,  // MAX-MIN Ant System: one tour lays 1 / its length, trails kept within bounds
  ACS,   // Ant Colony System: greedy choices by q0, a local update, the run-best tour lays
};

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
  AlgorithmKind Algorithm = AlgorithmKind::AS;
  bool TwoOpt = false;   // each ant's tour improved by 2-opt before it is measured
  double Q0 = 0.9;       // ACS: the chance of taking the heaviest edge outright, in [0, 1]
  double Elitists = -1;  // EAS: the weight e of the run-best tour's deposit, >= 0; below 0, N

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

  // The successors' run state, set at run start.
  double TrailStart = 0;  // MMAS: the first upper bound; ACS: tau0, the local update's target
  double TrailMax = 0;    // MMAS: the bounds of every trail
  double TrailMin = 0;
  // MMAS: the latest re-start of the trails, and the best tour since then.
  std::int32_t RestartIteration = 0;
  std::int32_t RestartBestIteration = 0;  // the iteration that found it
  double RestartBestLength = 0;
  Slots<std::int32_t> RestartBestTour;
  std::int32_t Restarts = 0;

  bool operator==(const ProblemState&) const = default;
};

// The eight texts of the parameter panel, as typed.
struct ParameterTexts {
  std::string Alfa, Beta, Q, P, AntCount, C, XMax, YMax;
  std::string Q0;  // read for ACS only
};

enum class ParameterVerdict {
  Accepted,
  Incorrect,  // all parse, a condition fails: "Valor Incorreto!"
  Missing,    // a text does not parse: "Todos os valores devem ser especificados !!"
};

inline constexpr const char* IncorrectValueText = "Valor Incorreto!";
inline constexpr const char* MissingValueText = "Todos os valores devem ser especificados !!";

// Whether the algorithm reads the Q box (the deposit constant) and the C box (the start trail).
bool UsesDepositConstant(AlgorithmKind kind);
bool UsesStartTrail(AlgorithmKind kind);
// The algorithm's own rules on top of the panel's: P below 1 for MMAS, q0 in [0, 1] for ACS.
bool AlgorithmParametersValid(const ProblemState& state);

// Reads the texts in the panel's order, storing each value as soon as it parses, then checks. The
// boxes the chosen algorithm does not use are not read: Q and C for MMAS and ACS, which lay 1 / L
// and set their own start trail; q0 for all but ACS.
ParameterVerdict ReadParameters(ProblemState& state, const ParameterTexts& texts, char separator);
