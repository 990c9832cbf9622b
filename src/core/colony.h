// The colony: run start, tour construction, trail update with the best tours, and the drawing
// and texts of each iteration.
#pragma once

#include <string>

#include "src/core/colonyworkspace.h"
#include "src/core/setup.h"
#include "src/core/support.h"
#include "toolkit/plain/canvas.h"

// Run start on the state: IterationCount 0, the distance matrix, the trail C over 1..N. When a
// distance does not fit a double it raises FloatError and changes nothing.
void StartRun(ProblemState& state);
// Run start on the map: cleared, then every city's marker.
void DrawRunStart(const ProblemState& state, Canvas& map);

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

// "3-1-4-2-3" for the tour 3, 1, 4, 2.
std::string RouteText(const ProblemState& state, const Slots<std::int32_t>& tour);

// The five result lines under the run map.
struct IterationLines {
  std::string Iteration;        // Label24
  std::string IterationLength;  // Label25
  std::string IterationRoute;   // Label26
  std::string GlobalLength;     // Label27
  std::string GlobalRoute;      // Label28
};
IterationLines InitialIterationLines();
IterationLines CurrentIterationLines(const ProblemState& state, char separator);

// Markers, the yellow iteration-best tour (when asked) and the blue run-best tour. Before the
// first iteration of a run has completed, the markers alone.
void DrawRunMap(const ProblemState& state, Canvas& map, bool withIterationRoute);
