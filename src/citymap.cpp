// Placeholder.
#include "src/citymap.h"
// The four conversions ignore their arguments and give 0, so a pixel turned into a world
// coordinate and back does not return to its start.
std::int32_t WorldToPixelX(const ProblemState&, double) { return 0; }
std::int32_t WorldToPixelY(const ProblemState&, double) { return 0; }
double PixelToWorldX(const ProblemState&, std::int32_t) { return 0; }
double PixelToWorldY(const ProblemState&, std::int32_t) { return 0; }
// The point passes through unchanged, negative coordinates included: (-3, 700) stays (-3, 700).
PixelPoint ClampMarker(std::int32_t x, std::int32_t y) { return {x, y}; }
PixelPoint CityPosition(const ProblemState&, int) { return {}; }
void DrawCityMarker(Canvas&, std::int32_t, std::int32_t, int) {}
void ClearMap(Canvas&) {}
std::string CityCountText(const ProblemState&) { return {}; }
void TrackMouse(ProblemState&, std::int32_t, std::int32_t) {}
// Reports Full without touching the state, the grid or the canvas.
CityAddResult PlaceCityAtMouse(ProblemState&, GridCells&, Canvas&) { return CityAddResult::Full; }
CityAddResult AddCityFromGrid(ProblemState&, GridCells&, Canvas&) { return CityAddResult::Full; }
void CorrectCityList(ProblemState&, GridCells&, Canvas&) {}
