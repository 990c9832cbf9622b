// The window engine's rules: the Ant System and its successors (elitist AS, MAX-MIN AS, Ant Colony
// System, rank-based AS, best-worst AS) on the 42-city state, each as its start trail, its
// construction and its trail update, which the rule table puts together; and the local search
// between construction and update.
#pragma once

#include <cstdint>

#include "src/core/exact/colonyworkspace.h"
#include "src/core/exact/rulestate.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

// The length of the nearest-neighbour tour from city 1 over the first n cities, ties to the
// smaller city number; the successors' start trails are scaled by it. 0 with fewer than two
// cities.
double NearestNeighbourLength(const SlotMatrix<double>& distance, int n);
// The same over the state's distances.
double NearestNeighbourLength(const ProblemState& state);

// --- Start trails: each gives the trail every edge starts with, on the run's distances, and
// sets the rule's run state. They raise, changing nothing but `rules`, where a value does not fit.
double PlainStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                       RuleRunState& rules);  // C, for AS and EAS
double MmasStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                      RuleRunState& rules);
double AcsStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                     RuleRunState& rules);
double BwasStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                      RuleRunState& rules);  // C, kept as the restart's trail

// --- Constructions ---
// The Ant System's roulette (ConstructTours), for every rule but ACS.
void ConstructAntTours(ProblemState& state, ColonyWorkspace& work, RuleRunState& rules,
                       RandomSource& random);
// ACS: the pseudo-random proportional rule with the local update after every step.
void ConstructAcsTours(ProblemState& state, ColonyWorkspace& work, RuleRunState& rules,
                       RandomSource& random);

// The state's local search on every ant's tour, when it has one: the window's 2-opt for 2-opt, the
// search for tours of any size for Or-opt and for both.
void ApplyLocalSearch(ProblemState& state, ColonyWorkspace& work);

// --- Trail updates, from the ants' finished tours to the best tours and IterationCount + 1; only
// BWAS's mutation draws from `random` ---
void AsUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);
void EasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);
void MmasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);
void AcsUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);
void RasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);
void BwasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random);

// --- The parts, for the tests ---

// EAS: the weight of the run-best tour's deposit, e (N where it was left below 0).
double ElitistWeight(const ProblemState& state);
// MMAS: the lower bound that goes with an upper bound, from p_best = 0.05 over N cities.
double MmasLowerBound(const ProblemState& state, double upper);
// MMAS: the bounds for the run-best length `best`: 1 / (rho * best) and its lower bound.
void SetMmasBounds(const ProblemState& state, RuleRunState& rules, double best);
// ACS: the ant-step choice of the next city from `from` among the cities of `unvisited` (bit c
// for city c), by the pseudo-random proportional rule, drawing from `random`.
// The weights are the run state's, as the iteration keeps them.
int ChooseAcsCity(const ProblemState& state, const RuleRunState& rules, int from,
                  std::uint64_t unvisited, RandomSource& random);
// ACS: the local update of edge a-b, towards tau0, and the edge's weight with it.
void AcsLocalUpdate(ProblemState& state, RuleRunState& rules, int a, int b);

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
// BWAS: the edges of ant `ant`'s tour that the run-best tour lacks.
int EdgesOutsideBest(const ProblemState& state, int ant);
