// The proved shortest closed tour of a problem, by branch-and-cut, on a copy of its distances so
// that a worker thread can solve while the windows go on with the state. A build without GLPK
// (VOREL_OPTIMUM off) keeps every name here but proves nothing.
#pragma once

#include <array>
#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "src/core/problem/instance.h"
#include "src/core/problem/setup.h"

// The distances a solve works on: a copy, so that a worker thread never touches the state.
struct DistanceTable {
  int Count = 0;                                                   // N, 0..CityCapacity
  std::array<std::array<double, CityCapacity>, CityCapacity> D{};  // [i][j], 0-based, symmetric
};

// The state's distances after StartRun. A CityCount outside 0..CityCapacity raises RangeError.
DistanceTable DistancesOf(const ProblemState& state);

struct OptimumResult {
  // Unavailable: the build has no solver.
  enum class Status { Proved, TimeLimit, Cancelled, Unavailable };
  Status status = Status::Cancelled;
  double Length = 0;        // the program's own length sum over Tour (Proved; the best found else)
  std::vector<int> Tour{};  // city numbers 1..N, a closed tour; empty when none was found
  double LowerBound = 0;    // the best bound, in the program's units (TimeLimit)
  double Seconds = 0;       // wall time of the solve
};

// The closed length of `tour` (city numbers 1..N) summed as the colony measures its ants' tours:
// the closing edge first, then the edges in order, each addition in long double and stored as a
// double. A sum beyond the double range is infinite rather than an error.
double ClosedTourLength(const DistanceTable& table, const std::vector<int>& tour);

// Whether this build has the solver; without it SolveOptimum answers Unavailable at once, and the
// optimum line says so wherever it shows.
bool OptimumAvailable();
inline constexpr const char* OptimumUnavailableText = "Ótimo : indisponível nesta versão";

// Solves the symmetric travelling-salesman problem exactly. Stops at `limit` (Status TimeLimit,
// with the best bound) or as soon as `stop` is requested (Status Cancelled), within 100 ms of it.
// Raises nothing for 1..42 cities: N = 1 (length 0), 2, 3, coincident cities, collinear ones.
// Should GLPK give up on an LP (never seen), the result reads as TimeLimit: the best tour and bound
// so far, nothing proved. A Count outside 0..CityCapacity raises RangeError. Each call works on its
// own solver objects, so solves on different threads run at once.
OptimumResult SolveOptimum(const DistanceTable& table, std::chrono::milliseconds limit,
                           std::stop_token stop);

// --- Up to OptimumCapacity cities, under any metric ---------------------------------------------
//
// vorel-cli's escala engine proves the optimum of instances of this size under the file's own
// metric. A separate solver serves them, so that the window's solve above keeps its tours and its
// times to the bit: it prices the edges beyond each city's nearest into the LP only as they are
// needed, and rounds the bound up where every length is an integer.
inline constexpr int OptimumCapacity = 200;

// The lengths of such an instance, row by row: D[i * Count + j], 0-based, symmetric.
struct EdgeTable {
  int Count = 0;  // 0..OptimumCapacity
  std::vector<double> D{};
};

// The instance's lengths under its type. More than OptimumCapacity cities raise RangeError.
EdgeTable EdgeTableOf(const Instance& instance);

// The closed length of `tour` (city numbers 1..N), summed in order from the first edge.
double ClosedTourLength(const EdgeTable& table, const std::vector<int>& tour);

// As the solve above, for 0..OptimumCapacity cities (RangeError beyond): Proved, TimeLimit with the
// best bound, or Cancelled; Unavailable in a build without GLPK. The tour is read from city 1
// towards its lower-numbered neighbour.
OptimumResult SolveOptimum(const EdgeTable& table, std::chrono::milliseconds limit,
                           std::stop_token stop);

// What the analysis window shows of the optimum of the run.
struct OptimumStatus {
  enum class Phase { None, Solving, Known };
  Phase phase = Phase::None;
  OptimumResult result;  // when Known
};

// The analysis window's line: "Ótimo : --", "Ótimo : calculando…", "Ótimo : 423.74 (provado em
// 0.21 s)" or "Ótimo : não provado (limite inferior 400.12)"; OptimumUnavailableText in a build
// without the solver, whatever the phase.
std::string OptimumLine(const OptimumStatus& optimum, char separator);

// The optimum's length when the cities' tour lengths leave the range of the numbers: no length can
// be shown.
inline constexpr const char* OptimumOutOfRangeText = "fora do alcance dos números";
