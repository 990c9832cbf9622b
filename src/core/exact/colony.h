// The colony of the window's engine: run start, tour construction, and the trail update with the
// best tours.
#pragma once

#include "src/core/problem/setup.h"
#include "src/core/support/support.h"

// The construction's working arrays; only the construction itself needs to see them.
struct ColonyWorkspace;

// Run start on the state: IterationCount 0, the distance matrix, the trail C over 1..N. When a
// distance does not fit a double it raises FloatError and changes nothing.
void StartRun(ProblemState& state);
// The two halves of it: the distances of the state's cities, raising FloatError where one does not
// fit a double; and the run's start on them, with `trail` on every edge.
SlotMatrix<double> RunDistances(const ProblemState& state);
void StartRunOn(ProblemState& state, const SlotMatrix<double>& distance, double trail);

// Every ant's start city, drawn from `random`, the rest of its tour emptied, and the cities it has
// still to visit; as every construction begins.
void PlaceAntsAtStart(ProblemState& state, ColonyWorkspace& work, RandomSource& random);
// Every ant builds a closed tour by the trail-and-visibility roulette, drawing from `random`.
void ConstructTours(ProblemState& state, ColonyWorkspace& work, RandomSource& random);

// The trail update, phase by phase, in this order:
// each ant's closed tour length, and the trail it lays on the edges of its tour;
void MeasureToursAndDeposit(ProblemState& state);
// (each ant's closed tour length alone, for the rules where not every ant lays trail;)
void MeasureTours(ProblemState& state);
// (the trail `share` laid on every edge of `tour`, added to this iteration's deposits;)
void DepositTour(ProblemState& state, const Slots<std::int32_t>& tour, double share);
// the old trail persists by P and this iteration's deposits join it;
void EvaporateAndAddDeposits(ProblemState& state);
// the iteration's and the run's best tours, then IterationCount + 1.
void RecordBestTours(ProblemState& state);
// The three phases in their order.
void UpdateTrailAndBestTours(ProblemState& state);

// The mean of the ants' tour lengths of the latest iteration: their sum in ant order, each
// addition rounded to a double, divided by the number of ants. A sum beyond the double range is
// taken unrounded, so the mean is always finite.
double MeanTourLength(const ProblemState& state);

inline constexpr double BranchingLambda = 0.05;

// The mean lambda-branching factor of the trail: for each city i, the number of j != i whose trail
// Trail[i][j] reaches min + lambda * (max - min) of that city's trails, summed over the cities and
// divided by N. It falls towards 2 as the colony settles on one tour. 0 with fewer than two cities.
double BranchingFactor(const ProblemState& state, double lambda = BranchingLambda);
