// Placeholder.
#include "src/colony.h"
void StartRun(ProblemState&) {}
void DrawRunStart(const ProblemState&, Canvas&) {}
void ConstructTours(ProblemState&) {}
void UpdateTrailAndBestTours(ProblemState&) {}
std::string RouteText(const ProblemState&, const Slots<std::int32_t>&) { return {}; }
IterationLines InitialIterationLines() { return {}; }
IterationLines CurrentIterationLines(const ProblemState&) { return {}; }
void DrawRunMap(const ProblemState&, Canvas&, bool) {}
