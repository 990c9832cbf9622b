// What the run panel shows of a run: its start on the map, the five result lines and the map
// with the best tours of each iteration.
#pragma once

#include <string>

#include "src/core/problem/setup.h"
#include "toolkit/plain/canvas.h"

// Run start on the map: cleared, then every city's marker.
void DrawRunStart(const ProblemState& state, Canvas& map);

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
