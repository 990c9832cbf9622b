// The trail view of the analysis window: the run's map with every edge in a shade of its trail,
// the run-best tour over it and the city markers, drawn on the program's own canvas.
#pragma once

#include "src/core/problem/setup.h"
#include "toolkit/plain/canvas.h"

// The shade of an edge whose trail is `ratio` (0 to 1) of the strongest trail of the moment:
// light grey for none, black for the strongest.
Color TrailShade(double ratio);

// Clears the map, draws the edges from the weakest trail to the strongest (so the strong ones lie
// on top), the run-best tour in blue once an iteration has completed, then every city's marker.
void DrawTrailMap(const ProblemState& state, Canvas& map);
