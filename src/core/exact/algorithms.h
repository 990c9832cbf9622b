// The colony's rules: the Ant System and its successors (elitist AS, MAX-MIN AS, Ant Colony
// System), each with an optional 2-opt, from run start to one whole iteration.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/core/exact/colonyworkspace.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

// "AS", "EAS", "MMAS", "ACS".
const char* AlgorithmKindName(AlgorithmKind kind);
// The kind named by one of those names, in any case; or nothing.
std::optional<AlgorithmKind> AlgorithmKindNamed(std::string_view name);
// "MMAS + 2-opt": the kind, and the local search when it is on.
std::string AlgorithmName(const ProblemState& state);

// The length of the nearest-neighbour tour from city 1, ties to the smaller city number; the
// successors' start trails are scaled by it. 0 with fewer than two cities.
double NearestNeighbourLength(const ProblemState& state);

// The run start of the state's algorithm: StartRun, then the algorithm's own start trail and run
// state. Like StartRun it raises and changes nothing where a value does not fit.
void StartAlgorithmRun(ProblemState& state);

// One iteration of the state's algorithm: the ants' tours (improved by 2-opt when it is on), their
// lengths, the trail update and the best tours. For plain AS without 2-opt exactly ConstructTours
// followed by UpdateTrailAndBestTours.
void RunIteration(ProblemState& state, ColonyWorkspace& work, RandomSource& random);

// --- The parts, for the tests ---

// EAS: the weight of the run-best tour's deposit, e (N where it was left below 0).
double ElitistWeight(const ProblemState& state);
// MMAS: the lower bound that goes with an upper bound, from p_best = 0.05 over N cities.
double MmasLowerBound(const ProblemState& state, double upper);
// MMAS: the bounds for the run-best length `best`: 1 / (rho * best) and its lower bound.
void SetMmasBounds(ProblemState& state, double best);
// ACS: the ant-step choice of the next city from `from` among the cities of `unvisited` (bit c
// for city c), by the pseudo-random proportional rule, drawing from `random`.
// The weights are the workspace's, as the iteration keeps them.
int ChooseAcsCity(const ProblemState& state, const ColonyWorkspace& work, int from,
                  std::uint64_t unvisited, RandomSource& random);
// ACS: the local update of edge a-b, towards tau0, and the edge's weight with it.
void AcsLocalUpdate(ProblemState& state, ColonyWorkspace& work, int a, int b);

// ACS's evaporation on the local update.
inline constexpr double AcsXi = 0.1;
// MMAS: the chance that the best tour is built once the trails have converged.
inline constexpr double MmasPBest = 0.05;
// MMAS looks for stagnation every so many iterations, and re-starts the trails when the
// branching factor has fallen to the two edges of one tour and the best tour since the latest
// re-start is older than MmasRestartAge.
inline constexpr int MmasRestartEvery = 100;
inline constexpr int MmasRestartAge = 250;
inline constexpr double MmasRestartBranching = 2.00002;

// The texts "Valores recomendados" writes into the parameter boxes for an algorithm: the
// published defaults. A text left empty leaves its box as it is.
struct RecommendedTexts {
  std::string Alfa, Beta, Q, P, AntCount, C, Q0;
};
RecommendedTexts RecommendedValues(AlgorithmKind kind, const ProblemState& state, char separator);
