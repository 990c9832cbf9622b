// The colony: run start, tour construction, trail update with the best tours, and the drawing
// and texts of each iteration.
#pragma once

#include <string>

#include "src/core/setup.h"
#include "toolkit/plain/canvas.h"

// Run start on the state: IterationCount 0, the distance matrix, the trail C over 1..N.
void StartRun(ProblemState& state);
// Run start on the map: cleared, then every city's marker.
void DrawRunStart(const ProblemState& state, Canvas& map);

// Every ant builds a closed tour by the trail-and-visibility roulette.
void ConstructTours(ProblemState& state);
// Lengths, deposits, evaporation, the iteration and run best tours, IterationCount + 1.
void UpdateTrailAndBestTours(ProblemState& state);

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
IterationLines CurrentIterationLines(const ProblemState& state);

// Markers, the yellow iteration-best tour (when asked) and the blue run-best tour. Before the
// first iteration of a run has completed, the markers alone.
void DrawRunMap(const ProblemState& state, Canvas& map, bool withIterationRoute);
